#pragma once

// The server core on the native platform pieces: real pseudo-terminal boards,
// a real listener on a free port of 127.0.0.1, a temporary program folder;
// timers and program starts recorded (the boxes by common's RecordingBoxes).
#include "tests/support/files.h"
#include "server/core/server_core.h"
#include "server/posix/posix_listener.h"
#include "server/posix/posix_serial_port.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace veska::server::test {

class TestPlatform : public ServerPlatform
{
public:
    std::unique_ptr<SerialPort> makeSerialPort() override { return std::make_unique<PosixSerialPort>(); }
    Listener &listener() override { return listener_; }
    void setTimer(TimerId id, bool on, int intervalMs) override { timerCalls.push_back({id, on, intervalMs}); }
    void startProgram(std::string_view file, std::string_view params, const std::filesystem::path &folder) override
    {
        starts.push_back({std::string(file), std::string(params), folder});
    }
    void monitorChanged() override { ++monitorChanges; }

    struct TimerCall
    {
        TimerId id;
        bool on;
        int intervalMs;
    };
    struct Start
    {
        std::string file, params;
        std::filesystem::path folder;
    };
    PosixListener listener_;
    std::vector<TimerCall> timerCalls;
    std::vector<Start> starts;
    int monitorChanges = 0;
};

// A fresh temporary folder, removed at the end.
using TempFolder = veska::test::TempDir;

inline void writeFile(const std::filesystem::path &p, std::string_view bytes)
{
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string readFile(const std::filesystem::path &p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return "<missing>";
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace veska::server::test
