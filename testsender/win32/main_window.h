/*
 * Declares the Win32 window that serves as the core's TestSenderView. The core reads and writes
 * control text and check states by integer control ID through the overridden methods, and also
 * asks it to set timers and show errors. The window owns the core through core_, along with its
 * fonts, background brush and the child controls it builds. Copying is deleted.
 */
#pragma once

#include "testsender/core/test_sender.h"

#include <windows.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace veska::testsender::win32 {

// The test sender's one window (class TForm1): places the controls with
// their geometry, routes clicks, keys and timer ticks to the core.
class TestSenderWindow : public TestSenderView
{
public:
    // Size of the client area in pixels, not counting the window frame.
    static constexpr int kClientWidth = 765;
    static constexpr int kClientHeight = 364;

    TestSenderWindow(HWND owner, SenderSocket &socket, const std::filesystem::path &programFolder,
                     char decimalSeparator);
    ~TestSenderWindow() override;
    // The object holds the window handle, GDI fonts, a brush and a uniquely owned core, so a copy
    // would share all of them; copying is forbidden.
    TestSenderWindow(const TestSenderWindow &) = delete;
    TestSenderWindow &operator=(const TestSenderWindow &) = delete;

    HWND hwnd() const { return window_; }
    // Loads the settings, then shows the window centred on the screen.
    void show();

    std::string text(int id) const override;
    void setText(int id, std::string_view ansi) override;
    bool isChecked(int id) const override;
    void setChecked(int id, bool on) override;
    void setTimer(Timer timer, unsigned intervalMs) override;
    void showError(const std::string &utf8) override;

private:
    // Static because Win32 calls a window procedure as a plain function with no object; handle is
    // the member that does the per-instance work.
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void onCommand(int id, int code);
    void build();
    HWND label(const wchar_t *text, int x, int y, int w, int h, DWORD align = SS_LEFT, HFONT font = nullptr);
    void frame(int x, int y, int w, int h);
    void separator(int x, int y, int w);
    HWND control(int id, const wchar_t *windowClass, const std::wstring &text, DWORD style, DWORD exStyle, int x,
                 int y, int w, int h);
    HWND edit(int id, int x, int y, int w);
    HWND button(int id, const wchar_t *text, int x, int y, int w, int h);

    HWND window_ = nullptr;
    HWND lastFocus_ = nullptr;
    // Three GDI fonts for normal, small and title text, passed to the controls as they are
    // created.
    HFONT font_ = nullptr;
    HFONT smallFont_ = nullptr;
    HFONT titleFont_ = nullptr;
    HBRUSH background_ = nullptr;
    // Child control windows, keyed by the control ID the core uses in text, setText, isChecked and
    // setChecked.
    std::map<int, HWND> controls_;
    std::unique_ptr<TestSender> core_;
};

} // namespace veska::testsender::win32
