// Saves under Wine as on Windows: a write-protected VESKA.cfg refused with
// the plugin's box and left as it was, attributes kept, a link saved through
// to its target, and the leftovers of a killed save gone at the next save.
#include "common/line_file.h"
#include "tests/win32/tst_window_driver.h"

#include <chrono>
#include <cstdio>
#include <optional>

using namespace veska::wintest;
using namespace veska::wintest::window;
namespace fs = std::filesystem;

namespace {

// The flag that turns this program into the saving child in main; the test builds the child's
// command line from it.
constexpr char kKeepSaving[] = "--keep-saving";

// A function-local static, so every test here drives the same Host, built on first use.
Host &host()
{
    static Host h;
    return h;
}

// Returns the sorted names in folder that begin with start; an error opening the folder leaves the
// list empty instead of throwing.
std::vector<std::wstring> namesIn(const fs::path &folder, const std::wstring &start)
{
    std::vector<std::wstring> out;
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(folder, ec)) {
        const std::wstring n = e.path().filename().wstring();
        // rfind from position 0 matches only at the very start, so this is a prefix test.
        if (n.rfind(start, 0) == 0)
            out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Binary mode writes the bytes without newline translation; the temporary stream closes the file
// at the end of the statement.
void writeAll(const fs::path &p, const std::string &bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Sets the file's last write an hour back.
void age(const fs::path &p)
{
    HANDLE h = CreateFileW(p.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
    // FILETIME counts 100 ns steps, so 36000000000 steps are 3600 seconds, one hour.
    t.QuadPart -= 36000000000ull;
    const FILETIME then{t.LowPart, t.HighPart};
    // Only the last-write time changes; the null arguments leave creation and last-access times
    // alone.
    SetFileTime(h, nullptr, nullptr, &then);
    CloseHandle(h);
}

} // namespace

VESKA_TEST(readOnlySettingsFileFailsInItsBoxAndStaysAsItWas)
{
    Listener server;
    CHECK(server.ok());
    closeAllBoxes();
    restoreDefaultSettings();
    // The bytes before the test, compared once the host has finalized, to show the refused save
    // changed nothing.
    const std::string before = readFile(settingsFile());
    CHECK(SetFileAttributesW(settingsFile().c_str(), FILE_ATTRIBUTE_READONLY));
    host().start();
    host().settle();
    const HWND window = pluginWindow();
    if (CHECK(window != nullptr)) {
        click(host(), byId(window, ctl::kExperimentalSwitch));
        click(host(), byCaption(window, L"Button", L"save"));
        const Box box = waitForBox();
        CHECK_EQ(box.caption, std::wstring(L"VESKA"));
        std::wstring path = settingsFile().wstring();
        // The box shows the path with backslashes, so any forward slashes are turned into them
        // before the texts are compared.
        std::replace(path.begin(), path.end(), L'/', L'\\');
        CHECK_EQ(box.text, L"Datei \"" + path + L"\" kann nicht erstellt werden. Zugriff verweigert.");
        CHECK(box.errorIcon);
        closeBox(box);
        // No "saved" box after it.
        host().settle();
        CHECK(openBoxes().empty());
    }
    closeAllBoxes();
    host().finalize();
    host().settle();
    CHECK_EQ(readFile(settingsFile()), before);
    CHECK(GetFileAttributesW(settingsFile().c_str()) & FILE_ATTRIBUTE_READONLY);
    // A refused save must leave no temporary file beside the settings.
    CHECK(namesIn(pluginsFolder(), L"VESKA.cfg.").empty());
    // Read-only is taken off again so restoreDefaultSettings and later tests can write the file.
    SetFileAttributesW(settingsFile().c_str(), FILE_ATTRIBUTE_NORMAL);
    restoreDefaultSettings();
}

VESKA_TEST(aSaveKeepsTheAttributes)
{
    const fs::path file = fs::path(simulatorFolder()) / L"attributes.cfg";
    const DWORD cases[] = {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
                           FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_NORMAL};
    for (DWORD attributes : cases) {
        Row row("attributes " + std::to_string(attributes));
        // Reset first, so writeAll can overwrite a file the previous row left hidden or system.
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        writeAll(file, "old");
        CHECK(SetFileAttributesW(file.c_str(), attributes));
        // The attributes read back, not the ones asked for, are what the save must keep.
        const DWORD set = GetFileAttributesW(file.c_str());
        veska::saveFileAtomically(file, "new");
        CHECK_EQ(readFile(file), std::string("new"));
        CHECK_EQ(GetFileAttributesW(file.c_str()), set);
    }
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    // Read-only refuses, with the code a direct write gets on Windows.
    CHECK(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    int code = 0;
    CHECK(!veska::writeFileAtomically(file, "newer", &code));
    // 5 is ERROR_ACCESS_DENIED.
    CHECK_EQ(code, 5);
    CHECK_EQ(readFile(file), std::string("new"));
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The link and its target outside are laid out by the test's set-up on the
// Linux side (Wine cannot make a link itself).
VESKA_TEST(aLinkIsSavedThroughToItsTarget)
{
    const fs::path folder(VESKA_TEST_LINK_FOLDER);
    const fs::path link = folder / L"VESKA.cfg";
    const fs::path target = folder / L"outside" / L"VESKA.cfg";
    CHECK_EQ(readFile(target), std::string("old"));
    veska::LineFile file;
    file.load(link);
    file.setLine(0, "new");
    file.save(link);
    CHECK_EQ(readFile(target), std::string("new"));
    CHECK_EQ(readFile(link), std::string("new"));
    // Neither the link's folder nor the target's folder may hold a temporary file after the save.
    CHECK(namesIn(folder, L"VESKA.cfg.").empty());
    CHECK(namesIn(folder / L"outside", L"VESKA.cfg.").empty());
}

VESKA_TEST(theLeftoverOfAKilledSaveGoesAtTheNextSave)
{
    const fs::path folder = fs::path(simulatorFolder()) / L"killed";
    fs::create_directories(folder);
    const fs::path file = folder / L"VESKA.cfg";
    writeAll(file, "old");
    // A child saving a large text again and again, killed when it is inside a save.
    std::wstring commandLine = L"\"" + programPath() + L"\" " + std::wstring(std::begin(kKeepSaving), std::end(kKeepSaving) - 1)
                               + L" \"" + file.wstring() + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CHECK(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)))
        return;
    std::error_code ec;
    // Polls for up to 20000 ms until a temporary file passes 1u << 20 = 1048576 bytes, so the
    // child is partway through writing its 32 MiB text.
    const bool caught = waitFor([&] {
        for (const std::wstring &n : namesIn(folder, L"VESKA.cfg."))
            if (fs::file_size(folder / n, ec) > (1u << 20))
                return true;
        return false;
    }, 20000);
    // Waiting for the child to end makes sure it no longer writes to the temporary file the test
    // then inspects.
    TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    CHECK(caught);
    const std::vector<std::wstring> left = namesIn(folder, L"VESKA.cfg.");
    CHECK(!left.empty());
    for (const std::wstring &n : left) {
        // Each leftover has the same length as the example name, 22 characters.
        CHECK_EQ(n.size(), std::wstring(L"VESKA.cfg.12345678.tmp").size());
        // Aged an hour back before the next save, which must then remove them.
        age(folder / n);
    }
    veska::saveFileAtomically(file, "new");
    CHECK_EQ(readFile(file), std::string("new"));
    CHECK(namesIn(folder, L"VESKA.cfg.").empty());
}

int main(int argc, char **argv)
{
    // Child mode: run with the flag and a path, the program writes 32 << 20 = 33554432 bytes again
    // and again until it is killed.
    if (argc == 3 && std::string_view(argv[1]) == kKeepSaving) {
        const std::string big(32 << 20, 'x');
        const fs::path file = fs::u8path(argv[2]);
        for (;;)
            veska::writeFileAtomically(file, big);
    }
    // Without the child flag, the tests run as usual.
    return ::veska::wintest::main(argc, argv);
}
