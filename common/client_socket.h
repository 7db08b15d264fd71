#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A program's non-blocking TCP client socket, as the platform gives it
// (Winsock on Windows, POSIX in the native tests). Its owner connects and
// hears the socket's events on its own thread; sends never wait.
namespace veska {

// What the socket reports, on the owner's thread.
class SocketEvents
{
public:
    virtual ~SocketEvents() = default;
    // A connection attempt ended: 0 connected, else its Winsock code.
    virtual void attemptEnded(int winsockCode) = 0;
    // The connection ended from the other side: 0 when the peer closed it
    // in order, else the Winsock code it broke with (10054: reset).
    virtual void closedByPeer(int winsockCode) = 0;
};

class SocketDriver
{
public:
    enum class SendStatus { Sent, WouldBlock, Failed };

    virtual ~SocketDriver() = default;
    // Starts a non-blocking connection attempt to host:port (host as typed,
    // in the ANSI code page). Returns 0, or the Winsock code of an attempt
    // that failed at once (11001: the host name does not resolve). Its end
    // is reported later through SocketEvents::attemptEnded().
    virtual int startConnect(const std::string &host, std::uint16_t port) = 0;
    // One send of the whole text that never waits. Sent covers a part the
    // system took (the rest is dropped); Failed sets winsockCode.
    virtual SendStatus send(std::string_view bytes, int &winsockCode) = 0;
    // Closes the socket at once, if one is open; no event follows.
    virtual void closeSocket() = 0;
};

// The rule of "Connect" on a socket that is active (connected or
// connecting): true when it keeps its connection, which it does for the same
// host without regard to case; another host throws veska::Error with the
// platform's text. An inactive socket gives false: an attempt may start.
bool keepsActiveConnection(bool active, std::string_view currentHost, std::string_view host);

} // namespace veska
