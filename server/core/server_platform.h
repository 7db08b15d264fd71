#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

// What the server's core needs from the system it runs on: serial ports, a
// listening TCP socket, timers, and the start of an outside program
// (the boxes go through common/boxes.h). The Win32 layer gives the real ones; the native tests their own.
namespace veska::server {

// One serial port behind a device channel: 115200 8N1, no handshake, DTR and
// RTS held inactive, for this program alone, written synchronously, never read.
class SerialPort
{
public:
    virtual ~SerialPort() = default;
    // Opens the port of that name (Windows-1252); an open port is closed first.
    // Throws veska::Error "Unable to open com port (Error: %d)".
    virtual void open(std::string_view cp1252Name) = 0;
    // Closing a port that is not open does nothing.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Returns once the system has taken the bytes or the write time-out has
    // passed (what is left then is dropped). Throws veska::Error "Port Not
    // Open" or "WriteFile function failed (Error: %d)".
    virtual void write(std::string_view bytes) = 0;
};

// The listening socket on all local addresses. Its accepted connections
// report each arrival of data to ServerCore::ServerClientRead.
class Listener
{
public:
    virtual ~Listener() = default;
    // Throws veska::Error with the socket error text ("bind" or "listen").
    virtual void open(std::uint16_t port, int backlog) = 0;
    // Closes every client connection with it.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

enum class TimerId { Ibis, Printer, Display };

class ServerPlatform
{
public:
    virtual ~ServerPlatform() = default;
    virtual std::unique_ptr<SerialPort> makeSerialPort() = 0;
    virtual Listener &listener() = 0;
    // A timer is switched on with an interval above 0 to tick; on with 0 it
    // never ticks; off it stops.
    virtual void setTimer(TimerId timer, bool on, int intervalMs) = 0;
    // Starts a program by its bare file name with a parameter text
    // (Windows-1252), hidden, in that working folder; the result is not used.
    virtual void startProgram(std::string_view file, std::string_view cp1252Parameters,
                              const std::filesystem::path &workingFolder) = 0;

    // What the window shows has changed.
    virtual void statusChanged() {}
    virtual void monitorChanged() {}
    virtual void rowChanged(int /*row*/) {}
};

} // namespace veska::server
