/*
 * Opens a non-blocking IPv4 TCP socket on every local address and turns each failing system call
 * into an Error that carries the Winsock-style code of its errno. The listening descriptor, the
 * accepted client descriptors and one 64 KiB read buffer are the shared state. open and the
 * destructor both go through close, so reopening drops every old client. pump polls the listener
 * together with all clients, makes one read per ready client, hands what it reads to the core,
 * closes the clients that ended, and then accepts every pending connection.
 */
#include "server/posix/posix_listener.h"

#include "common/error.h"
#include "common/platform_errors.h"
#include "server/core/server_core.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace veska::server {

void PosixListener::open(std::uint16_t port, int backlog)
{
    close();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw Error(socketApiErrorText(winsockCodeFromErrno(errno), "socket"));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        // errno is saved first because close() may overwrite it.
        const int err = errno;
        ::close(fd);
        throw Error(socketApiErrorText(winsockCodeFromErrno(err), "bind"));
    }
    if (::listen(fd, backlog) != 0) {
        const int err = errno;
        ::close(fd);
        throw Error(socketApiErrorText(winsockCodeFromErrno(err), "listen"));
    }
    fd_ = fd;
}

void PosixListener::close()
{
    for (int c : clients_)
        ::close(c);
    clients_.clear();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::uint16_t PosixListener::boundPort() const
{
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
        return 0;
    return ntohs(addr.sin_port);
}

int PosixListener::pump(int timeoutMs)
{
    if (fd_ < 0)
        return 0;
    std::vector<pollfd> fds;
    fds.push_back({fd_, POLLIN, 0});
    for (int c : clients_)
        fds.push_back({c, POLLIN, 0});
    // A timeout or a failed poll (EINTR included) handles nothing and returns 0; the owner simply
    // calls pump again.
    if (::poll(fds.data(), fds.size(), timeoutMs) <= 0)
        return 0;
    int reads = 0;
    std::vector<int> gone;
    // Starts at 1 because entry 0 is the listening socket, which is handled after the clients, so
    // a new connection is first polled on the next pump.
    for (std::size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const int c = fds[i].fd;
        // One read call per readiness: what it gives is one data string.
        const ssize_t n = ::recv(c, buffer_.data(), buffer_.size(), 0);
        if (n > 0) {
            ++reads;
            if (core_)
                core_->ServerClientRead(std::string_view(buffer_.data(), std::size_t(n)));
            if (fd_ < 0)
                return reads;   // the core stopped listening meanwhile
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // A client going away, orderly or by reset, shows nothing.
        if (n < 0 && errno != ECONNRESET && core_)
            core_->clientReceiveError(winsockCodeFromErrno(errno));
        // Reached on n == 0 (an orderly close) or a hard error. The descriptor is closed only
        // after the loop, so the fds entries stay valid while they are walked.
        gone.push_back(c);
    }
    for (int c : gone) {
        ::close(c);
        std::erase(clients_, c);
    }
    if (fds[0].revents & POLLIN) {
        for (;;) {
            // Drains the whole backlog until accept4 fails, normally with EAGAIN on the
            // non-blocking socket; any other accept failure also just ends the loop.
            const int c = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (c < 0)
                break;
            clients_.push_back(c);
        }
    }
    // Example: two clients, each ready with data and the core still listening, give 2.
    return reads;
}

} // namespace veska::server
