#pragma once

#include "simhost/demo_drive.h"
#include "simhost/plugin_exports.h"
#include "simhost/plugin_list.h"

#include <string>
#include <vector>
#include <windows.h>

namespace veska::simhost {

// One loaded plugin DLL with the lists it is driven by.
struct LoadedPlugin
{
    PluginList list;
    std::wstring fileName;   // as found in the Plugins folder
    HMODULE module = nullptr;
    PluginExports exports;
};

// The stand-in for the simulator's window and main loop: it starts the
// plugins, delivers every listed variable about 60 times a second in list
// order and finalizes the plugins once at the end.
class HostWindow
{
public:
    explicit HostWindow(std::vector<LoadedPlugin> plugins);
    ~HostWindow();
    HostWindow(const HostWindow &) = delete;
    HostWindow &operator=(const HostWindow &) = delete;

    // Starts the plugins and runs until the window closes, WM_QUIT arrives
    // or quitAfterMs (when not negative) has passed; then finalizes them.
    void run(long long quitAfterMs);

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    double seconds() const;
    void frame(double now);
    void finalize();

    std::vector<LoadedPlugin> plugins_;
    // Values handed to the exports live here, so the plugins get writable
    // buffers as the simulator gives them.
    std::vector<std::wstring> strings_;
    DemoDrive drive_;
    HWND window_ = nullptr;
    HWND status_ = nullptr;
    LARGE_INTEGER frequency_{};
    LARGE_INTEGER started_{};
    unsigned long long frames_ = 0;
    bool finalized_ = false;
};

} // namespace veska::simhost
