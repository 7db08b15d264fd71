/*
 * Header-only helpers: every function is inline or a template, so several test programs can
 * include the header. Listener owns the Winsock start-up and a background thread that serves all
 * connections. The window helpers enumerate with EnumWindows and EnumChildWindows, passing a
 * search struct through the LPARAM. The box helpers build on those to find visible dialog windows
 * of a process and read their caption, text and icon. Each waiting helper goes through waitFor, so
 * they all poll in 10 ms steps up to a limit.
 */
#pragma once

// What a UI automation tool does, for the Windows test programs: waits,
// finds windows and controls by class, caption, control ID and position,
// reads and closes message boxes, and stands in for the server with a
// listener on 127.0.0.1:44044 that keeps every byte.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace veska::wintest {

// Polls until `done` holds; gives up after a few seconds.
template<typename Done>
bool waitFor(Done &&done, int limitMs = 5000)
{
    // waited counts only the sleeps, not the time spent in done(). With the default 5000 there are
    // up to 501 checks, at waited = 0, 10, …, 5000.
    for (int waited = 0;; waited += 10) {
        if (done())
            return true;
        if (waited >= limitMs)
            return false;
        Sleep(10);
    }
}

// The server: accepts connections on 127.0.0.1:44044 and keeps every byte.
class Listener
{
public:
    Listener()
    {
        WSADATA data;
        // Each Listener starts Winsock once, and its destructor ends it once with WSACleanup.
        WSAStartup(MAKEWORD(2, 2), &data);
        listening_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        BOOL exclusive = TRUE;
        // Exclusive use keeps any other socket from binding the same address and port while this
        // one holds it.
        setsockopt(listening_, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char *>(&exclusive),
                   sizeof exclusive);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(44044);
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        // If bind or listen fails, ok_ stays false and no thread is started. Tests check ok()
        // first.
        ok_ = bind(listening_, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
              && listen(listening_, 8) == 0;
        if (ok_)
            thread_ = std::thread([this] { run(); });
    }
    ~Listener()
    {
        // The thread sees stop_ within one 20 ms select timeout and closes its peers. The
        // listening socket is closed only after the join, so the thread never selects on a closed
        // socket.
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        closesocket(listening_);
        WSACleanup();
    }
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

    bool ok() const { return ok_; }
    // Atomics, so these are read without the lock.
    int connections() const { return connections_; }
    int closedConnections() const { return closed_; }
    std::string received() const
    {
        // Returns a copy taken under the lock, because the thread appends at the same time.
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
        // Searches everything received since the last clear, for up to 5 s by default.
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
            // The short timeout lets the loop notice stop_. On Windows the first argument of
            // select is ignored. A timeout or an error simply starts the next pass.
            if (select(0, &readable, nullptr, nullptr, &wait) <= 0)
                continue;
            if (FD_ISSET(listening_, &readable)) {
                // At most one connection is accepted per pass.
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
                // Zero means the peer closed in order, and a negative value is an error. Both
                // close the socket and count it as closed.
                if (n <= 0) {
                    closesocket(*it);
                    it = peers.erase(it);
                    ++closed_;
                    continue;
                }
                // The lock is held only for the append.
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
    // Names longer than 63 characters are cut off and would not match a full class name.
    GetClassNameW(hwnd, name, 64);
    return name;
}

inline std::wstring text(HWND hwnd)
{
    // The length excludes the terminator, hence the extra character. The result is then cut to the
    // count WM_GETTEXT actually copied.
    const LRESULT n = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
    std::wstring out(static_cast<size_t>(n) + 1, L'\0');
    out.resize(static_cast<size_t>(SendMessageW(hwnd, WM_GETTEXT, out.size(), reinterpret_cast<LPARAM>(out.data()))));
    return out;
}

struct TopLevelSearch
{
    std::wstring cls;
    DWORD process;
    std::vector<HWND> found;
};

inline BOOL CALLBACK topLevelFound(HWND hwnd, LPARAM p)
{
    auto *s = reinterpret_cast<TopLevelSearch *>(p);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == s->process && (s->cls.empty() || className(hwnd) == s->cls))
        s->found.push_back(hwnd);
    // Always continues, so every top-level window is visited.
    return TRUE;
}

// Top-level windows of a process (this one by default), of a class (empty: any).
inline std::vector<HWND> topLevelWindows(const std::wstring &cls = {}, DWORD process = GetCurrentProcessId())
{
    TopLevelSearch search{cls, process, {}};
    EnumWindows(topLevelFound, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

template<typename Match>
struct DescendantSearch
{
    // Held by reference: the search lives only for the duration of the EnumChildWindows call.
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
    // EnumChildWindows visits children at every depth, not only direct children.
    EnumChildWindows(top, descendantFound<Match>, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A control by its control ID (ctl::edit(5) is Edit5).
inline HWND byId(HWND top, int id)
{
    const auto found = descendants(top, [id](HWND h) { return GetDlgCtrlID(h) == id; });
    // Null when no control or more than one control has the ID.
    return found.size() == 1 ? found.front() : nullptr;
}

// A control by class and caption.
inline HWND byCaption(HWND top, const std::wstring &cls, const std::wstring &caption)
{
    const auto found = descendants(top, [&](HWND h) { return className(h) == cls && text(h) == caption; });
    // Null unless exactly one control matches both class and caption.
    return found.size() == 1 ? found.front() : nullptr;
}

// The rectangle of a control in the client area of its top-level window.
inline RECT placeIn(HWND top, HWND control)
{
    RECT r{};
    GetWindowRect(control, &r);
    // The RECT is treated as two POINTs, and both corners are moved from screen coordinates to
    // top's client coordinates.
    MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

inline SIZE clientSize(HWND hwnd)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    // A client rectangle always starts at 0,0, so right and bottom are the size.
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
    // GetGUIThreadInfo requires cbSize. Null comes back if the call fails or the thread has no
    // focus.
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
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

inline std::vector<Box> openBoxes(DWORD process = GetCurrentProcessId())
{
    std::vector<Box> boxes;
    // "#32770" is the standard dialog class, which message boxes use. Hidden dialogs are skipped.
    for (HWND hwnd : topLevelWindows(L"#32770", process)) {
        if (!IsWindowVisible(hwnd))
            continue;
        Box box;
        box.hwnd = hwnd;
        box.caption = text(hwnd);
        box.thread = GetWindowThreadProcessId(hwnd, nullptr);
        box.owner = GetWindow(hwnd, GW_OWNER);
        // An icon-style Static sets errorIcon when it shows the system hand icon. Every other
        // Static adds its text, in enumeration order and without separators.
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
inline Box waitForBox(DWORD process = GetCurrentProcessId(), int limitMs = 5000)
{
    std::vector<Box> boxes;
    waitFor([&] { return !(boxes = openBoxes(process)).empty(); }, limitMs);
    // Waits for at least one box, but returns it only when exactly one is open. Two boxes give an
    // empty Box with a null hwnd.
    return boxes.size() == 1 ? boxes.front() : Box{};
}

inline void closeBox(const Box &box)
{
    // Posting IDOK acts like pressing OK without blocking on the box's thread. The call then waits
    // up to 5 s for the window to go.
    PostMessageW(box.hwnd, WM_COMMAND, IDOK, 0);
    waitFor([&] { return !IsWindow(box.hwnd); });
}

inline void closeAllBoxes(DWORD process = GetCurrentProcessId())
{
    // The list is taken once, so a box that opens while others are closing stays open.
    for (const Box &box : openBoxes(process))
        closeBox(box);
}

// ---------------------------------------------------------------- files

inline std::string readFile(const std::filesystem::path &path)
{
    // Binary mode returns the bytes unchanged. A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace veska::wintest
