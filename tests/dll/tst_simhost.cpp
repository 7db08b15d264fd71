// simhost's refusals: each ends it with one "simhost: ..." line on standard
// error and exit code 1, before any plugin starts.
#include "tests/dll/wine_host.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace veska::test;
namespace fs = std::filesystem;

namespace {

// The content "32-bit" is a special case: it copies the shipped 32-bit DLL in place of the file
// instead of writing text.
struct Refusal
{
    const char *name;
    const char *file;      // in Plugins/, replaced or removed
    std::string content;   // empty: the file is removed
    const char *error;     // the start of the line
};

// Lays out a fresh folder with the 64-bit simhost and removes the row's file, which must exist. It
// then writes the content, copies the 32-bit DLL, or leaves the file removed. simhost runs with
// --quit-after-ms 0 and its standard error captured, and the test waits up to 180 s for it to end.
void checkRefusal(const Refusal &row)
{
    TempDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(layOutSimulatorFolder(folder.path(), {VESKA_WIN64_SIMHOST}));
    const fs::path path = folder.path() / "Plugins" / row.file;
    ASSERT_TRUE(fs::remove(path));
    if (row.content == "32-bit") {
        ASSERT_TRUE(fs::copy_file(VESKA_WIN32_DLL, path));
    } else if (!row.content.empty()) {
        ASSERT_TRUE(writeFile(path, row.content));
    }

    ChildProcess simhost;
    ASSERT_TRUE(startUnderWine(simhost, folder.path() / "simhost.exe", {"--quit-after-ms", "0"}, true));
    ASSERT_TRUE(simhost.waitForExit(180000));
    std::string errors = simhost.errors();
    // CR LF becomes LF, so counting '\n' counts lines: exactly one line, ending in a newline.
    for (std::size_t at; (at = errors.find("\r\n")) != std::string::npos;)
        errors.replace(at, 2, "\n");
    EXPECT_EQ(simhost.exitCode(), 1);
    EXPECT_EQ(simhost.output(), "");
    EXPECT_TRUE(errors.starts_with(row.error)) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_TRUE(errors.ends_with('\n')) << errors;
}

} // namespace

TEST(Simhost, Refuses)
{
    // The last row mixes lone CR, CR LF and LF line ends. The expected message shows that [dll]
    // and its name were still read, and the count of 3 against the one name is what is refused.
    const Refusal rows[] = {
        {"no plugin list", "VESKA.opl", "", "simhost: no plugin list file (*.opl) in "},
        {"no such DLL", "VESKA.dll", "", "simhost: cannot load veska.dll named by VESKA.opl: no such DLL in "},
        {"a 32-bit DLL", "VESKA.dll", "32-bit", "simhost: cannot load VESKA.dll named by VESKA.opl: Windows error 193"},
        {"no DLL named", "VESKA.opl", "[varlist]\r\n0\r\n", "simhost: VESKA.opl names no DLL under [dll]"},
        {"count no number", "VESKA.opl", "[dll]\r\nveska.dll\r\n[varlist]\r\nzwei\r\n",
         "simhost: VESKA.opl: the count after [varlist] is no number"},
        {"list cut short", "VESKA.opl", "[dll]\rveska.dll\r\n[triggers]\n3\nbus_doorfront0\r\n",
         "simhost: VESKA.opl: [triggers] announces 3 names, the file ends after 1"},
    };
    // Each row runs in its own fresh folder and process.
    for (const Refusal &row : rows) {
        SCOPED_TRACE(row.name);
        checkRefusal(row);
    }
}
