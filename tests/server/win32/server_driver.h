#pragma once

// Drives the real "VESKA Server.exe" from a Windows test program under Wine,
// as an automation tool would: windows by class and caption, controls by
// class, caption and position, BM_CLICK, typed text, boxes of class #32770.
// The boards are pseudo-terminals linked as COM ports (tools/boards) whose
// bytes land in files of the folder VESKA_BOARDS names.
#include "tests/win32/harness_cases.h"

#include <winsock2.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#ifndef VESKA_SERVER_EXE
#error "VESKA_SERVER_EXE names the server program under test"
#endif

namespace veska::wintest {

namespace fs = std::filesystem;

inline constexpr wchar_t kMainCaption[] = L"VESKA - Die Verbindelwerk f\u00fcr OMSI";
inline constexpr wchar_t kBoxCaption[] = L"VESKA Server - Die Verbindelwerk f\u00fcr OMSI";

// Waits, handling this thread's own windows meanwhile.
inline bool waitFor(const std::function<bool()> &done, DWORD timeoutMs = 10000)
{
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() > end)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

inline void pause(DWORD ms)
{
    waitFor([] { return false; }, ms);
}

inline std::string readBytes(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

inline void writeBytes(const fs::path &p, std::string_view bytes)
{
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// What a board linked as that COM port (lower case, "com3") has received
// since the run began.
class Boards
{
public:
    Boards()
    {
        wchar_t dir[MAX_PATH] = {};
        if (GetEnvironmentVariableW(L"VESKA_BOARDS", dir, MAX_PATH))
            folder_ = fs::path(L"Z:" + std::wstring(dir));
    }
    bool present() const { return !folder_.empty(); }
    std::string all(const char *com) const { return readBytes(folder_ / (std::string("board-") + com)); }
    // Everything that came after the mark.
    std::size_t mark(const char *com) const { return all(com).size(); }
    std::string since(const char *com, std::size_t mark) const
    {
        const std::string got = all(com);
        return got.size() > mark ? got.substr(mark) : std::string();
    }
    // Waits until at least n bytes have come after the mark.
    std::string waitSince(const char *com, std::size_t mark, std::size_t n, DWORD timeoutMs = 10000) const
    {
        std::string got;
        waitFor([&] { return (got = since(com, mark)).size() >= n; }, timeoutMs);
        return got;
    }

private:
    fs::path folder_;
};

struct FoundWindow
{
    DWORD pid;
    const wchar_t *cls;
    HWND hwnd = nullptr;
};

inline BOOL CALLBACK findTopLevel(HWND hwnd, LPARAM param)
{
    auto *f = reinterpret_cast<FoundWindow *>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    if (pid == f->pid && wcscmp(cls, f->cls) == 0) {
        f->hwnd = hwnd;
        return FALSE;
    }
    return TRUE;
}

// A window's whole text, asked of the window itself (GetWindowText would
// give only the caption the system keeps for a window of another process).
inline std::wstring textOf(HWND hwnd)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
        return L"<no answer>";
    std::wstring text(size_t(length) + 1, L'\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 5000,
                        &got);
    text.resize(size_t(got));
    return text;
}

inline std::wstring classOf(HWND hwnd)
{
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    return cls;
}

// A child's rectangle in its parent's client coordinates.
inline RECT placeOf(HWND child)
{
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT *>(&r), 2);
    return r;
}

inline std::vector<HWND> childrenOf(HWND parent)
{
    std::vector<HWND> all;
    EnumChildWindows(
        parent,
        [](HWND h, LPARAM p) {
            reinterpret_cast<std::vector<HWND> *>(p)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

// The running server in a program folder of its own.
class Server
{
public:
    // folder: where the program is copied; settings: the settings file's
    // bytes, or none.
    explicit Server(const fs::path &folder, const std::string *settings)
        : folder_(folder)
    {
        std::error_code ec;
        fs::remove_all(folder_, ec);
        fs::create_directories(folder_);
        fs::copy_file(fs::path(VESKA_SERVER_EXE), exe(), fs::copy_options::overwrite_existing);
        if (settings)
            writeBytes(cfg(), *settings);
    }
    ~Server()
    {
        stop();
        std::error_code ec;
        for (int i = 0; i < 20 && fs::exists(folder_); ++i) {
            fs::remove_all(folder_, ec);
            Sleep(50);
        }
    }
    fs::path exe() const { return folder_ / L"VESKA Server.exe"; }
    fs::path cfg() const { return folder_ / L"VESKA Server.cfg"; }
    const fs::path &folder() const { return folder_; }

    bool start()
    {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        std::wstring commandLine = L"\"" + exe().wstring() + L"\"";
        if (!CreateProcessW(exe().c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            folder_.c_str(), &si, &pi_))
            return false;
        WaitForInputIdle(pi_.hProcess, 10000);
        return true;
    }
    void stop()
    {
        if (!pi_.hProcess)
            return;
        if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(pi_.hProcess, 1);
            WaitForSingleObject(pi_.hProcess, 5000);
        }
        CloseHandle(pi_.hThread);
        CloseHandle(pi_.hProcess);
        pi_ = {};
    }
    bool ended(DWORD timeoutMs) const { return WaitForSingleObject(pi_.hProcess, timeoutMs) == WAIT_OBJECT_0; }

    HWND window(const wchar_t *cls, DWORD timeoutMs = 15000) const
    {
        FoundWindow f{pi_.dwProcessId, cls};
        waitFor(
            [&] {
                f.hwnd = nullptr;
                EnumWindows(findTopLevel, reinterpret_cast<LPARAM>(&f));
                return f.hwnd != nullptr;
            },
            timeoutMs);
        return f.hwnd;
    }
    HWND main(DWORD timeoutMs = 15000) const { return window(L"TForm1", timeoutMs); }
    // The main window once the splash window has handed over to it, as a
    // user first sees it.
    HWND shownMain(DWORD timeoutMs = 15000) const
    {
        HWND w = main(timeoutMs);
        waitFor([&] { return w && IsWindowVisible(w); }, timeoutMs);
        return w;
    }
    HWND splash(DWORD timeoutMs = 15000) const { return window(L"TForm2", timeoutMs); }

    // The text of the box that is open (class #32770), closed with OK; empty
    // when none came.
    std::wstring takeBox(DWORD timeoutMs = 5000) const
    {
        HWND box = window(L"#32770", timeoutMs);
        if (!box)
            return L"";
        std::wstring text;
        for (HWND c : childrenOf(box))
            if (classOf(c) == L"Static" && GetDlgCtrlID(c) == 0xFFFF)
                text = textOf(c);
        if (text.empty())
            for (HWND c : childrenOf(box))
                if (classOf(c) == L"Static" && !textOf(c).empty())
                    text = textOf(c);
        caption_ = textOf(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        waitFor([&] { return !IsWindow(box); }, 3000);
        return text;
    }
    const std::wstring &lastBoxCaption() const { return caption_; }

private:
    fs::path folder_;
    PROCESS_INFORMATION pi_{};
    mutable std::wstring caption_;
};

// A control of the main window by class and caption, or by class and its
// position in the client area.
inline HWND controlByCaption(HWND window, const wchar_t *cls, const wchar_t *caption)
{
    for (HWND c : childrenOf(window))
        if (classOf(c) == cls && textOf(c) == caption)
            return c;
    return nullptr;
}

inline HWND controlAt(HWND window, const wchar_t *cls, int left, int top)
{
    for (HWND c : childrenOf(window)) {
        const RECT r = placeOf(c);
        if (classOf(c) == cls && r.left == left && r.top == top)
            return c;
    }
    return nullptr;
}

// Device channel rows: tops in the window, the port name box at 313, the
// "on/off" box at 390.
inline constexpr int kRowTop[] = {94, 116, 137, 158, 178, 199};
inline HWND portBox(HWND main, int row) { return controlAt(main, L"ComboBox", 313, kRowTop[row - 1]); }
inline HWND onOff(HWND main, int row) { return controlAt(main, L"Button", 390, kRowTop[row - 1]); }
// Control monitor value labels, from the top.
inline constexpr int kMonitorTop[] = {260, 284, 308, 332, 356};
inline HWND monitorLabel(HWND main, int i) { return controlAt(main, L"Static", 112, kMonitorTop[i]); }
inline HWND statusLabel(HWND main) { return controlAt(main, L"Static", 28, 168); }
inline HWND rowStatus(HWND main, int row)
{
    constexpr int tops[] = {94, 115, 136, 157, 178, 199};
    return controlAt(main, L"Static", 540, tops[row - 1]);
}

// Text typed into the edit part of a drop-down box.
inline void setBoxText(HWND combo, const std::wstring &text)
{
    SendMessageW(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// A click that may open a box: posted, so the test goes on while it is open.
inline void click(HWND control) { PostMessageW(control, BM_CLICK, 0, 0); }

// A client of the server on 127.0.0.1:44044.
class Client
{
public:
    Client()
    {
        WSADATA d;
        WSAStartup(MAKEWORD(2, 2), &d);
        for (int attempt = 0; attempt < 100 && !connected_; ++attempt) {
            s_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(44044);
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            connected_ = connect(s_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
            if (!connected_) {
                closesocket(s_);
                Sleep(100);
            }
        }
    }
    ~Client()
    {
        if (connected_)
            closesocket(s_);
        WSACleanup();
    }
    bool connected() const { return connected_; }
    bool send(std::string_view bytes) { return ::send(s_, bytes.data(), int(bytes.size()), 0) == int(bytes.size()); }

private:
    SOCKET s_ = INVALID_SOCKET;
    bool connected_ = false;
};

inline fs::path tempFolder(const wchar_t *name)
{
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    return fs::path(temp) / (std::wstring(L"veska-server-") + name + L"-" + std::to_wstring(GetCurrentProcessId()));
}

} // namespace veska::wintest
