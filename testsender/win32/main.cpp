// QRW: the test sender. One window on one thread; it ends when the window closes.
#include "testsender/core/sender_link.h"
#include "testsender/win32/main_window.h"
#include "win32/locale.h"
#include "win32/message_boxes.h"
#include "win32/winsock_client.h"

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace veska;

namespace {

constexpr wchar_t kTitle[] = L"QRW - VESKA Test Tool";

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

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // The application's own window: out of sight, it carries the title on
    // the task bar and owns the form.
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = L"TApplication";
    RegisterClassExW(&wc);
    HWND application = CreateWindowExW(0, L"TApplication", kTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                       GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                                       nullptr, nullptr, instance, nullptr);
    win32::installMessageBoxes(kTitle);

    testsender::SenderLink link;
    link.setDriver(std::make_unique<win32::WinsockClient>(link));
    testsender::win32::TestSenderWindow window(application, link, programFolder(), win32::decimalSeparator());
    win32::setBoxOwner(window.hwnd());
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
    win32::setBoxOwner(nullptr);
    return 0;
}
