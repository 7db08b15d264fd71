#pragma once

// QRW.exe driven from outside, as an automation tool would: copied into a
// program folder of its own and started there, its window found by class,
// its controls by class, caption and position, clicked with BM_CLICK, typed
// into, keyed; its boxes read with automation.h.
#include "common/data_string.h"
#include "tests/win32/automation.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#ifndef VESKA_TEST_QRW
#error "VESKA_TEST_QRW names the QRW.exe under test"
#endif

namespace veska::wintest::qrw {

namespace fs = std::filesystem;

inline constexpr wchar_t kTitle[] = L"QRW - VESKA Test Tool";
inline constexpr wchar_t kCaption[] = L"VESKA - Die Verbindelwerk f\u00fcr OMSI";
inline const std::string kZeroMinima = "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n10\r\n8\r\n20\r\n10\r\n10\r\n50\r\n17";
inline const std::string kDefaults = "0\r\n2\r\n5\r\n4\r\n1\r\n40\r\n6\r\n10\r\n8\r\n20\r\n10\r\n10\r\n50\r\n17";

// Client positions of the gauge fields (column 0 act., 1 min., 2 max.; rows t..z).
inline POINT gaugeField(int column, int row) { return {434 + 46 * column, 134 + 19 * row}; }
inline constexpr POINT kAddressField{590, 122};
inline constexpr POINT kIntervalField{480, 284};

// The data strings in what a listener read: each starts with "BX;".
inline std::vector<std::string> dataStrings(const std::string &bytes)
{
    std::vector<std::string> out;
    for (std::size_t at = bytes.find("BX;"); at != std::string::npos;) {
        const std::size_t next = bytes.find("BX;", at + 3);
        out.push_back(bytes.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return out;
}

inline std::wstring uniqueFolderName()
{
    static int made = 0;
    return L"qrw-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++made);
}

// QRW.exe copied into a program folder of its own and started there.
class Qrw
{
public:
    // No settings text leaves the folder without settings.cfg.
    explicit Qrw(const std::optional<std::string> &settings = kZeroMinima)
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        folder_ = fs::path(temp) / uniqueFolderName();
        fs::create_directories(folder_);
        fs::copy_file(fs::path(VESKA_TEST_QRW), folder_ / "QRW.exe");
        if (settings)
            std::ofstream(settingsPath(), std::ios::binary) << *settings;

        std::wstring command = L"\"" + (folder_ / "QRW.exe").wstring() + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder_.c_str(), &startup,
                            &process_))
            return;
        // The window shows once its settings are loaded, or once their box is closed.
        waitFor([&] {
            const auto found = topLevelWindows(L"TForm1", process_.dwProcessId);
            form_ = found.size() == 1 ? found.front() : nullptr;
            return form_ && (IsWindowVisible(form_) || !openBoxes(pid()).empty());
        }, 30000);
        thread_ = form_ ? GetWindowThreadProcessId(form_, nullptr) : 0;
        if (form_)
            marker_ = descendants(form_, [](HWND h) {
                return className(h) == L"Button" && (GetWindowLongPtrW(h, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
            }).front();
    }
    ~Qrw()
    {
        if (process_.hProcess) {
            closeAllBoxes(pid());
            if (form_)
                PostMessageW(form_, WM_CLOSE, 0, 0);
            if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0)
                TerminateProcess(process_.hProcess, 1);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    Qrw(const Qrw &) = delete;
    Qrw &operator=(const Qrw &) = delete;

    bool ok() const { return form_ != nullptr; }
    HWND form() const { return form_; }
    DWORD pid() const { return process_.dwProcessId; }
    DWORD thread() const { return thread_; }
    fs::path settingsPath() const { return folder_ / "settings.cfg"; }
    bool ended(DWORD waitMs = 0) const { return WaitForSingleObject(process_.hProcess, waitMs) == WAIT_OBJECT_0; }

    HWND button(const std::wstring &caption) const { return byCaption(form_, L"Button", caption); }
    // The control of a class whose client rectangle starts at `at`.
    HWND at(const std::wstring &cls, POINT at) const
    {
        const auto found = descendants(form_, [&](HWND h) {
            const RECT r = placeIn(form_, h);
            return className(h) == cls && r.left == at.x && r.top == at.y;
        });
        return found.size() == 1 ? found.front() : nullptr;
    }
    HWND field(POINT p) const { return at(L"Edit", p); }
    HWND lamp(int channel) const { return byCaption(form_, L"Button", lampCaption(channel)); }

    // Returns once QRW has handled every message posted to it so far: a
    // frame's pushed state, posted last, has changed (a sent message would
    // overtake the posted ones).
    void settle()
    {
        pushed_ = !pushed_;
        PostMessageW(marker_, BM_SETSTATE, pushed_, 0);
        waitFor([&] { return ((SendMessageW(marker_, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0) == pushed_; }, 20000);
    }
    // A click, posted, so that a box it opens holds up nothing.
    void click(HWND control)
    {
        PostMessageW(control, BM_CLICK, 0, 0);
        settle();
    }
    void press(const std::wstring &caption) { click(button(caption)); }
    // A whole new text, as typed.
    void type(HWND field, const std::wstring &text) const
    {
        SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // As the user's click on its title bar: the window becomes the active one.
    void activate()
    {
        SetForegroundWindow(form_);
        settle();
    }
    HWND focus() const
    {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(thread_, &info) ? info.hwndFocus : nullptr;
    }
    // A key pressed and released on the focused control of the active window.
    // (Without a window manager, Wine hands the activation to the desktop
    // now and then as another program's window goes; the user would click
    // the title bar again.)
    void key(WORD vk)
    {
        if (GetForegroundWindow() != form_)
            activate();
        HWND target = focus() ? focus() : form_;
        const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
        PostMessageW(target, WM_KEYDOWN, vk, 1 | scan);
        PostMessageW(target, WM_KEYUP, vk, 1 | scan | static_cast<LPARAM>(0xC0000000u));
        settle();
    }

    static std::wstring lampCaption(int channel)
    {
        std::wstring caption = L"(" + std::to_wstring(22 + channel) + L")    ";
        return caption + wchar_t(lightLetter(channel));
    }

private:
    fs::path folder_;
    PROCESS_INFORMATION process_{};
    HWND form_ = nullptr;
    DWORD thread_ = 0;
    HWND marker_ = nullptr;
    bool pushed_ = false;
};

} // namespace veska::wintest::qrw
