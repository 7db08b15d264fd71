// VESKA Server: the splash window first, then the main window, which loads
// the settings and listens before any window shows; one message loop.
#include "server/core/server_core.h"
#include "server/win32/main_window.h"
#include "server/win32/splash_window.h"
#include "win32/message_boxes.h"
#include "win32/text.h"

#include <windows.h>

#include <commctrl.h>
#include <filesystem>
#include <string>

namespace {

// The folder of the program's own file.
std::filesystem::path programFolder()
{
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), DWORD(path.size())));
    return std::filesystem::path(path).parent_path();
}

void quit() { PostQuitMessage(0); }

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    using namespace veska::server;
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    // The application's title captions every box.
    veska::win32::installMessageBoxes(veska::win32::wideFromUtf8(ServerCore::kTitle));

    {
        SplashWindow *splashRef = nullptr;
        static SplashWindow **splashSlot = &splashRef;
        // Closing the main window closes the splash window, which ends the program.
        MainWindow main(programFolder(), [] {
            if (*splashSlot)
                PostMessageW((*splashSlot)->hwnd(), WM_CLOSE, 0, 0);
        });
        SplashWindow splash(main.hwnd(), quit);
        splashRef = &splash;
        veska::win32::setBoxOwner(main.hwnd());
        ShowWindow(splash.hwnd(), SW_SHOW);
        UpdateWindow(splash.hwnd());

        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            // The main window's Tab order and Space and Enter on its buttons.
            if (IsDialogMessageW(main.hwnd(), &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        splashRef = nullptr;
    }
    veska::win32::closeOpenBoxes();
    return 0;
}
