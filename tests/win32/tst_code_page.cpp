// Under another ANSI code page (Wine takes it from the locale: pl_PL gives 1250),
// the plugin's texts are single bytes of that code page: a string value
// from the simulator in the data string, a designation typed in the window
// in VESKA.cfg.
#include "tests/win32/tst_window_driver.h"

using namespace veska::wintest;
using namespace veska::wintest::window;

namespace {

constexpr std::size_t kFirstDesignationLine = 18;
constexpr std::size_t kHofFileSwitchLine = 174;

Host &host()
{
    static Host h;
    return h;
}

} // namespace

VESKA_TEST(textsTakeTheBytesOfTheCodePage)
{
    if (!CHECK_EQ(GetACP(), UINT(1250)))
        return;
    Listener server;
    CHECK(server.ok());
    closeAllBoxes();
    restoreDefaultSettings();
    // With the hof file switch on, string index 0 is the stop name itself.
    setSettingsLine(kHofFileSwitchLine, "an");
    host().start();
    host().settle();
    const HWND window = pluginWindow();
    if (!CHECK(window != nullptr) || !CHECK(waitFor([&] { return server.connections() == 1; })))
        return;

    // "Zoë ł": ë and ł are 0xEB and 0xB3 in 1250 (in 1252, ł would be "?").
    const std::string ansi = "Zo\xEB \xB3";
    host().call([] {
        veska::simhost::PluginExports x;
        if (!CHECK(x.resolve(GetModuleHandleW(L"VESKA.dll")) == nullptr))
            return;
        wchar_t stop[] = L"Zo\u00eb \u0142";
        bool write = true;
        x.accessStringVariable(0, stop, &write);
    });

    // A designation typed in the window, saved.
    click(host(), byId(window, ctl::kExperimentalSwitch));
    userSetText(host(), byId(window, ctl::edit(5)), L"Zo\u00eb \u0142");
    click(host(), byCaption(window, L"Button", L"save"));
    closeBox(waitForBox());
    const std::vector<std::string> lines = settingsLines();
    CHECK(lines.size() > kFirstDesignationLine && lines[kFirstDesignationLine] == ansi);
    // It shows in the window as typed.
    CHECK_EQ(text(byId(window, ctl::edit(5))), std::wstring(L"Zo\u00eb \u0142"));

    // Closing the window sends the stop name in the display field.
    server.clear();
    PostMessageW(window, WM_CLOSE, 0, 0);
    host().settle();
    CHECK(server.waitForText("\"" + ansi + "\";ZX"));

    closeAllBoxes();
    host().finalize();
    host().settle();
    restoreDefaultSettings();
}

VESKA_TEST_MAIN()
