// From index 0 on the simulator's thread to the data string's last byte at
// a listener on 127.0.0.1, under Wine with the plugin's 64-bit twin and the
// default installation. Each frame delivers the full frame of simhost's
// list with the demo drive's values; the next frame waits for the string.
// Prints median and 99th percentile, back to back and at 60 frames a second.
#include "bench/wine_frame.h"
#include "tests/win32/simulator_folder.h"

#include <winsock2.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using veska::bench::Frame;
using veska::bench::now;
using veska::bench::pumpMessages;
using veska::simhost::PluginExports;

namespace {

// Reads the connection and stamps the arrival of each whole data string
// (it ends with "ZX").
class Receiver
{
public:
    explicit Receiver(SOCKET s) : socket_(s), arrived_(CreateEventW(nullptr, FALSE, FALSE, nullptr))
    {
        thread_ = std::thread([this] {
            std::string buffer;
            char chunk[8192];
            for (;;) {
                const int n = recv(socket_, chunk, sizeof chunk, 0);
                if (n <= 0)
                    return;
                buffer.append(chunk, std::size_t(n));
                if (buffer.size() >= 2 && buffer.compare(buffer.size() - 2, 2, "ZX") == 0) {
                    at_.store(now());
                    buffer.clear();
                    SetEvent(arrived_);
                }
            }
        });
    }
    ~Receiver()
    {
        shutdown(socket_, SD_BOTH);
        closesocket(socket_);
        thread_.join();
    }
    // The arrival time of the next string, or a negative number when none
    // came (the run of that frame was skipped).
    double next()
    {
        return WaitForSingleObject(arrived_, 200) == WAIT_OBJECT_0 ? at_.load() : -1;
    }

private:
    SOCKET socket_;
    HANDLE arrived_;
    std::atomic<double> at_{0};
    std::thread thread_;
};

void report(const char *what, std::vector<double> microseconds, int lost)
{
    std::sort(microseconds.begin(), microseconds.end());
    if (microseconds.empty()) {
        std::printf("  %s: no data string arrived\n", what);
        return;
    }
    const double median = microseconds[microseconds.size() / 2];
    const double p99 = microseconds[std::min(microseconds.size() - 1, microseconds.size() * 99 / 100)];
    std::printf("  %s, %zu frames: median %.1f us, 99th percentile %.1f us, %d without a string\n", what,
                microseconds.size() + std::size_t(lost), median, p99, lost);
}

int measure()
{
    const std::wstring plugins = veska::wintest::pluginsFolder();
    const veska::simhost::PluginList list =
        veska::simhost::readPluginList(std::filesystem::path(plugins + L"VESKA.opl"));

    const SOCKET listener = veska::bench::listenOnServerPort(1);
    PluginExports x;
    if (listener == INVALID_SOCKET || !veska::bench::loadPlugin(x))
        return 1;
    // The default settings connect at start; the connection completes
    // through the plugin's socket events on this thread.
    x.start(nullptr);
    const SOCKET peer = veska::bench::acceptOne(listener, true);
    if (peer == INVALID_SOCKET) {
        std::printf("the plugin did not connect\n");
        return 1;
    }
    const BOOL noDelay = TRUE;
    setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&noDelay), sizeof noDelay);

    Receiver receiver(peer);
    Frame frame{list, x, {}, {}, 0, 0};
    auto run = [&](int frames, double spacing, const char *what) {
        std::vector<double> microseconds;
        int lost = 0;
        double due = now();
        for (int i = 0; i < frames; ++i) {
            while (spacing > 0 && now() < due) {
                pumpMessages();
                Sleep(1);
            }
            due += spacing;
            frame.deliver(i / 60.0);
            const double start = frame.indexZeroStart;
            const double arrived = receiver.next();
            // The worker clears its run flag just after the send: give it
            // that moment, or the next index 0 finds the run still going.
            for (const double settle = now() + 200e-6; now() < settle;)
                ;
            pumpMessages();
            if (arrived < 0)
                ++lost;
            else if (what)
                microseconds.push_back((arrived - start) * 1e6);
        }
        if (what)
            report(what, microseconds, lost);
    };
    std::printf("index 0 to the data string's last byte at a listener on 127.0.0.1 (Wine, 64-bit twin):\n");
    run(200, 0, nullptr);   // warm-up
    run(5000, 0, "back to back");
    run(600, 1.0 / 60, "60 frames a second");

    x.finalize();
    pumpMessages();
    closesocket(listener);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    if (!veska::wintest::takeInsideFlag(args))
        return veska::wintest::runInSimulatorFolder(args);
    return measure();
}
