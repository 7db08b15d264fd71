#pragma once

#include "common/client_socket.h"
#include "testsender/core/test_sender.h"

#include <cstdint>
#include <memory>
#include <string>

namespace veska::testsender {

// The test sender's client socket on the window thread: the rules of
// "Connect" and of a send, over the platform's non-blocking socket.
// Failures found in the background show their box without waiting.
class SenderLink : public SenderSocket, public SocketEvents
{
public:
    explicit SenderLink(std::uint16_t port = kServerPort) : port_(port) {}
    ~SenderLink() override;
    SenderLink(const SenderLink &) = delete;
    SenderLink &operator=(const SenderLink &) = delete;

    // The platform's socket; set once, before the first open.
    void setDriver(std::unique_ptr<SocketDriver> driver) { driver_ = std::move(driver); }

    // While the socket is active (connected or connecting) a host that
    // differs without regard to case is refused and the same host does
    // nothing; otherwise an attempt starts. An empty host is refused.
    void open(const std::string &host) override;
    SendResult send(std::string_view bytes, int &winsockCode) override;

    void attemptEnded(int winsockCode) override;
    // An orderly close ends the connection; one that broke with an error
    // shows its box and leaves the socket counting as connected, so the
    // next send fails with the send error and closes it.
    void closedByPeer(int winsockCode) override;

    bool isConnected() const { return connected_; }
    bool isActive() const { return connected_ || attempting_; }

private:
    void closeSocket();
    void failed(int winsockCode);

    const std::uint16_t port_;
    std::unique_ptr<SocketDriver> driver_;
    std::string host_;
    bool attempting_ = false;
    bool connected_ = false;
};

} // namespace veska::testsender
