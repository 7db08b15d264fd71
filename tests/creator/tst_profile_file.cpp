/*
 * Checks the profile buffer that turns 32 slot texts into profile lines through the lamp database.
 * It covers a German template fill compared byte for byte, English lookups, and an older layout
 * fill followed by a template fill. It also covers how a profile name maps to a path inside the
 * data folder, and saving over an existing file. Each test builds its database from the standard
 * lamps, so names and variables resolve against the same records.
 */
#include "common/error.h"
#include "creator/core/profile_file.h"
#include "expected_profile.h"
#include "installation.h"

#include <gtest/gtest.h>

using namespace veska;
using namespace veska::creator;
using namespace veska::creator::testing;

namespace {

// The standard lamps are written with lampDatabase, passing 2 as its second argument, and read
// back as a line file, so every test looks names up in identical records.
LampDatabase standardDatabase() { return LampDatabase(LineFile::fromBytes(lampDatabase(standardLamps(), 2))); }

SlotTexts allSlots(const std::string &text)
{
    SlotTexts s;
    s.fill(text);
    return s;
}

// These are the slot texts behind kGermanProfile. Indexes count from zero, so s[0] is slot 1,
// s[25] is slot 26 and s[31] is slot 32.
SlotTexts germanSlots()
{
    SlotTexts s = allSlots("Frei");
    s[0] = "Blinker links";
    s[1] = "blinker RECHTS";
    s[25] = "Blinker links";   // fixed slot: written as bremse_halte
    s[30] = "Blinker links";
    s[31] = "Fix";
    return s;
}

} // namespace

TEST(ProfileFile, GermanTemplateByteForByte)
{
    ProfileBuffer buffer;
    buffer.fillTemplate(germanSlots(), standardDatabase(), Language::German);
    const std::string bytes = buffer.toBytes();
    EXPECT_EQ(bytes, profileBytes(kGermanProfile));
    // The profile's last line is empty and still followed by a break, so the bytes end in two CRLF
    // pairs.
    EXPECT_TRUE(bytes.ends_with("\r\n\r\n"));
}

TEST(ProfileFile, EnglishLooksUpEnglishNames)
{
    SlotTexts s = allSlots("free");
    s[0] = "Front door";
    s[1] = "Blinker links";   // a German name in English: two lines on, the next record
    s[2] = "head12";          // header line: two lines on, the first record
    s[27] = "Front door";
    ProfileBuffer buffer;
    buffer.fillTemplate(s, standardDatabase(), Language::English);
    EXPECT_EQ(buffer.line(5), "door_0");
    EXPECT_EQ(buffer.line(6), "Right indicator");
    EXPECT_EQ(buffer.line(7), "Left indicator");
    EXPECT_EQ(buffer.line(8), "head1");
    EXPECT_EQ(buffer.line(32), "door_0");
    EXPECT_EQ(buffer.line(36), "cockpit_light_tuerkontrolle");
}

TEST(ProfileFile, OlderLayoutLeavesNoMarkOnLaterFills)
{
    ProfileBuffer buffer;
    SlotTexts s = allSlots("Frei");
    s[25] = "Haltestellenbremse";   // the older layout looks the fixed slots up too
    buffer.fillOlderLayout(s, standardDatabase());
    EXPECT_EQ(buffer.line(4), "54");
    EXPECT_EQ(buffer.line(30), "bremse_halte");
    // As in the template fill, a slot text found in no record writes head0.
    EXPECT_EQ(buffer.line(32), "head0");
    EXPECT_EQ(buffer.line(57), "Driver_Seat_VertTransl");
    EXPECT_EQ(buffer.line(60), "[stringvarlist]");
    EXPECT_EQ(buffer.line(61), "5");
    EXPECT_EQ(buffer.line(75), "IBIS_busstop");
    // A template fill afterwards must give exactly the German profile, so every line the older
    // layout set is rewritten.
    buffer.fillTemplate(germanSlots(), standardDatabase(), Language::German);
    EXPECT_EQ(buffer.toBytes(), profileBytes(kGermanProfile));
}

// The name gets .opl appended inside the data folder, and backslashes become slashes. A name is
// refused only when its dot-dot parts climb above the folder, so "..", "a/../b" and "/abs" stay
// inside as plain text.
TEST(ProfileFile, ProfilePathStaysInDataFolder)
{
    const Folders::Text data = folderText("/d/Tesselo Files");
    const struct
    {
        std::string name;
        std::string path;   // empty: refused
    } cases[] = {
        {"Citaro", "/d/Tesselo Files/Citaro.opl"},
        {"", "/d/Tesselo Files/.opl"},
        {"sub\\x", "/d/Tesselo Files/sub/x.opl"},
        {"..", "/d/Tesselo Files/...opl"},
        {"a/../b", "/d/Tesselo Files/a/../b.opl"},
        {"/abs", "/d/Tesselo Files//abs.opl"},
        {"../x", ""},
        {"..\\..\\VESKA", ""},
        {"a/../../x", ""},
    };
    for (const auto &c : cases) {
        if (!c.path.empty()) {
            EXPECT_EQ(profilePath(data, c.name).native(), std::filesystem::path(c.path).native()) << c.name;
            continue;
        }
        try {
            profilePath(data, c.name);
            ADD_FAILURE() << c.name << ": a name leading out of the data folder must be refused";
        } catch (const Error &e) {
            // A refusal carries the same "cannot be created, access denied" message that a failed
            // save shows.
            EXPECT_NE(e.message().find("kann nicht erstellt werden. Zugriff verweigert"), std::string::npos)
                << e.message();
        }
    }
}

TEST(ProfileFile, SaveReplacesExistingFile)
{
    Installation inst;
    const auto path = inst.data / "p.opl";
    // The existing file is 4000 bytes, longer than the profile, so the read-back shows the save
    // replaces the whole file rather than writing over its start.
    write(path, std::string(4000, 'x'));
    ProfileBuffer buffer;
    buffer.fillTemplate(allSlots("Frei"), standardDatabase(), Language::German);
    buffer.save(path);
    EXPECT_EQ(read(path), buffer.toBytes());
    EXPECT_EQ(LineFile::fromBytes(read(path)).count(), 151u);   // 150 lines and the empty one after the last break
}
