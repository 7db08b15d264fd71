/*
 * Opens a pseudo-terminal pair in raw mode and keeps both ends open until destruction, recording
 * the slave's name for the program under test. Reads only drain the non-blocking master:
 * readAvailable takes whatever is buffered, and readAtLeast repeats that, polling in 20 ms steps,
 * until enough bytes arrive or the deadline passes. A failed openpty leaves both descriptors at
 * -1, which isValid reports.
 */
#include "tests/support/pty.h"

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace veska::test {

Pty::Pty()
{
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        master_ = slave_ = -1;
        return;
    }
    // Raw mode: the bytes arrive as written, no line discipline in between.
    termios tio{};
    if (tcgetattr(slave_, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(slave_, TCSANOW, &tio);
    }
    // Non-blocking, so the loop in readAvailable ends when the buffer is empty instead of waiting.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Close-on-exec keeps processes started by the test from inheriting either end.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    slavePath_ = name;
}

Pty::~Pty()
{
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
}

std::string Pty::readAvailable()
{
    std::string out;
    char buf[4096];
    for (;;) {
        // Zero, or -1 once drained, ends the loop; any other error also ends it with what was read
        // so far.
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, std::size_t(n));
    }
    return out;
}

std::string Pty::readAtLeast(std::size_t n, int timeoutMs)
{
    std::string out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Each pass takes everything buffered, so the result can exceed n; on time-out it is shorter.
    while (out.size() < n && std::chrono::steady_clock::now() < end) {
        pollfd p{master_, POLLIN, 0};
        ::poll(&p, 1, 20);
        out += readAvailable();
    }
    return out;
}

} // namespace veska::test
