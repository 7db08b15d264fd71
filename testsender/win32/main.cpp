// QRW: the test sender. One window on one thread; it ends when the window closes.
#include "plugin/core/boxes.h"
#include "plugin/win32/win32_text.h"
#include "testsender/win32/client_socket.h"
#include "testsender/win32/main_window.h"

#include <windows.h>

#include <string>
#include <vector>

using namespace veska::testsender;

namespace {

constexpr wchar_t kTitle[] = L"QRW - VESKA Test Tool";
constexpr UINT kLaterBoxMessage = WM_APP + 1;

HWND boxOwner = nullptr;
HWND application = nullptr;

// Error boxes captioned with the application title. A box from a socket
// event waits until the handler that runs has ended.
class Boxes : public veska::plugin::Boxes
{
public:
    void error(const std::string &text, veska::plugin::BoxMode mode) override { show(text, MB_ICONERROR, mode); }
    void message(const std::string &text, veska::plugin::BoxMode mode) override { show(text, 0, mode); }

    static void show(const std::string &utf8, UINT icon, veska::plugin::BoxMode mode)
    {
        if (mode == veska::plugin::BoxMode::NonBlocking && application) {
            PostMessageW(application, kLaterBoxMessage, icon, reinterpret_cast<LPARAM>(new std::string(utf8)));
            return;
        }
        MessageBoxW(boxOwner, veska::plugin::win32::wideFromUtf8(utf8).c_str(), kTitle, MB_OK | icon);
    }
};

// The application's own window: hidden from view, it carries the title on
// the task bar and owns the form.
LRESULT CALLBACK applicationProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kLaterBoxMessage) {
        auto *text = reinterpret_cast<std::string *>(lParam);
        Boxes::show(*text, static_cast<UINT>(wParam), veska::plugin::BoxMode::Modal);
        delete text;
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::filesystem::path programFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return std::filesystem::path(path).parent_path();
}

char localeDecimalSeparator()
{
    wchar_t separator[4] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 4) > 0 && separator[0] < 0x80)
        return static_cast<char>(separator[0]);
    return ',';
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = applicationProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"TApplication";
    RegisterClassExW(&wc);
    application = CreateWindowExW(0, L"TApplication", kTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                  0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    static Boxes boxes;
    veska::plugin::installBoxes(&boxes);

    win32::ClientSocket socket;
    win32::TestSenderWindow window(application, socket, programFolder(), localeDecimalSeparator());
    boxOwner = window.hwnd();
    ShowWindow(application, SW_SHOWNOACTIVATE);
    window.show();

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // The dialog manager gives Tab, Space and Enter their meaning.
        if (IsDialogMessageW(window.hwnd(), &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    boxOwner = nullptr;
    return 0;
}
