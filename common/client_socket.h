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
    // The peer closed the connection (orderly or by reset).
    virtual void closedByPeer() = 0;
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

} // namespace veska
