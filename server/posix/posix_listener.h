#pragma once

#include "server/core/server_platform.h"

#include <vector>

namespace veska::server {

class ServerCore;

// The listening socket of the native build: non-blocking POSIX TCP on all
// local addresses. A native program has no event window, so its owner calls
// pump() on the core's thread: it accepts, and hands every arrival of data on
// a connection to the core as one data string.
class PosixListener : public Listener
{
public:
    ~PosixListener() override { close(); }
    void setCore(ServerCore *core) { core_ = core; }
    void open(std::uint16_t port, int backlog) override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }
    // The port it listens on (a free one when opened with 0).
    std::uint16_t boundPort() const;
    std::size_t clientCount() const { return clients_.size(); }
    // Waits up to timeoutMs for events and handles all of them; returns the
    // number of read events handed to the core.
    int pump(int timeoutMs);

private:
    ServerCore *core_ = nullptr;
    int fd_ = -1;
    std::vector<int> clients_;
    std::vector<char> buffer_ = std::vector<char>(65536);
};

} // namespace veska::server
