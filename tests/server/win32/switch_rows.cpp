// Ticks "on/off" boxes of the running VESKA Server's main window, as a user
// would, once the window shows: switch_rows.exe 6 [1 2 ...]. Exits 0 when
// every named row reads "connect", 1 otherwise.
#include "tests/server/win32/server_driver.h"

#include <cstdlib>

using namespace veska::wintest;

int main(int argc, char **argv)
{
    // The server's window: the plugin's window has the same class.
    HWND main = nullptr;
    waitFor(
        [&] {
            for (HWND w = FindWindowW(L"TForm1", nullptr); w; w = FindWindowExW(nullptr, w, L"TForm1", nullptr))
                if (IsWindowVisible(w) && textOf(w) == kMainCaption && controlByCaption(w, L"Button", L"on/off"))
                    main = w;
            return main != nullptr;
        },
        30000);
    if (!main) {
        std::printf("switch_rows: no visible server window\n");
        return 1;
    }
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        const int row = std::atoi(argv[i]);
        if (row < 1 || row > 6)
            return 2;
        setChecked(onOff(main, row), true);
        if (!waitFor([&] { return textOf(rowStatus(main, row)) == L"connect"; }, 5000)) {
            std::printf("switch_rows: row %d did not switch on\n", row);
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
