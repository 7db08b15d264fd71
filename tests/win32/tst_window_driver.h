#pragma once

// Drives the plugin's windows as a UI automation tool would: the plugin
// lives on a host thread with a plain GetMessage/DispatchMessage loop (as
// the simulator's), the test runs on another thread and finds controls by
// class, caption, control ID and position, clicks with BM_CLICK, types and
// presses keys by posting them to the focused control, and reads and closes
// message boxes. A listener on 127.0.0.1:44044 stands in for the server.
#include "plugin/core/window_model.h"
#include "simhost/plugin_exports.h"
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

// Polls until `done` holds; gives up after a few seconds.
template<typename Done>
bool waitFor(Done &&done, int limitMs = 5000)
{
    for (int waited = 0;; waited += 10) {
        if (done())
            return true;
        if (waited >= limitMs)
            return false;
        Sleep(10);
    }
}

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

// The server: accepts connections on 127.0.0.1:44044 and keeps every byte.
class Listener
{
public:
    Listener()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        listening_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        BOOL exclusive = TRUE;
        setsockopt(listening_, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char *>(&exclusive),
                   sizeof exclusive);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(44044);
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        ok_ = bind(listening_, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
              && listen(listening_, 8) == 0;
        if (ok_)
            thread_ = std::thread([this] { run(); });
    }
    ~Listener()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        closesocket(listening_);
        WSACleanup();
    }
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

    bool ok() const { return ok_; }
    int connections() const { return connections_; }
    int closedConnections() const { return closed_; }
    std::string received() const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return received_;
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(lock_);
        received_.clear();
    }
    bool waitForText(const std::string &text)
    {
        return waitFor([&] { return received().find(text) != std::string::npos; });
    }

private:
    void run()
    {
        std::vector<SOCKET> peers;
        while (!stop_) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(listening_, &readable);
            for (SOCKET s : peers)
                FD_SET(s, &readable);
            timeval wait{0, 20000};
            if (select(0, &readable, nullptr, nullptr, &wait) <= 0)
                continue;
            if (FD_ISSET(listening_, &readable)) {
                const SOCKET s = accept(listening_, nullptr, nullptr);
                if (s != INVALID_SOCKET) {
                    peers.push_back(s);
                    ++connections_;
                }
            }
            for (auto it = peers.begin(); it != peers.end();) {
                if (!FD_ISSET(*it, &readable)) {
                    ++it;
                    continue;
                }
                char buffer[4096];
                const int n = recv(*it, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    closesocket(*it);
                    it = peers.erase(it);
                    ++closed_;
                    continue;
                }
                std::lock_guard<std::mutex> guard(lock_);
                received_.append(buffer, static_cast<size_t>(n));
                ++it;
            }
        }
        for (SOCKET s : peers)
            closesocket(s);
    }

    SOCKET listening_ = INVALID_SOCKET;
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::atomic<int> closed_{0};
    mutable std::mutex lock_;
    std::string received_;
    std::thread thread_;
};

// ------------------------------------------------------------- windows

inline std::wstring className(HWND hwnd)
{
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

inline std::wstring text(HWND hwnd)
{
    const LRESULT n = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
    std::wstring out(static_cast<size_t>(n) + 1, L'\0');
    out.resize(static_cast<size_t>(SendMessageW(hwnd, WM_GETTEXT, out.size(), reinterpret_cast<LPARAM>(out.data()))));
    return out;
}

struct TopLevelSearch
{
    std::wstring cls;
    std::vector<HWND> found;
};

inline BOOL CALLBACK topLevelFound(HWND hwnd, LPARAM p)
{
    auto *s = reinterpret_cast<TopLevelSearch *>(p);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == GetCurrentProcessId() && (s->cls.empty() || className(hwnd) == s->cls))
        s->found.push_back(hwnd);
    return TRUE;
}

// Top-level windows of this process, of a class (empty: any).
inline std::vector<HWND> topLevelWindows(const std::wstring &cls = {})
{
    TopLevelSearch search{cls, {}};
    EnumWindows(topLevelFound, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline HWND pluginWindow()
{
    return FindWindowW(nullptr, kWindowCaption);
}

template<typename Match>
struct DescendantSearch
{
    Match &match;
    std::vector<HWND> found;
};

template<typename Match>
BOOL CALLBACK descendantFound(HWND hwnd, LPARAM p)
{
    auto *s = reinterpret_cast<DescendantSearch<Match> *>(p);
    if (s->match(hwnd))
        s->found.push_back(hwnd);
    return TRUE;
}

// Every descendant of `top` that `match` accepts.
template<typename Match>
std::vector<HWND> descendants(HWND top, Match match)
{
    DescendantSearch<Match> search{match, {}};
    EnumChildWindows(top, descendantFound<Match>, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A control by its control ID (ctl::edit(5) is Edit5).
inline HWND byId(HWND top, int id)
{
    const auto found = descendants(top, [id](HWND h) { return GetDlgCtrlID(h) == id; });
    return found.size() == 1 ? found.front() : nullptr;
}

// A control by class and caption.
inline HWND byCaption(HWND top, const std::wstring &cls, const std::wstring &caption)
{
    const auto found = descendants(top, [&](HWND h) { return className(h) == cls && text(h) == caption; });
    return found.size() == 1 ? found.front() : nullptr;
}

// The rectangle of a control in the client area of its top-level window.
inline RECT placeIn(HWND top, HWND control)
{
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

inline SIZE clientSize(HWND hwnd)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    return {r.right, r.bottom};
}

inline bool checked(HWND box)
{
    return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The control that has the keyboard focus on the host thread.
inline HWND focusOf(DWORD thread)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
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

// ---------------------------------------------------------------- boxes

struct Box
{
    HWND hwnd = nullptr;
    std::wstring caption;
    std::wstring text;
    DWORD thread = 0;
    HWND owner = nullptr;
    bool errorIcon = false;
};

inline std::vector<Box> openBoxes()
{
    std::vector<Box> boxes;
    for (HWND hwnd : topLevelWindows(L"#32770")) {
        if (!IsWindowVisible(hwnd))
            continue;
        Box box;
        box.hwnd = hwnd;
        box.caption = text(hwnd);
        box.thread = GetWindowThreadProcessId(hwnd, nullptr);
        box.owner = GetWindow(hwnd, GW_OWNER);
        for (HWND child : descendants(hwnd, [](HWND h) { return className(h) == L"Static"; })) {
            if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                box.errorIcon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0))
                                == LoadIconW(nullptr, IDI_HAND);
            else
                box.text += text(child);
        }
        boxes.push_back(box);
    }
    return boxes;
}

// The one box that opens (within a few seconds), or an empty Box.
inline Box waitForBox()
{
    std::vector<Box> boxes;
    waitFor([&] { return !(boxes = openBoxes()).empty(); });
    return boxes.size() == 1 ? boxes.front() : Box{};
}

inline void closeBox(const Box &box)
{
    PostMessageW(box.hwnd, WM_COMMAND, IDOK, 0);
    waitFor([&] { return !IsWindow(box.hwnd); });
}

inline void closeAllBoxes()
{
    for (const Box &box : openBoxes())
        closeBox(box);
}

// ---------------------------------------------------------------- files

inline std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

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
