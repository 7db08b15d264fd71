#pragma once

#include "plugin/core/client_link.h"

#include <mutex>

namespace veska::plugin {

// The native build's socket driver: a non-blocking POSIX TCP socket. A
// native host has no event window, so it calls pollEvents() on the owner
// thread to learn that an attempt ended or the server closed the connection.
class PosixSocketDriver : public SocketDriver
{
public:
    explicit PosixSocketDriver(ClientLink &link) : link_(link) {}
    ~PosixSocketDriver() override;

    int startConnect(const std::string &host, std::uint16_t port) override;
    SendStatus send(std::string_view bytes, int &winsockCode) override;
    void closeSocket() override;

    // Reports the end of an attempt and a connection closed by the server
    // to the link; never waits.
    void pollEvents();

private:
    ClientLink &link_;
    std::mutex lock_;   // the descriptor: the owner thread polls, any thread sends
    int fd_ = -1;
    bool connecting_ = false;
};

} // namespace veska::plugin
