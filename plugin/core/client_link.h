#pragma once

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

class ClientLink;

// The platform's socket (Winsock on Windows, POSIX in the native build).
// startConnect() comes from the owner thread; send() from any thread, and
// closeSocket() from the owner thread or from a sender whose send failed,
// always with ClientLink's send lock held.
class SocketDriver
{
public:
    enum class SendStatus { Sent, WouldBlock, Failed };

    virtual ~SocketDriver() = default;
    // Starts a non-blocking connection attempt to host:port (host as typed,
    // Windows-1252). Returns 0, or the Winsock code of an attempt that failed
    // at once (11001: the host name does not resolve). Its end is reported
    // later on the owner thread through ClientLink::attemptEnded().
    virtual int startConnect(const std::string &host, std::uint16_t port) = 0;
    // One send of the whole text that never waits. Sent covers a part the
    // system took (the rest is dropped); Failed sets winsockCode.
    virtual SendStatus send(std::string_view bytes, int &winsockCode) = 0;
    // Closes the socket at once, if one is open; no event follows.
    virtual void closeSocket() = 0;
};

class ClientLink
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
    void attemptEnded(int winsockCode);
    void closedByPeer();

private:
    const std::uint16_t port_;
    std::unique_ptr<SocketDriver> driver_;
    std::string host_;
    bool attempting_ = false;
    std::mutex sendLock_;
    std::atomic<bool> connected_{false};
};

} // namespace veska::plugin
