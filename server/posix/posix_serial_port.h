#pragma once

#include "server/core/server_platform.h"

namespace veska::server {

// A serial device (a board's tty, a pseudo-terminal in the tests) in raw
// mode at 115200 8N1, no flow control, opened for this program alone
// (TIOCEXCL); the error codes are the Windows codes of the same failures.
class PosixSerialPort : public SerialPort
{
public:
    ~PosixSerialPort() override { close(); }
    void open(std::string_view name) override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }
    void write(std::string_view bytes) override;

private:
    int fd_ = -1;
};

} // namespace veska::server
