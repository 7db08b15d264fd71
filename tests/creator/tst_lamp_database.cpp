/*
 * Checks LampDatabase, which maps a lamp's German or English name to its variable and back over
 * the lines of a LineFile. The fixture builds the bytes with lampDatabase, and each record gives
 * the English name, the German name and the variable in that order. The expectations pin down one
 * search over every line, byte-wise case folding, the fallback on a miss, where name lists stop,
 * and that a failed load keeps what was loaded.
 */
#include "common/error.h"
#include "creator/core/lamp_database.h"
#include "installation.h"

#include <gtest/gtest.h>

using namespace veska;
using namespace veska::creator;
using namespace veska::creator::testing;

namespace {

// Short aliases keep each case row on one line.
constexpr Language De = Language::German;
constexpr Language En = Language::English;

// Records chosen for the line match's corners: capitals with an umlaut,
// a name used in both languages, a variable shared by two records, an
// empty German name, and variables equal to header lines 0 and 1.
LampDatabase fixture()
{
    return LampDatabase(LineFile::fromBytes(lampDatabase({
        {"Left indicator", "Blinker links", "lm_blinker_l"},
        {"ABS", "ABS", "lm_abs"},
        {"Oil", "\xd6LDRUCK", "lm_oel"},
        {"Door A", "T\xfcr A", "door_x"},
        {"Door B", "T\xfcr B", "door_x"},
        {"Sander", "", "lm_sand"},
        {"Heater", "Heizung", "head0"},
        {"Cooler", "K\xfchler", "head1"},
    })));
}

// One case row: a label printed on failure, the text searched, the language, and the expected
// variable or name.
struct Lookup
{
    const char *what;
    std::string text;
    Language language;
    std::string result;
};

} // namespace

TEST(LampDatabase, VariableLookup)
{
    const Lookup cases[] = {
        {"german", "Blinker links", De, "lm_blinker_l"},
        {"english", "Left indicator", En, "lm_blinker_l"},
        {"small letters", "left INDICATOR", En, "lm_blinker_l"},
        {"umlaut case", "\xf6ldruck", De, "lm_oel"},
        // The English line of "ABS" matches first: German gets the German name.
        {"same name german", "ABS", De, "ABS"},
        {"same name english", "ABS", En, "lm_abs"},
        {"no match german", "Frei", De, "head0"},
        {"no match english", "free", En, "head1"},
        {"blanks count", "Blinker links ", De, "head0"},
    };
    const LampDatabase db = fixture();
    for (const Lookup &c : cases)
        EXPECT_EQ(db.variableOf(c.text, c.language), c.result) << c.what;
}

TEST(LampDatabase, NameLookup)
{
    const Lookup cases[] = {
        {"german", "lm_blinker_l", De, "Blinker links"},
        {"english", "LM_BLINKER_L", En, "Left indicator"},
        {"shared variable", "door_x", De, "T\xfcr A"},
        {"unknown", "lm_none", De, ""},
        {"line 0 german", "head0", De, ""},
        {"line 0 english", "head0", En, ""},
        {"line 1 german", "head1", De, "head0"},
        {"line 1 english", "head1", En, ""},
    };
    const LampDatabase db = fixture();
    for (const Lookup &c : cases)
        EXPECT_EQ(db.nameOf(c.text, c.language), c.result) << c.what;
}

// Folding covers bytes above 127 as well as ASCII, but only one byte to one byte and only over
// equal lengths.
TEST(LampDatabase, CaseFoldCoversTheCodePage)
{
    EXPECT_TRUE(equalIgnoringCase("\xc4\xd6\xdc\x8a\x9f", "\xe4\xf6\xfc\x9a\xff"));
    EXPECT_FALSE(equalIgnoringCase("\xd7", "\xf7"));   // multiplication and division sign
    EXPECT_FALSE(equalIgnoringCase("\xdf", "ss"));
    EXPECT_FALSE(equalIgnoringCase("a", "ab"));
}

// lineMatch gives the index of the first equal line or -1; the empty line after the last break is
// not counted, while one closed by a later break is.
TEST(LampDatabase, LineMatchSkipsOnlyTheLineAfterTheFinalBreak)
{
    const struct
    {
        const char *what;
        std::string bytes;
        long long match;
    } cases[] = {
        {"final break", "a\r\nb\r\n", -1},
        {"empty line inside", "a\r\n\r\nb\r\n", 1},
        {"two breaks at the end", "a\r\n\r\n", 1},
        {"empty copy", "", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LampDatabase(LineFile::fromBytes(c.bytes)).lineMatch(""), c.match) << c.what;
}

// Sander's empty German name ends the German list after five names; English has no empty name and
// lists all eight, because 979 exceeds the fixture size.
TEST(LampDatabase, ListEndsAtFirstEmptyNameOfItsLanguage)
{
    const LampDatabase db = fixture();
    EXPECT_EQ(db.listNames(De, 979), (Lines{"Blinker links", "ABS", "\xd6LDRUCK", "T\xfcr A", "T\xfcr B"}));
    const Lines english = db.listNames(En, 979);
    ASSERT_EQ(english.size(), 8u);
    EXPECT_EQ(english.back(), "Cooler");
}

// From 200 records kStartCap keeps all of them and kSwitchCap keeps 179, ending at record 178.
// Without the trailing two bytes no blank record follows, and both languages still list ten names.
TEST(LampDatabase, ListCapAndFileWithoutBlankRecords)
{
    Records records;
    for (int r = 0; r < 200; ++r)
        records.push_back({"en" + std::to_string(r), "de" + std::to_string(r), "v"});
    const LampDatabase db(LineFile::fromBytes(lampDatabase(records, 1)));
    EXPECT_EQ(db.listNames(De, LampDatabase::kStartCap).size(), 200u);
    const Lines afterSwitch = db.listNames(En, LampDatabase::kSwitchCap);
    ASSERT_EQ(afterSwitch.size(), 179u);
    EXPECT_EQ(afterSwitch.back(), "en178");

    records.resize(10);
    std::string bytes = lampDatabase(records);
    bytes.resize(bytes.size() - 2);   // ends right after record 9
    const LampDatabase short_(LineFile::fromBytes(bytes));
    EXPECT_EQ(short_.listNames(De, 979).size(), 10u);
    EXPECT_EQ(short_.listNames(En, 979).size(), 10u);
}

// load throws the German open-failure text with the shown path, and later lookups still use the
// records loaded before.
TEST(LampDatabase, FailedLoadKeepsCopy)
{
    Installation inst;
    LampDatabase db = fixture();
    const std::filesystem::path path = inst.data / "OPL Content.db";
    try {
        db.load(path);
        FAIL() << "a missing file must fail";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), "Datei " + displayPath(path)
                                   + " kann nicht geöffnet werden. Das System kann die angegebene Datei nicht finden");
    }
    EXPECT_EQ(db.variableOf("Blinker links", De), "lm_blinker_l");
}
