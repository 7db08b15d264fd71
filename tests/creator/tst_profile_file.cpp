#include "common/error.h"
#include "creator/core/profile_file.h"
#include "installation.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace veska;
using namespace veska::creator;
using namespace veska::creator::testing;

namespace {

LampDatabase standardDatabase() { return LampDatabase(LineFile::fromBytes(lampDatabase(standardLamps(), 2))); }

SlotTexts allSlots(const std::string &text)
{
    SlotTexts s;
    s.fill(text);
    return s;
}

// The expected file: the given lines, CR LF after each, padded with empty
// lines to 150.
std::string profileBytes(const char *text)
{
    Lines lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    lines.resize(150);
    return crlfLines(lines);
}

// The template for a German fill of the slots of GermanTemplateByteForByte.
const char *const kGermanProfile = R"([dll]
veska.dll

[varlist]
55
lm_blinker_l
lm_blinker_r
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
bremse_halte
head0
door_0
door_2
door_4
lm_blinker_l
cockpit_light_tuerkontrolle
IBIS_LinieKurs
IBIS_Route
IBIS_busstop
Cabinair_temp
cockpit_uhr_min
to_late_min
ticketprinter_ticket_selection
ticketprinter_ticket_preselection
waskostetdasticket
GetTicketValue
bremse_p_Tank01
bremse_p_Tank02
engine_temperature
cockpit_oeldruck
tank_percent
Velocity
engine_temperature
engine_n
elec_busbar_main
engine_kuehlwasser_freq
IBIS_busstop_entwerter_ist
IBIS_TerminusCode
IBIS_RouteIndex

[stringvarlist]
6
IBIS_busstop_name
IBIS_Delay_min
IBIS_Delay_sec
IBIS_Delay_state
ticketprinter_display
IBIS_Complex_Line

[systemvarlist]
1
IBIS_terminus_name

[triggers]
1
bus_doorfront0
IBIS_busstop)";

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
    EXPECT_EQ(buffer.line(32), "head0");
    EXPECT_EQ(buffer.line(57), "Driver_Seat_VertTransl");
    EXPECT_EQ(buffer.line(60), "[stringvarlist]");
    EXPECT_EQ(buffer.line(61), "5");
    EXPECT_EQ(buffer.line(75), "IBIS_busstop");
    buffer.fillTemplate(germanSlots(), standardDatabase(), Language::German);
    EXPECT_EQ(buffer.toBytes(), profileBytes(kGermanProfile));
}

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
            EXPECT_NE(e.message().find("kann nicht erstellt werden. Zugriff verweigert"), std::string::npos)
                << e.message();
        }
    }
}

TEST(ProfileFile, SaveReplacesExistingFile)
{
    Installation inst;
    const auto path = inst.data / "p.opl";
    write(path, std::string(4000, 'x'));
    ProfileBuffer buffer;
    buffer.fillTemplate(allSlots("Frei"), standardDatabase(), Language::German);
    buffer.save(path);
    EXPECT_EQ(read(path), buffer.toBytes());
    EXPECT_EQ(LineFile::fromBytes(read(path)).count(), 151u);   // 150 lines and the empty one after the last break
}
