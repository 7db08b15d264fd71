#include "common/error.h"
#include "creator/core/profile_loading.h"
#include "installation.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace veska;
using namespace veska::creator;
using namespace veska::creator::testing;
namespace fs = std::filesystem;

TEST(ProfileLoading, ListFolderEntries)
{
    Installation inst;
    for (const char *name : {"a.opl", "b.OPL", ".hidden.opl", "c.txt", "a.opl.bak"})
        write(inst.data / name, "x");
    // A folder whose name matches the mask shows what the flags do. With folders set, the folder
    // and the files are listed; with files only, just the files; with neither, nothing. The .txt
    // and .bak names never match.
    fs::create_directories(inst.data / "dir.opl");
    const struct
    {
        bool folders, files;
        std::vector<fs::path> entries;
    } cases[] = {
        {true, true, {".hidden.opl", "a.opl", "b.OPL", "dir.opl"}},
        {false, true, {".hidden.opl", "a.opl", "b.OPL"}},
        {true, false, {".hidden.opl", "a.opl", "b.OPL", "dir.opl"}},
        {false, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "folders " << c.folders << ", files " << c.files);
        // The listing order is not fixed, so the result is sorted before comparing.
        std::vector<fs::path> got = ListFolderEntries(inst.data, "*.opl", c.folders, c.files, false);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.entries);
        // The separator is added when missing.
        const std::vector<fs::path> withPath = ListFolderEntries(inst.data, "a.opl", c.folders, c.files, true);
        // With the last argument true, each entry carries the folder text before it. This is
        // checked only where the flags list anything.
        if (!c.entries.empty())
            EXPECT_EQ(withPath, std::vector<fs::path>{fs::path(folderText(inst.data) + fs::path("a.opl").native())});
    }
    // A missing folder gives an empty list rather than an error.
    EXPECT_TRUE(ListFolderEntries(inst.data / "missing", "*.opl", true, true, false).empty());
}

// Masks ignore case. * matches any run, dots included, or nothing; ? matches exactly one
// character. The whole name must match, so a.opl.bak fails *.opl.
TEST(ProfileLoading, MaskMatches)
{
    const struct
    {
        const char *name, *mask;
        bool match;
    } cases[] = {
        {"a.opl", "*.opl", true},   {"A.OPL", "*.opl", true},   {".opl", "*.opl", true},
        {"a.opl.bak", "*.opl", false}, {"a.op", "*.opl", false}, {"x.y.opl", "*.opl", true},
        {"ab.opl", "a?.opl", true}, {"a.opl", "a?.opl", false}, {"abc", "*b*", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(maskMatches(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST(ProfileLoading, SlotFillLooksUpLines5To36)
{
    const LampDatabase db(LineFile::fromBytes(lampDatabase(standardLamps(), 2)));
    Lines lines(37, "lm_unknown");
    lines[5] = "lm_blinker_l";    // slot 1
    lines[30] = "bremse_halte";   // fixed slot 26 takes the name too
    lines[36] = "DOOR_0";         // slot 32
    Installation inst;
    const auto path = inst.data / "p.opl";
    write(path, crlfLines(lines));
    SlotFill german = lampSlotFill(path, db, Language::German);
    EXPECT_EQ(german.lamps[0], "Blinker links");
    EXPECT_EQ(german.lamps[1], "");
    EXPECT_EQ(german.lamps[25], "Haltestellenbremse");
    EXPECT_EQ(german.lamps[31], "T\xfcr vorne");
    // The fill keeps the file's lines as they were read, their case included.
    EXPECT_EQ(german.file.line(36), "DOOR_0");
    // The variable match ignores case in English too: DOOR_0 finds the front door record.
    EXPECT_EQ(lampSlotFill(path, db, Language::English).lamps[31], "Front door");
    // A short file: the missing lines read empty, and the empty text finds
    // the first blank record, whose German line -1 is the last variable.
    write(path, crlfLines({"[dll]", "veska.dll", "", "[varlist]", "55", "lm_blinker_r"}));
    german = lampSlotFill(path, db, Language::German);
    EXPECT_EQ(german.lamps[0], "Blinker rechts");
    EXPECT_EQ(german.lamps[1], "door_0");
    EXPECT_EQ(german.lamps[31], "door_0");
}

TEST(ProfileLoading, SlotFillOfUnreadableFileFails)
{
    Installation inst;
    // A default database: the fill fails on opening the file, before any lookup.
    const LampDatabase db;
    const auto path = inst.data / "gone.opl";
    try {
        lampSlotFill(path, db, Language::German);
        FAIL() << "a missing profile must fail";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().starts_with("Datei " + displayPath(path) + " kann nicht geöffnet werden.")) << e.message();
    }
}
