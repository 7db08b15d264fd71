#pragma once

#include "server/core/server_platform.h"

#include <string>

namespace veska::server {

// A serial port that keeps what is written to it, for the core's fuzz target
// and benchmarks: the read path without any device.
class RecordingPort : public SerialPort
{
public:
    void open(std::string_view) override { open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void write(std::string_view bytes) override
    {
        if (!open_)
            throw_not_open();
        last.assign(bytes);
        ++writes;
    }
    std::string last;
    long long writes = 0;

private:
    static void throw_not_open();
    bool open_ = false;
};

class NullListener : public Listener
{
public:
    void open(std::uint16_t, int) override { open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }

private:
    bool open_ = false;
};

// Ports are RecordingPorts; everything else does nothing.
class NullPlatform : public ServerPlatform
{
public:
    std::unique_ptr<SerialPort> makeSerialPort() override
    {
        auto port = std::make_unique<RecordingPort>();
        ports[made++] = port.get();
        return port;
    }
    Listener &listener() override { return listener_; }
    void setTimer(TimerId, bool, int) override {}
    void startProgram(std::string_view, std::string_view, const std::filesystem::path &) override {}
    // By creation order: rows 1, 2, 3, 4, 6.
    RecordingPort *ports[5] = {};

private:
    int made = 0;
    NullListener listener_;
};

} // namespace veska::server
