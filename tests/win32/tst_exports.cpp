// The plugin DLL through its six exports, in this process: what the caller
// hands over comes back untouched (but the one write flag), calls around the
// plugin's life do no harm, and the DLL can be unloaded after PluginFinalize
// and loaded again. The data strings are checked from the Linux side
// (tests/dll/tst_dll_exports.cpp).
#include "simhost/demo_drive.h"
#include "simhost/plugin_exports.h"
#include "simhost/plugin_list.h"
#include "tests/win32/harness.h"

#include <cstring>

using namespace veska::wintest;
using veska::simhost::PluginExports;

namespace {

constexpr std::size_t kHofFileSwitchLine = 174;
constexpr std::size_t kAutoConnectLine = 177;

// One reference to the simulator folder's VESKA.dll, resolved.
struct Plugin
{
    HMODULE module = LoadLibraryW(pluginDll().c_str());
    PluginExports x;

    Plugin()
    {
        if (CHECK(module != nullptr)) {
            const char *missing = x.resolve(module);
            CHECK_EQ(std::string(missing ? missing : ""), std::string());
        }
    }
    ~Plugin()
    {
        if (module)
            FreeLibrary(module);
    }
    bool ok() const { return module && x.accessTrigger; }
};

// One frame as simhost delivers it: every listed variable in list order.
void deliverFrame(const PluginExports &x, double seconds)
{
    static const veska::simhost::PluginList list =
        veska::simhost::readPluginList(std::filesystem::path(pluginsFolder() + L"VESKA.opl"));
    veska::simhost::DemoDrive drive;
    drive.setTime(seconds);
    for (std::size_t i = 0; i < list.variables.size(); ++i) {
        float value = drive.floatValue(list.variables[i], int(i));
        bool write = false;
        x.accessVariable(static_cast<unsigned short>(i), &value, &write);
    }
    for (std::size_t i = 0; i < list.stringVariables.size(); ++i) {
        const std::u16string_view text = drive.stringValue(list.stringVariables[i]);
        std::wstring value(text.begin(), text.end());
        bool write = true;
        x.accessStringVariable(static_cast<unsigned short>(i), value.data(), &write);
    }
    float system = 0;
    bool write = false;
    x.accessSystemVariable(0, &system, &write);
    bool active = true;
    x.accessTrigger(0, &active);
}

// The plugin's windows live on this thread: let them take their messages.
void pumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// No server in these tests: the plugin must not try to connect.
void noAutoConnect() { setSettingsLine(kAutoConnectLine, "aus"); }

} // namespace

VESKA_TEST(accessLeavesTheCallersArguments)
{
    struct
    {
        const char *hofFileSwitch;
        bool clearsAtIndex0;
    } rows[] = {{"an", true}, {"aus", false}};
    noAutoConnect();
    for (const auto &row : rows) {
        Row label(std::string("hof file switch ") + row.hofFileSwitch);
        setSettingsLine(kHofFileSwitchLine, row.hofFileSwitch);
        Plugin plugin;
        if (!plugin.ok())
            return;
        const PluginExports &x = plugin.x;
        x.start(nullptr);
        for (int frame = 0; frame < 3; ++frame) {
            for (unsigned short i = 0; i < 60; ++i) {
                const float given = float(i) * 1.5f;
                float value = given;
                bool write = frame % 2 == 0;
                x.accessVariable(i, &value, &write);
                CHECK_EQ(value, given);
                CHECK_EQ(write, frame % 2 == 0);
            }
            // A text beyond the code page, a pair of surrogates included.
            const std::wstring given = L"Gro\u00dfer Stern \u20ac \U0001F68C";
            for (unsigned short i = 0; i < 8; ++i) {
                std::wstring value = given;
                bool write = true;
                x.accessStringVariable(i, value.data(), &write);
                CHECK_EQ(value, given);
                CHECK_EQ(write, !(i == 0 && row.clearsAtIndex0));
            }
            for (unsigned short i = 0; i < 4; ++i) {
                float value = 7.25f;
                bool write = true;
                x.accessSystemVariable(i, &value, &write);
                CHECK_EQ(value, 7.25f);
                CHECK_EQ(write, true);
                bool active = i % 2 == 0;
                x.accessTrigger(i, &active);
                CHECK_EQ(active, i % 2 == 0);
            }
            pumpMessages();
        }
        x.finalize();
    }
}

VESKA_TEST(callsOutsideTheLifeOfThePluginDoNothing)
{
    noAutoConnect();
    Plugin plugin;
    if (!plugin.ok())
        return;
    const PluginExports &x = plugin.x;
    auto deliverEverything = [&] {
        float value = 1;
        bool write = true;
        x.accessVariable(0, &value, &write);
        x.accessVariable(50, &value, &write);
        wchar_t text[] = L"Rathausbogen";
        x.accessStringVariable(0, text, &write);
        x.accessSystemVariable(0, &value, &write);
        x.accessTrigger(0, &write);
        CHECK_EQ(value, 1.0f);
        CHECK_EQ(std::wstring(text), std::wstring(L"Rathausbogen"));
    };
    deliverEverything();
    x.finalize();   // without a start
    x.start(nullptr);
    deliverFrame(x, 0);
    pumpMessages();
    x.finalize();
    deliverEverything();
    x.finalize();   // a second time
    pumpMessages();
}

VESKA_TEST(nullArgumentsDoNoHarm)
{
    noAutoConnect();
    Plugin plugin;
    if (!plugin.ok())
        return;
    const PluginExports &x = plugin.x;
    x.start(nullptr);
    x.accessVariable(3, nullptr, nullptr);
    bool write = true;
    x.accessStringVariable(1, nullptr, &write);
    CHECK_EQ(write, true);
    x.accessSystemVariable(0, nullptr, nullptr);
    x.accessTrigger(0, nullptr);
    deliverFrame(x, 1);
    pumpMessages();
    x.finalize();
}

// The simulator unloads its plugins; a DLL must leave nothing behind that
// points into it (a thread, a window class) when it comes back.
VESKA_TEST(unloadsAfterFinalizeAndLoadsAgain)
{
    noAutoConnect();
    for (int round = 0; round < 2; ++round) {
        Row label("load " + std::to_string(round + 1));
        {
            Plugin plugin;
            if (!plugin.ok())
                return;
            plugin.x.start(nullptr);
            for (int frame = 0; frame < 5; ++frame) {
                deliverFrame(plugin.x, frame / 60.0);
                pumpMessages();
                Sleep(5);
            }
            plugin.x.finalize();
            pumpMessages();
        }
        CHECK(GetModuleHandleW(L"VESKA.dll") == nullptr);
        // Time for anything left running in the unloaded code to show itself.
        Sleep(200);
        pumpMessages();
    }
}

VESKA_TEST_MAIN()
