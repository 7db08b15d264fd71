// The plugin window's 100 ms refresh pass under Wine, as the simulator's
// message loop meets it: the dispatch of the window's timer message, timed,
// after frames in which every value the window shows changed. Frames run at
// 60 a second with the plugin's 64-bit twin connected to a listener here.
#include "bench/wine_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace veska;
using veska::bench::now;

namespace {

struct Figures
{
    double median, p99, max;
};

Figures figuresOf(std::vector<double> us)
{
    std::sort(us.begin(), us.end());
    const auto at = [&](double q) { return us[std::min(us.size() - 1, std::size_t(double(us.size()) * q))]; };
    return {at(0.5), at(0.99), us.back()};
}

bool isPluginWindow(HWND hwnd)
{
    wchar_t name[16] = {};
    GetClassNameW(hwnd, name, 16);
    return std::wcscmp(name, L"TForm1") == 0;
}

// The simulator's loop for `seconds`; the refresh passes timed into `us`.
void loop(double seconds, const simhost::PluginExports &x, int &frame, std::vector<double> *us)
{
    const double end = now() + seconds;
    double due = now();
    std::vector<std::wstring> strings(6);
    while (now() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            const bool timed = us && msg.message == WM_TIMER && isPluginWindow(msg.hwnd);
            const double start = timed ? now() : 0;
            DispatchMessageW(&msg);
            if (timed)
                us->push_back((now() - start) * 1e6);
        }
        if (now() < due) {
            Sleep(1);
            continue;
        }
        due += 1.0 / 60;
        ++frame;
        // Every shown value moves from one pass to the next: each frame gives
        // each lamp and gauge a new value.
        for (unsigned short i = 0; i < 55; ++i) {
            float value = i < 32 ? float((frame + i) % 9) : i >= 42 && i < 50 ? float(frame % 1000) : float(frame % 90);
            if (i == 50)
                value = 1;
            bool write = false;
            x.accessVariable(i, &value, &write);
        }
        for (unsigned short i = 0; i < 6; ++i) {
            strings[i] = L"Text " + std::to_wstring(frame);
            bool write = true;
            x.accessStringVariable(i, strings[i].data(), &write);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    if (!wintest::takeInsideFlag(args))
        return wintest::runInSimulatorFolder(args);
    double seconds = 20;
    for (std::size_t i = 1; i + 1 < args.size(); ++i)
        if (std::strcmp(args[i], "--seconds") == 0)
            seconds = std::max(1.0, std::atof(args[i + 1]));

    const SOCKET listener = bench::listenOnServerPort(1);
    simhost::PluginExports x;
    if (listener == INVALID_SOCKET || !bench::loadPlugin(x))
        return 1;
    x.start(nullptr);
    const SOCKET peer = bench::acceptOne(listener, true);
    if (peer == INVALID_SOCKET) {
        std::printf("the plugin did not connect\n");
        return 1;
    }
    u_long nonBlocking = 1;
    ioctlsocket(peer, FIONBIO, &nonBlocking);
    HWND window = FindWindowW(L"TForm1", nullptr);

    int frame = 0;
    std::printf("the plugin window's refresh pass, every shown value changed (Wine, 64-bit twin):\n");
    const struct
    {
        const char *what;
        int show;
        bool experimental;
    } modes[] = {{"window shown", SW_SHOW, false}, {"window hidden", SW_HIDE, false},
                 {"experimental", SW_SHOW, true}};
    for (const auto &mode : modes) {
        ShowWindow(window, mode.show);
        if (mode.experimental)
            SendMessageW(GetDlgItem(window, 3003), BM_CLICK, 0, 0);
        loop(1, x, frame, nullptr);   // settles
        std::vector<double> us;
        const double began = now();
        // The listener drains the plugin's strings as it goes.
        while (now() - began < seconds) {
            loop(0.5, x, frame, &us);
            char sink[65536];
            while (recv(peer, sink, sizeof sink, 0) > 0)
                ;
        }
        const Figures f = figuresOf(us);
        std::printf("  %-14s %zu passes: median %8.1f us, 99th %8.1f us, max %8.1f us\n", mode.what, us.size(),
                    f.median, f.p99, f.max);
    }
    x.finalize();
    bench::pumpMessages();
    closesocket(peer);
    closesocket(listener);
    return 0;
}
