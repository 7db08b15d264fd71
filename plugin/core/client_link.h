#pragma once

#include "common/client_socket.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

// The plugin's TCP client of the server: a non-blocking socket of the
// platform. Connecting, and the events that end an attempt or a connection,
// happen on the simulator's thread; sends may come from any thread, never
// wait, and never interleave.
namespace veska::plugin {

// startConnect() comes from the simulator's thread; send() from any thread,
// and closeSocket() from that thread or from a sender whose send failed,
// always with ClientLink's send lock held.
using veska::SocketDriver;

class ClientLink : public SocketEvents
{
public:
    explicit ClientLink(std::uint16_t port);
    ~ClientLink();
    ClientLink(const ClientLink &) = delete;
    ClientLink &operator=(const ClientLink &) = delete;

    // The platform's socket; set once, before the first open.
    void setDriver(std::unique_ptr<SocketDriver> driver);
    SocketDriver *driver() { return driver_.get(); }

    enum class SendResult { Sent, NotConnected, Dropped, Failed };
    struct Outcome
    {
        SendResult result;
        int winsockCode = 0;   // for Failed
    };

    // Starts a connection attempt to host, unless the socket is active
    // (connected or attempting): then a host that differs (without regard to
    // case) throws the platform's "cannot change while active" text, and the
    // same host does nothing. An empty host throws "Keine Adresse angegeben".
    // A failed attempt shows its error box without blocking when it fails.
    void open(const std::string &host);
    // Drops the connection at once; the next open starts a new attempt.
    void close();

    bool isConnected() const { return connected_.load(std::memory_order_acquire); }
    bool isActive() const { return isConnected() || attempting_; }
    std::uint16_t port() const { return port_; }

    // One data string in one send that never waits. What the system cannot
    // take at once is dropped; any other failure ends the connection.
    Outcome send(std::string_view bytes);

    // From the driver, on the owner thread: the attempt ended (0: connected,
    // else its Winsock code), or the server closed the connection.
    void attemptEnded(int winsockCode) override;
    void closedByPeer() override;

private:
    const std::uint16_t port_;
    std::unique_ptr<SocketDriver> driver_;
    std::string host_;
    bool attempting_ = false;
    std::mutex sendLock_;
    std::atomic<bool> connected_{false};
};

} // namespace veska::plugin
