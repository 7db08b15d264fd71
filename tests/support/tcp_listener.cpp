/*
 * A loopback listener that takes at most one client at a time and collects its bytes into the
 * public got string. Every listener adds itself to a list on construction and removes itself on
 * destruction, so readAllListeners, which waitFor calls, can drain each live one. All sockets are
 * non-blocking, and nothing is read except through read, accept or readAllListeners. A taken
 * client stays until forget, after which accept can take the next.
 */
#include "tests/support/tcp_listener.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace veska::test {

namespace {

// The listeners of the test's thread, which is the only one that uses them.
std::vector<TcpListener *> &listeners()
{
    // The list has no locking; it relies on the single test thread.
    static std::vector<TcpListener *> all;
    return all;
}

} // namespace

void readAllListeners()
{
    for (TcpListener *l : listeners())
        l->read();
}

TcpListener::TcpListener(std::uint16_t port)
{
    // Registered before any step can fail, so the destructor's removal always finds it.
    listeners().push_back(this);
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // One message covers every step, with errno from whichever call failed. getsockname recovers
    // the port the system picked when port is 0.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(fd_, 16) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        error_ = "listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        close();
        return;
    }
    port_ = ntohs(address.sin_port);
}

TcpListener::~TcpListener()
{
    forget();
    close();
    auto &all = listeners();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

bool TcpListener::hasPendingConnections() const
{
    if (fd_ < 0)
        return false;
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

void TcpListener::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool TcpListener::accept()
{
    // Only one client is taken; later connections wait in the backlog of 16.
    if (!taken_ && fd_ >= 0) {
        const int peer = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (peer >= 0) {
            peer_ = peer;
            taken_ = true;
            peerEnded_ = false;
        }
    }
    // Reads even when nothing was accepted this time; without a peer this does nothing.
    read();
    return taken_;
}

void TcpListener::forget()
{
    if (peer_ >= 0)
        ::close(peer_);
    peer_ = -1;
    taken_ = false;
    peerEnded_ = false;
    got.clear();
}

void TcpListener::read()
{
    // While paused, data stays in the system's buffers. After the end of the stream, no more reads
    // are tried.
    if (peer_ < 0 || paused || peerEnded_)
        return;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(peer_, buffer, sizeof buffer, 0);
        if (n > 0) {
            got.append(buffer, std::size_t(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // Zero is an orderly close and a real error counts as ended; EAGAIN only means
            // everything was drained.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                peerEnded_ = true;
            return;
        }
    }
}

void TcpListener::closePeer()
{
    if (peer_ >= 0)
        ::close(peer_);
    peer_ = -1;
    // taken_ stays true, so accept takes no new client until forget.
    peerEnded_ = true;
}

bool TcpListener::resetPeer()
{
    // Lingering with a zero time-out makes the close send a reset instead of a normal close. The
    // result says whether the option was set, and the peer is closed either way.
    const linger hard{1, 0};
    const bool set = peer_ >= 0 && ::setsockopt(peer_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard) == 0;
    closePeer();
    return set;
}

} // namespace veska::test
