/*
 * Drives one non-blocking IPv4 TCP socket for the client link, turning system errors into
 * Winsock-style codes. startConnect resolves the host and begins a connect; pollEvents, called
 * repeatedly, watches for writability while an attempt is open and for readability afterwards, and
 * reports outcomes to the link. Every touch of the descriptor and the connecting flag happens
 * under one mutex, since sends may come from any thread.
 */
#include "plugin/posix/posix_socket.h"

#include "common/platform_errors.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace veska::plugin {

namespace {
constexpr int kHostNotFound = 11001;
}

PosixSocketDriver::~PosixSocketDriver() { closeSocket(); }

int PosixSocketDriver::startConnect(const std::string &host, std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *found = nullptr;
        if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
            return kHostNotFound;
        address.sin_addr = reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr;
        ::freeaddrinfo(found);
    }
    // Lookup runs before the lock, so a slow resolver never blocks send or pollEvents; an earlier
    // descriptor is closed so a new attempt replaces it.
    std::lock_guard<std::mutex> guard(lock_);
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return winsockCodeFromErrno(errno);
    connecting_ = true;
    // EINPROGRESS is the normal answer of a non-blocking connect and counts as started; any other
    // error closes the descriptor and returns its code, so no event follows.
    if (::connect(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        const int code = winsockCodeFromErrno(errno);
        ::close(fd_);
        fd_ = -1;
        connecting_ = false;
        return code;
    }
    return 0;
}

SocketDriver::SendStatus PosixSocketDriver::send(std::string_view bytes, int &winsockCode)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (fd_ < 0) {
        winsockCode = 10057;
        return SendStatus::Failed;
    }
    ssize_t n;
    do {
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; an interrupted call is retried.
        n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n >= 0)
        return SendStatus::Sent;   // a part the system could not take is dropped
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return SendStatus::WouldBlock;
    winsockCode = winsockCodeFromErrno(errno);
    return SendStatus::Failed;
}

void PosixSocketDriver::closeSocket()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    connecting_ = false;
}

void PosixSocketDriver::pollEvents()
{
    enum { None, Connected, Failed, Closed } event = None;
    int code = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (fd_ < 0)
            return;
        // A zero timeout makes poll return at once; no ready event means nothing to report.
        pollfd p{fd_, static_cast<short>(connecting_ ? POLLOUT : POLLIN), 0};
        if (::poll(&p, 1, 0) <= 0)
            return;
        if (connecting_) {
            int err = 0;
            socklen_t len = sizeof err;
            ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
            connecting_ = false;
            if (err == 0) {
                event = Connected;
            } else {
                event = Failed;
                code = winsockCodeFromErrno(err);
            }
        } else {
            // The server sends nothing; whatever comes is not kept.
            char sink[512];
            const ssize_t n = ::recv(fd_, sink, sizeof sink, MSG_DONTWAIT);
            // A zero-byte read means the server closed its side; EAGAIN, EWOULDBLOCK and EINTR
            // only mean nothing more is waiting.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                event = Closed;
        }
    }
    // Outside the lock: the link may call back into closeSocket().
    if (event == Connected)
        link_.attemptEnded(0);
    else if (event == Failed)
        link_.attemptEnded(code);
    else if (event == Closed)
        link_.closedByPeer(0);
}

} // namespace veska::plugin
