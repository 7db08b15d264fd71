#pragma once

// What the benchmarks under Wine share: the clock, the host's message pump
// and one frame of simhost's deliveries with the demo drive's values.
#include "simhost/demo_drive.h"
#include "simhost/plugin_exports.h"
#include "simhost/plugin_list.h"
#include "tests/win32/simulator_folder.h"

#include <winsock2.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace veska::bench {

inline double now()
{
    static const double perSecond = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return double(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / perSecond;
}

inline void pumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A listener on 127.0.0.1:44044, or INVALID_SOCKET (said on the output).
inline SOCKET listenOnServerPort(int backlog)
{
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(44044);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || listen(listener, backlog) != 0) {
        std::printf("cannot listen on 127.0.0.1:44044 (Winsock error %d)\n", WSAGetLastError());
        closesocket(listener);
        return INVALID_SOCKET;
    }
    return listener;
}

// The next connection within about 10 s; the plugin's socket events run on
// this thread meanwhile when `pump`.
inline SOCKET acceptOne(SOCKET listener, bool pump)
{
    for (int waited = 0; waited < 1000; ++waited) {
        if (pump)
            pumpMessages();
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(listener, &ready);
        timeval tick{0, 10000};
        if (select(0, &ready, nullptr, nullptr, &tick) == 1)
            return accept(listener, nullptr, nullptr);
    }
    return INVALID_SOCKET;
}

// The plugin's 64-bit twin from the simulator folder, or false (said).
inline bool loadPlugin(simhost::PluginExports &x)
{
    const HMODULE module = LoadLibraryW(wintest::pluginDll().c_str());
    if (!module || x.resolve(module)) {
        std::printf("cannot load the plugin DLL\n");
        return false;
    }
    return true;
}

struct Frame
{
    const simhost::PluginList &list;
    const simhost::PluginExports &x;
    simhost::DemoDrive drive;
    std::vector<std::wstring> strings;
    double indexZeroStart = 0;
    double indexZeroEnd = 0;

    // Delivers one frame in list order; stamps the call of index 0.
    void deliver(double seconds)
    {
        drive.setTime(seconds);
        strings.resize(list.stringVariables.size());
        for (std::size_t i = 0; i < list.variables.size(); ++i) {
            float value = drive.floatValue(list.variables[i], int(i));
            bool write = false;
            if (i == 0)
                indexZeroStart = now();
            x.accessVariable(static_cast<unsigned short>(i), &value, &write);
            if (i == 0)
                indexZeroEnd = now();
        }
        for (std::size_t i = 0; i < list.stringVariables.size(); ++i) {
            const std::u16string_view text = drive.stringValue(list.stringVariables[i]);
            strings[i].assign(text.begin(), text.end());
            bool write = true;
            x.accessStringVariable(static_cast<unsigned short>(i), strings[i].data(), &write);
        }
        for (std::size_t i = 0; i < list.systemVariables.size(); ++i) {
            float value = 0;
            bool write = false;
            x.accessSystemVariable(static_cast<unsigned short>(i), &value, &write);
        }
        for (std::size_t i = 0; i < list.triggers.size(); ++i) {
            bool active = drive.trigger(list.triggers[i]);
            x.accessTrigger(static_cast<unsigned short>(i), &active);
        }
    }
};

} // namespace veska::bench
