#pragma once

// Drives the plugin's windows as a UI automation tool would: the plugin
// lives on a host thread with a plain GetMessage/DispatchMessage loop (as
// the simulator's), the test runs on another thread and finds controls by
// class, caption, control ID and position, clicks with BM_CLICK, types and
// presses keys by posting them to the focused control, and reads and closes
// message boxes. A listener on 127.0.0.1:44044 stands in for the server.
#include "plugin/core/window_model.h"
#include "simhost/plugin_exports.h"
#include "tests/win32/automation.h"
#include "tests/win32/harness.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace veska::wintest::window {

namespace ctl = veska::plugin::ctl;

inline constexpr wchar_t kWindowCaption[] = L"VESKA - Die Verbindelwerk f\u00fcr OMSI";

// The simulator's thread: loads the DLL, calls its exports when asked and
// otherwise runs a plain message loop.
class Host
{
public:
    Host()
    {
        ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        settled_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, &Host::main, this, 0, &threadId_);
        WaitForSingleObject(ready_, 30000);
    }
    ~Host()
    {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        WaitForSingleObject(thread_, 10000);
        CloseHandle(thread_);
        CloseHandle(ready_);
        CloseHandle(settled_);
    }
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

    bool ok() const { return window_ && x_.accessTrigger; }
    DWORD thread() const { return threadId_; }

    // Runs `step` on the host thread and waits for it.
    void call(const std::function<void()> &step)
    {
        SendMessageW(window_, kCall, 0, reinterpret_cast<LPARAM>(&step));
    }
    // Runs `step` on the host thread later: for steps that open a modal box.
    void post(std::function<void()> step)
    {
        PostMessageW(window_, kPost, 0, reinterpret_cast<LPARAM>(new std::function<void()>(std::move(step))));
    }
    // Returns once the host has handled every message posted to it so far,
    // a modal box's loop included.
    void settle()
    {
        ResetEvent(settled_);
        PostMessageW(window_, kSettle, 0, 0);
        WaitForSingleObject(settled_, 5000);
    }

    void start() { call([this] { x_.start(nullptr); }); }
    void finalize() { call([this] { x_.finalize(); }); }
    void deliver(unsigned short index, float value)
    {
        call([&] {
            bool write = false;
            x_.accessVariable(index, &value, &write);
        });
    }

private:
    static constexpr UINT kCall = WM_APP + 1;
    static constexpr UINT kPost = WM_APP + 2;
    static constexpr UINT kSettle = WM_APP + 3;

    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto *self = reinterpret_cast<Host *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        switch (message) {
        case kCall:
            (*reinterpret_cast<const std::function<void()> *>(lParam))();
            return 0;
        case kPost: {
            auto *step = reinterpret_cast<std::function<void()> *>(lParam);
            (*step)();
            delete step;
            return 0;
        }
        case kSettle:
            SetEvent(self->settled_);
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
    }

    static DWORD WINAPI main(void *param)
    {
        auto *self = static_cast<Host *>(param);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VeskaTestHost";
        RegisterClassExW(&wc);
        self->window_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        wc.hInstance, nullptr);
        SetWindowLongPtrW(self->window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        if (HMODULE dll = LoadLibraryW(pluginDll().c_str()); !dll || self->x_.resolve(dll))
            self->x_ = {};
        SetEvent(self->ready_);
        // The simulator's loop: no IsDialogMessage.
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return 0;
    }

    HANDLE ready_ = nullptr;
    HANDLE settled_ = nullptr;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    HWND window_ = nullptr;
    veska::simhost::PluginExports x_;
};

// ------------------------------------------------------------- windows

inline HWND pluginWindow()
{
    return FindWindowW(nullptr, kWindowCaption);
}

// A key pressed and released on the focused control of the host thread,
// through the host's own loop. `shift`: with the Shift key held.
inline void pressKey(Host &host, WORD key, bool shift = false)
{
    HWND focus = focusOf(host.thread());
    if (!focus)
        focus = pluginWindow();
    const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    BYTE keys[256] = {};
    if (shift) {
        // The host thread reads Shift from its input state, which the test
        // shares while attached to it.
        AttachThreadInput(GetCurrentThreadId(), host.thread(), TRUE);
        GetKeyboardState(keys);
        keys[VK_SHIFT] = keys[VK_LSHIFT] = 0x80;
        SetKeyboardState(keys);
    }
    PostMessageW(focus, WM_KEYDOWN, key, static_cast<LPARAM>(1 | (scan << 16)));
    PostMessageW(focus, WM_KEYUP, key, static_cast<LPARAM>(1 | (scan << 16) | 0xC0000000u));
    host.settle();
    if (shift) {
        keys[VK_SHIFT] = keys[VK_LSHIFT] = 0;
        SetKeyboardState(keys);
        AttachThreadInput(GetCurrentThreadId(), host.thread(), FALSE);
    }
}

// Characters typed into the focused control.
inline void type(Host &host, const std::wstring &characters)
{
    HWND focus = focusOf(host.thread());
    for (wchar_t c : characters)
        PostMessageW(focus, WM_CHAR, c, 1);
    host.settle();
}

// A whole new text as the user's edit of a field.
inline void userSetText(Host &host, HWND field, const std::wstring &value)
{
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.c_str()));
    SendMessageW(GetParent(field), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(field), EN_CHANGE),
                 reinterpret_cast<LPARAM>(field));
    host.settle();
}

// A click; posted, so that a modal box it opens does not hold up the test.
inline void click(Host &host, HWND button)
{
    PostMessageW(button, BM_CLICK, 0, 0);
    host.settle();
}

// Clicks the notebook's tab `index` with the mouse.
inline void clickTab(Host &host, HWND notebook, int index)
{
    RECT r{};
    SendMessageW(notebook, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageW(notebook, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(notebook, WM_LBUTTONUP, 0, at);
    host.settle();
}

// ---------------------------------------------------------------- files

// The default installation's settings file, and no backups.
inline void restoreDefaultSettings()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::copy_file(fs::path(VESKA_TEST_DATA_OMSI) / "Plugins" / "VESKA.cfg", settingsFile(),
                  fs::copy_options::overwrite_existing, ec);
    for (const auto &entry : fs::directory_iterator(pluginsFolder(), ec)) {
        if (entry.path().extension() == ".bak")
            fs::remove(entry.path(), ec);
    }
}

inline std::vector<std::filesystem::path> backups()
{
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(pluginsFolder(), ec)) {
        if (entry.path().extension() == ".bak")
            found.push_back(entry.path());
    }
    return found;
}

} // namespace veska::wintest::window
