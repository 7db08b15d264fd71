#include "server/posix/posix_serial_port.h"

#include "common/error.h"
#include "common/platform_errors.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace veska::server {

void PosixSerialPort::open(std::string_view name)
{
    close();
    // An empty name is no port, as on Windows.
    if (name.empty())
        throw Error(comOpenErrorText(2));
    const int fd = ::open(std::string(name).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw Error(comOpenErrorText(errno == EBUSY ? 5 : windowsCodeFromErrno(errno)));
    // For this program alone: TIOCEXCL keeps others out (but not root), the
    // lock every open of ours takes keeps out a second open here.
    if (::ioctl(fd, TIOCEXCL) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        throw Error(comOpenErrorText(5));
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B115200);
        ::cfsetospeed(&tio, B115200);
        tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
        tio.c_cflag |= CS8 | CLOCAL | CREAD;
        tio.c_iflag &= ~(IXON | IXOFF | IXANY);
        ::tcsetattr(fd, TCSANOW, &tio);
    }
    // DTR and RTS inactive (a pseudo-terminal has no modem lines and refuses).
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIC, &lines);
    fd_ = fd;
}

void PosixSerialPort::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void PosixSerialPort::write(std::string_view bytes)
{
    if (fd_ < 0)
        throw Error(portNotOpenText());
    // 100 ms a byte plus 1000 ms, as the Windows port's time-out.
    const auto deadline = std::chrono::steady_clock::now()
        + std::chrono::milliseconds(1000 + 100 * static_cast<long long>(std::min<std::size_t>(bytes.size(), 20'000'000)));
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(std::size_t(n));
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            throw Error(writeFileErrorText(errno == EIO ? 1117 : windowsCodeFromErrno(errno)));
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;   // timed out: the rest is dropped
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, int(std::min<long long>(left.count(), 1000)));
    }
}

} // namespace veska::server
