// The whole road under Wine: simhost drives the plugin's 64-bit twin in a
// copy of the default installation, the plugin sends to the real "VESKA
// Server.exe", and the server writes to three boards, pseudo-terminals
// linked as COM3 (row 1, lamps), COM4 (row 2, gauges) and COM8 (row 6, both).
#include "tests/server/win32/server_driver.h"

#include <string>
#include <vector>

#ifndef VESKA_DATA_OMSI
#error "VESKA_DATA_OMSI, VESKA_TWIN_DLL and VESKA_SIMHOST name the simulator's pieces"
#endif

using namespace veska::wintest;

namespace {

constexpr DWORD kDriveMs = 6000;
const std::string kInit = "A0B0C0D0E0F0G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f0";
// The plugin's teardown: all lights off, every gauge at data/OMSI's servo minimum.
const std::string kTeardownGauges = "u10v10w10x10y10z10t10";
const std::string kSettings = "\r\n\r\n\r\nCOM4\r\nCOM3\r\n\r\n\r\n\r\nCOM8\r\n\r\n1000\r\n1000\r\n1000\r\n1000\r\n1000";

char letter(int k) { return k < 26 ? char('A' + k) : char('a' + k - 26); }

struct Record
{
    std::vector<int> lamps, gauges;
};

// Every whole record of 32 lamps and 7 gauges in the board's bytes.
std::vector<Record> records(const std::string &s)
{
    std::vector<Record> all;
    for (std::size_t at = s.find('A'); at != std::string::npos; at = s.find('A', at + 1)) {
        Record r;
        std::size_t i = at;
        bool ok = true;
        const auto number = [&](char expected, std::vector<int> &into) {
            if (i >= s.size() || s[i] != expected || i + 1 >= s.size() || !isdigit(static_cast<unsigned char>(s[i + 1])))
                return false;
            ++i;
            int v = 0;
            while (i < s.size() && isdigit(static_cast<unsigned char>(s[i])))
                v = v * 10 + (s[i++] - '0');
            into.push_back(v);
            return true;
        };
        for (int k = 0; k < 32 && ok; ++k)
            ok = number(letter(k), r.lamps);
        for (char g : std::string("uvwxyzt"))
            ok = ok && number(g, r.gauges);
        if (ok)
            all.push_back(r);
    }
    return all;
}

} // namespace

VESKA_TEST(boardsFollowTheDemoDrive)
{
    Boards boards;
    CHECK(boards.present());
    Server server(tempFolder(L"e2e"), &kSettings);
    CHECK(server.start());
    HWND main = server.shownMain();
    for (int row : {1, 2, 6})
        CHECK(setChecked(onOff(main, row), true));
    CHECK(boards.waitSince("com8", 0, 72).size() == 72);

    // A simulator folder: the default installation, the twin, simhost.
    const fs::path simulator = tempFolder(L"simulator");
    std::error_code ec;
    fs::remove_all(simulator, ec);
    fs::copy(fs::path(VESKA_DATA_OMSI), simulator, fs::copy_options::recursive, ec);
    CHECK(!ec);
    fs::copy_file(fs::path(VESKA_TWIN_DLL), simulator / L"Plugins" / L"VESKA.dll", fs::copy_options::overwrite_existing, ec);
    fs::copy_file(fs::path(VESKA_SIMHOST), simulator / L"simhost.exe", fs::copy_options::overwrite_existing, ec);
    CHECK(!ec);
    const std::size_t m3 = boards.mark("com3"), m4 = boards.mark("com4"), m8 = boards.mark("com8");

    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const fs::path simhost = simulator / L"simhost.exe";
    std::wstring commandLine = L"\"" + simhost.wstring() + L"\" --quit-after-ms " + std::to_wstring(kDriveMs);
    CHECK(CreateProcessW(simhost.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         simulator.c_str(), &si, &pi));
    CHECK(waitFor([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 120000));
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CHECK_EQ(code, DWORD(0));
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);

    // The teardown string is the last that reaches each board.
    CHECK(waitFor([&] { return boards.since("com8", m8).ends_with(kInit + kTeardownGauges); }, 20000));
    CHECK(waitFor([&] { return boards.since("com3", m3).ends_with(kInit); }, 5000));
    CHECK(waitFor([&] { return boards.since("com4", m4).ends_with(kTeardownGauges); }, 5000));

    // The drive starts at a stop (doors open, brake on, oil pressure 1.5)
    // and then moves (doors shut, oil pressure 4, some speed).
    const std::vector<Record> all = records(boards.since("com8", m8));
    CHECK(all.size() > 10);
    bool sawStop = false, sawDriving = false;
    int mixed = 0;
    for (std::size_t n = 0; n + 1 < all.size(); ++n) {
        const Record &r = all[n];
        for (int g : r.gauges)
            CHECK(g >= 10 && g <= 170);
        const bool doors = r.lamps[25] == 1 && r.lamps[27] == 1 && r.lamps[28] == 1 && r.lamps[29] == 1;
        const bool shut = r.lamps[25] == 0 && r.lamps[27] == 0 && r.lamps[28] == 0 && r.lamps[29] == 0;
        // Channel 31: the collective light of brake, doors and door lamp.
        if (!(doors && r.lamps[31] == 5) && !(shut && r.lamps[31] == 0)) {
            // A run may catch the one frame where the drive leaves the stop
            // half delivered; only that.
            ++mixed;
            continue;
        }
        sawStop = sawStop || (doors && r.gauges[2] == 58 && r.gauges[4] == 10);
        sawDriving = sawDriving || (shut && r.gauges[2] == 138 && r.gauges[4] > 10);
    }
    CHECK(mixed <= 2);
    CHECK(sawStop);
    CHECK(sawDriving);
    fs::remove_all(simulator, ec);
}

int main(int argc, char **argv) { return veska::wintest::runAll(argc, argv); }
