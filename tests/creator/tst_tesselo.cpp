// The five windows' state and handlers, driven as the windows drive them.
#include "common/boxes.h"
#include "common/error.h"
#include "creator/core/tesselo.h"
#include "installation.h"

#include <gtest/gtest.h>

using namespace veska;
using namespace veska::creator;
using namespace veska::creator::testing;
namespace fs = std::filesystem;

namespace {

// The standard installation with the program's two creation steps run, each
// handler through the guard the windows use.
struct Creator
{
    // Declared before t, so the installation exists when Tesselo is built from its program folder.
    Installation inst;
    // Collects the message boxes the handlers show. Tests read them with messages() and can clear
    // them.
    RecordingBoxes boxes;
    // Each error a guarded handler reports, in order, with withFullStop applied.
    Lines errors;
    Tesselo t{inst.program};

    // Passing false lets a test change the installation's files before the windows are created.
    explicit Creator(bool start = true)
    {
        inst.writeStandard();
        if (start)
            this->start();
    }
    void start()
    {
        // The main window is created first, then the editor. Both load the database, so a missing
        // database gives two errors.
        on([this] { t.mainFormCreate(); });
        on([this] { t.editorFormCreate(); });
    }
    template<typename F>
    void on(F &&handler)
    {
        // A failing handler's message is collected here instead of leaving the test, so later
        // steps still run and a test checks errors afterwards.
        guarded(handler, [this](const std::string &m) { errors.push_back(withFullStop(m)); });
    }
    void drop(const std::string &lamp, int slot)
    {
        const auto &list = t.main.lampList;
        // Selects the lamp by its position in the list. A name not in the list gives the list
        // size, and the assertion ends the helper before any drop.
        t.main.lampSelected = static_cast<int>(std::find(list.begin(), list.end(), lamp) - list.begin());
        ASSERT_LT(t.main.lampSelected, static_cast<int>(list.size())) << lamp;
        on([&] { t.dropOnSlot(slot); });
    }
    void save(const std::string &name)
    {
        // Opens the name dialog, types the name, then saves, as a user would. A failure in either
        // step lands in errors.
        on([this] { t.Profilspeichern1Click(); });
        t.nameDialog.name = name;
        on([this] { t.nameSaveClick(); });
    }
    // Slots are numbered from 1, as the windows show them, so k = 1 reads slots[0].
    std::string slot(int k) const { return t.main.slots[static_cast<std::size_t>(k - 1)]; }
    // Reads the settings file in the plugins folder anew on each call and returns its line i.
    std::string cfgLine(int i) const { return LineFile::fromBytes(read(inst.plugins / "VESKA.cfg")).line(i); }
    std::string pluginList() const { return read(inst.plugins / "VESKA.opl"); }
};

// A profile whose slot 1 is the right indicator, fixed slot 26 the stop
// brake and slot 28 the front door; slot 29 (door_2) is no lamp of the
// standard database.
std::string profileBytes()
{
    Lines lines(150);
    lines[0] = "[dll]";
    for (int k = 0; k < 32; ++k)
        lines[static_cast<std::size_t>(5 + k)] = "lm_unknown";
    lines[5] = "lm_blinker_r";
    lines[30] = "bremse_halte";
    lines[32] = "door_0";
    lines[33] = "door_2";
    return crlfLines(lines);
}

struct ProfileRun : Creator
{
    // Written before any test step, so the load dialog lists a.opl.
    ProfileRun() { write(inst.data / "a.opl", profileBytes()); }
};

std::string notFound(const fs::path &path)
{
    // The full German not-found text a failed open gives, so tests can compare whole error lines.
    return "Datei " + displayPath(path) + " kann nicht geöffnet werden. Das System kann die angegebene Datei nicht finden.";
}

} // namespace

TEST(Tesselo, StartUp)
{
    Creator r;
    EXPECT_EQ(r.t.main.Label1, "m\xf6gliche Leuchtmelder");   // design text, not the table
    EXPECT_EQ(r.t.main.File1, "Datei");
    EXPECT_EQ(r.t.main.lampList, (Lines{"Blinker links", "Blinker rechts", "Haltestellenbremse", "T\xfcr vorne"}));
    // Exactly slots 26, 28, 29, 30 and 32 show "Fix" and refuse drops; every other slot starts as
    // "Frei".
    for (int k = 1; k <= 32; ++k) {
        const bool fixed = k == 26 || k == 28 || k == 29 || k == 30 || k == 32;
        EXPECT_EQ(r.slot(k), fixed ? "Fix" : "Frei") << k;
        EXPECT_EQ(r.t.slotTakesDrop(k), !fixed) << k;
    }
    EXPECT_EQ(r.t.main.status, "");
    EXPECT_FALSE(r.t.main.activateEnabled);
    EXPECT_EQ(r.t.main.language, Language::German);
    EXPECT_FALSE(r.t.nameDialog.shown || r.t.editor.shown || r.t.activationDialog.shown || r.t.loadDialog.shown);
    // The editor opens on the first record, holding the English name, the German name and the
    // variable.
    EXPECT_EQ(r.t.editor.fields, (LampEditor::Record{"Left indicator", "Blinker links", "lm_blinker_l"}));
    EXPECT_TRUE(r.errors.empty() && r.boxes.messages().empty());
}

TEST(Tesselo, StartUpWithMissingFile)
{
    const struct
    {
        const char *missing;
        std::size_t errors;   // the editor's own load fails too without the database
    } cases[] = {{"Tesselo.cfg", 1}, {"OPL Content.db", 2}};
    for (const auto &c : cases) {
        Creator r(false);
        // The file is removed after writeStandard and before start, so the windows' loads meet the
        // gap.
        fs::remove(r.inst.data / c.missing);
        r.start();
        ASSERT_EQ(r.errors.size(), c.errors) << c.missing;
        EXPECT_EQ(r.errors.front(), notFound(r.inst.data / c.missing));
        // The lamp list stays empty after the failed load.
        EXPECT_TRUE(r.t.main.lampList.empty());
    }
}

TEST(Tesselo, LanguageSwitchThroughTextTable)
{
    Creator r;
    r.drop("Blinker links", 1);
    // After a drop on slot 1, switching to English resets all 32 slots to "free", the fixed ones
    // included, yet slot 26 still refuses drops.
    r.on([&] { r.t.Englisch1Click(); });
    const MainWindowState &m = r.t.main;
    // Most menu texts come from the text table, shown as L16 and the like. The three database menu
    // items are expected as literal English text.
    EXPECT_EQ((Lines{m.File1, m.Profilladen1, m.Profilspeichern1, m.Beenden1, m.Sprache1, m.Deutsch1, m.Englisch1,
                     m.Label1, m.Label2, m.LeuchtmelderDatenbank1, m.Bearbeiten1, m.Profilaktivieren1}),
              (Lines{"L16", "L18", "L19", "L20", "L25", "L26", "L27", "L34", "L35", "Indicatorlights database", "Edit",
                     "Profile activate"}));
    for (int k = 1; k <= 32; ++k)
        EXPECT_EQ(r.slot(k), "free") << k;
    EXPECT_FALSE(r.t.slotTakesDrop(26));
    EXPECT_EQ(m.language, Language::English);
    EXPECT_EQ(m.lampList.front(), "Left indicator");
    // Back in German, the table's German texts replace the design texts; File1 was "Datei" at
    // start. Slot 26 now reads "Frei", not "Fix".
    r.on([&] { r.t.Deutsch1Click(); });
    EXPECT_EQ(m.File1, "L1");
    EXPECT_EQ(m.Sprache1, "L10");
    EXPECT_EQ(m.Label1, "L30 m\xf6glich");
    EXPECT_EQ(m.Bearbeiten1, "Bearbeiten");
    EXPECT_EQ(r.slot(26), "Frei");
    EXPECT_EQ(m.language, Language::German);
    EXPECT_TRUE(r.errors.empty() && r.boxes.messages().empty());
}

TEST(Tesselo, ChoosingTickedLanguageOnlyReloads)
{
    Creator r;
    r.drop("Blinker links", 1);
    Records lamps = standardLamps();
    lamps.push_back({"Heater", "Heizung", "lm_heat"});
    write(r.inst.data / "OPL Content.db", lampDatabase(lamps));
    // Clicking the language already ticked only reloads the database. The slots, the "Fix" marks
    // and the texts stay, and the new Heizung record appears at the end of the list.
    r.on([&] { r.t.Deutsch1Click(); });
    EXPECT_EQ(r.slot(1), "Blinker links");
    EXPECT_EQ(r.slot(26), "Fix");
    EXPECT_EQ(r.t.main.File1, "Datei");
    EXPECT_EQ(r.t.main.lampList.back(), "Heizung");
    // A database gone meanwhile: the error box, the list stays as it was.
    fs::remove(r.inst.data / "OPL Content.db");
    // A switch with the database gone still resets the slots to "free" but keeps the last list,
    // and reports one error.
    r.on([&] { r.t.Englisch1Click(); });
    EXPECT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.slot(1), "free");
    EXPECT_EQ(r.t.main.lampList.back(), "Heizung");
}

TEST(Tesselo, ListCapAtStartAndAtSwitch)
{
    Creator r(false);
    Records lamps;
    for (int i = 0; i < 200; ++i)
        lamps.push_back({"en" + std::to_string(i), "de" + std::to_string(i), "v" + std::to_string(i)});
    write(r.inst.data / "OPL Content.db", lampDatabase(lamps));
    r.start();
    // All 200 records are listed at start.
    EXPECT_EQ(r.t.main.lampList.size(), 200u);
    // A language switch fills at most 179 entries, so the list ends at de178.
    r.on([&] { r.t.Deutsch1Click(); });
    ASSERT_EQ(r.t.main.lampList.size(), 179u);
    EXPECT_EQ(r.t.main.lampList[178], "de178");
}

TEST(Tesselo, DropOntoSlots)
{
    Creator r;
    for (int k : {1, 2, 17})
        r.drop("Blinker rechts", k);
    for (int k : {1, 2, 17})
        EXPECT_EQ(r.slot(k), "Blinker rechts");
    for (int k : {26, 28, 29, 30, 32}) {
        // Each drop on a fixed slot is ignored without an error.
        r.drop("Blinker rechts", k);
        EXPECT_EQ(r.slot(k), "Fix") << "a fixed slot takes no drop";
    }
    EXPECT_TRUE(r.errors.empty());
    // With no lamp selected, the drop reports the list index error with -1 and leaves slot 3
    // unchanged.
    r.t.main.lampSelected = -1;
    r.on([&] { r.t.dropOnSlot(3); });
    EXPECT_EQ(r.errors, Lines{"Listenindex überschreitet das Maximum (-1)"});
    EXPECT_EQ(r.slot(3), "Frei");
}

TEST(Tesselo, SaveAndCancelInNameDialog)
{
    Creator r;
    r.drop("Blinker links", 1);
    r.on([&] { r.t.Profilspeichern1Click(); });
    const NameDialogState &d = r.t.nameDialog;
    EXPECT_TRUE(d.shown);
    EXPECT_FALSE(r.t.main.enabled);
    // The dialog texts are table entries; Label2 joins two of them.
    EXPECT_EQ((Lines{d.Label2, d.Button1, d.Button2, d.Label37}), (Lines{"L38L39", "L42", "L44", "L47"}));
    // The first opening shows the placeholder text as the name.
    EXPECT_EQ(d.name, "Enter name");
    r.t.nameDialog.name = "Bus 1";
    r.on([&] { r.t.nameSaveClick(); });
    EXPECT_FALSE(d.shown);
    EXPECT_TRUE(r.t.main.enabled);
    // The status shows the saved file name, and activation becomes possible.
    EXPECT_EQ(r.t.main.status, "Bus 1.opl");
    EXPECT_TRUE(r.t.main.activateEnabled);
    const LineFile saved = LineFile::fromBytes(read(r.inst.data / "Bus 1.opl"));
    EXPECT_EQ(saved.count(), 151u);
    EXPECT_EQ(saved.line(5), "lm_blinker_l");
    EXPECT_EQ(saved.line(6), "head0");   // "Frei" is no lamp of this database
    // English: the table's English lines, the name kept from the last time,
    // and a cancel that writes nothing.
    r.on([&] { r.t.Englisch1Click(); });
    r.on([&] { r.t.Profilspeichern1Click(); });
    EXPECT_EQ(d.Label2, "L40L41");
    EXPECT_EQ(d.Button2, "L45");
    // A reopening keeps the last name typed, not the placeholder.
    EXPECT_EQ(d.name, "Bus 1");
    r.t.nameDialog.name = "never";
    r.on([&] { r.t.nameCancelClick(); });
    EXPECT_FALSE(d.shown);
    EXPECT_TRUE(r.t.main.enabled);
    // The cancel status here is English. In German it reads "Verarbeitung wurde abgebrochen", as
    // ActivationOfCancelTextFails shows.
    EXPECT_EQ(r.t.main.status, "aborted processing");
    EXPECT_FALSE(fs::exists(r.inst.data / "never.opl"));
    // Saving under an existing name in English overwrites it.
    r.save("Bus 1");
    EXPECT_EQ(r.t.main.status, "Bus 1.opl");
    EXPECT_EQ(LineFile::fromBytes(read(r.inst.data / "Bus 1.opl")).line(5), "head1");
    // An empty name saves ".opl".
    r.save("");
    // The name is used as given, so an empty one leaves just the extension.
    EXPECT_EQ(r.t.main.status, ".opl");
    EXPECT_TRUE(fs::exists(r.inst.data / ".opl"));
    EXPECT_TRUE(r.errors.empty() && r.boxes.messages().empty());
}

TEST(Tesselo, FailedSaveKeepsDialogOpen)
{
    const struct
    {
        const char *name, *reason;
    } cases[] = {
        {"missing\\x", "Das System kann die angegebene Datei nicht finden."},
        {"..\\..\\VESKA", "Zugriff verweigert."},
    };
    for (const auto &c : cases) {
        Creator r;
        r.save(c.name);
        // Each failure reports one error. The dialog stays open, the main window stays disabled,
        // and nothing is written to the plugins folder.
        ASSERT_EQ(r.errors.size(), 1u) << c.name;
        EXPECT_TRUE(r.errors.front().ends_with(std::string("kann nicht erstellt werden. ") + c.reason)) << r.errors.front();
        EXPECT_TRUE(r.t.nameDialog.shown);
        EXPECT_FALSE(r.t.main.enabled);
        EXPECT_EQ(r.t.main.status, "");
        EXPECT_FALSE(r.t.main.activateEnabled);
        EXPECT_FALSE(fs::exists(r.inst.plugins / "VESKA.opl"));
        // Only cancel gives control back to the main window.
        r.on([&] { r.t.nameCancelClick(); });
        EXPECT_TRUE(r.t.main.enabled);
    }
}

TEST(Tesselo, HiddenButtonWritesOlderLayoutInGermanOnly)
{
    Creator r;
    r.on([&] { r.t.Englisch1Click(); });
    r.on([&] { r.t.Button1Click(); });
    EXPECT_EQ(r.t.main.profileBuffer.line(4), "");
    r.on([&] { r.t.Deutsch1Click(); });
    r.on([&] { r.t.Button1Click(); });
    EXPECT_EQ(r.t.main.profileBuffer.line(4), "54");
    EXPECT_EQ(r.t.main.profileBuffer.line(60), "[stringvarlist]");
    // A profile saved afterwards has the plain layout.
    r.save("de");
    const LineFile f = LineFile::fromBytes(read(r.inst.data / "de.opl"));
    EXPECT_EQ(f.line(4), "55");
    EXPECT_EQ(f.line(60), "");
    EXPECT_EQ(f.line(61), "[stringvarlist]");
    EXPECT_EQ(f.line(69), "");
    EXPECT_EQ(f.line(73), "");
    EXPECT_TRUE(r.errors.empty());
}

TEST(Tesselo, LongLampNameKeptWhole)
{
    Creator r(false);
    // The name is over 40000 characters long. The test checks it survives the save, the read-back
    // and the settings file whole.
    const std::string longName = "Lang " + std::string(40000, 'L');
    Records lamps = standardLamps();
    lamps.push_back({"Long", longName, "lm_long"});
    write(r.inst.data / "OPL Content.db", lampDatabase(lamps, 1));
    r.start();
    r.drop(longName, 2);
    r.save("long");
    EXPECT_EQ(LineFile::fromBytes(read(r.inst.data / "long.opl")).line(6), "lm_long");
    // Activation reads the name back from the profile and makes it the light designation.
    r.on([&] { r.t.Profilaktivieren1Click(); });
    r.on([&] { r.t.activationOkClick(); });
    EXPECT_EQ(r.cfgLine(19), longName);
    EXPECT_TRUE(r.errors.empty());
}

TEST(Tesselo, LoadWithoutActivation)
{
    ProfileRun r;
    // b.opl holds only a single line, yet it is listed.
    write(r.inst.data / "b.opl", "[dll]\r\n");
    const std::string cfgBefore = read(r.inst.plugins / "VESKA.cfg");
    const LoadDialogState &d = r.t.loadDialog;
    r.on([&] { r.t.Profilladen1Click(); });
    r.on([&] { r.t.Profilladen1Click(); });   // the second opening lists each entry once
    EXPECT_TRUE(d.shown);
    EXPECT_FALSE(r.t.main.enabled);
    EXPECT_EQ((Lines{d.Label37, d.Label1, d.Label2, d.Label3, d.CheckBox1, d.Button1, d.Button2}),
              (Lines{"Opl Datei laden", "L51L52", "L53", "L54L55", "L56", "Laden", "Abbrechen"}));
    std::vector<fs::path> entries = d.entries;
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<fs::path>{"a.opl", "b.opl"}));
    EXPECT_EQ(d.selected, 0);
    // The first entry is selected on opening, and its path is built in the data folder.
    EXPECT_EQ(d.selectedPath, r.inst.data / d.entries[0]);
    // Entry order is not fixed, so a.opl's index is worked out before clicking it.
    const int a = d.entries[0] == "a.opl" ? 0 : 1;
    r.t.loadListClick(a);
    EXPECT_EQ(d.selectedPath, r.inst.data / "a.opl");
    r.on([&] { r.t.loadClick(); });
    EXPECT_EQ(r.boxes.messages(), Lines{"Profil wurde geladen"});
    EXPECT_EQ(r.slot(1), "Blinker rechts");
    // Slot 2's variable lm_unknown is in no record, so it shows empty.
    EXPECT_EQ(r.slot(2), "");
    // A loaded profile fills the fixed slots too: slot 26 shows the stop brake instead of "Fix".
    EXPECT_EQ(r.slot(26), "Haltestellenbremse");
    EXPECT_EQ(r.slot(28), "T\xfcr vorne");
    EXPECT_EQ(r.t.main.status, "a.opl");
    EXPECT_TRUE(r.t.main.activateEnabled);
    EXPECT_TRUE(r.t.main.enabled);
    EXPECT_FALSE(d.shown);
    EXPECT_FALSE(fs::exists(r.inst.plugins / "VESKA.opl"));
    // Without the check box, neither the plugin list nor the settings file is touched.
    EXPECT_EQ(read(r.inst.plugins / "VESKA.cfg"), cfgBefore);
    // English: English names and message.
    r.on([&] { r.t.Englisch1Click(); });
    r.on([&] { r.t.Profilladen1Click(); });
    EXPECT_EQ((Lines{d.Label37, d.Label1, d.Button1, d.Button2}), (Lines{"Load Opl File", "L57", "Load", "Cancel"}));
    r.t.loadListClick(d.entries[0] == "a.opl" ? 0 : 1);
    r.on([&] { r.t.loadClick(); });
    EXPECT_EQ(r.boxes.messages().back(), "Profil load");
    EXPECT_EQ(r.slot(1), "Right indicator");
    EXPECT_TRUE(r.errors.empty());
}

TEST(Tesselo, LoadWithActivation)
{
    ProfileRun r;
    r.on([&] { r.t.Profilladen1Click(); });
    r.t.loadDialog.activate = true;
    r.on([&] { r.t.loadClick(); });
    EXPECT_EQ(r.boxes.messages(), (Lines{"Profil wurde geladen", "Feldnamen nach VESKA Client übernommen"}));
    // The plugin list becomes a byte copy of the loaded profile.
    EXPECT_EQ(r.pluginList(), profileBytes());
    // Slot k is written to settings line k + 17: slot 1 on 18, slot 26 on 43, slot 28 on 45. Lines
    // outside the slots keep their values, such as cfg17 and cfg50.
    EXPECT_EQ(r.cfgLine(17), "cfg17");
    EXPECT_EQ(r.cfgLine(18), "Blinker rechts");
    EXPECT_EQ(r.cfgLine(19), "");
    EXPECT_EQ(r.cfgLine(43), "Haltestellenbremse");
    EXPECT_EQ(r.cfgLine(45), "T\xfcr vorne");
    EXPECT_EQ(r.cfgLine(50), "cfg50");
    EXPECT_FALSE(r.t.loadDialog.shown);
    r.on([&] { r.t.Profilladen1Click(); });
    // The check box stays ticked across reopenings and a cancel.
    EXPECT_TRUE(r.t.loadDialog.activate);
    r.on([&] { r.t.loadCancelClick(); });
    EXPECT_TRUE(r.t.loadDialog.activate);
    EXPECT_TRUE(r.t.main.enabled);
}

TEST(Tesselo, LoadFromEmptyDataFolder)
{
    ProfileRun r;
    fs::remove(r.inst.data / "a.opl");
    r.on([&] { r.t.Profilladen1Click(); });
    // An empty list selects index -1, which reports the list index error, but the dialog still
    // opens.
    EXPECT_EQ(r.errors, Lines{"Listenindex überschreitet das Maximum (-1)"});
    EXPECT_TRUE(r.t.loadDialog.shown);
    EXPECT_FALSE(r.t.main.enabled);
    EXPECT_EQ(r.t.loadDialog.Label2, "L53");
    r.on([&] { r.t.loadClick(); });   // nothing to read
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_NE(r.errors.back().find("kann nicht geöffnet werden"), std::string::npos);
    // Activation is enabled although the read failed and the slots are unchanged.
    EXPECT_TRUE(r.t.main.activateEnabled);
    EXPECT_EQ(r.slot(1), "Frei");
    EXPECT_TRUE(r.t.loadDialog.shown);
    r.on([&] { r.t.loadCancelClick(); });
    EXPECT_FALSE(r.t.loadDialog.shown);
    EXPECT_TRUE(r.t.main.enabled);
}

TEST(Tesselo, LoadOfListedFolderFails)
{
    ProfileRun r;
    fs::remove(r.inst.data / "a.opl");
    fs::create_directories(r.inst.data / "dir.opl");
    r.on([&] { r.t.Profilladen1Click(); });
    // A folder that matches the mask is listed like a profile.
    EXPECT_EQ(r.t.loadDialog.entries, std::vector<fs::path>{"dir.opl"});
    r.on([&] { r.t.loadClick(); });
    ASSERT_EQ(r.errors.size(), 1u);
    // Opening the folder as a file fails before any slot, status or message changes.
    EXPECT_TRUE(r.errors.front().starts_with("Datei " + displayPath(r.inst.data / "dir.opl") + " kann nicht geöffnet werden."));
    EXPECT_TRUE(r.boxes.messages().empty());
    EXPECT_EQ(r.slot(26), "Fix");
    EXPECT_EQ(r.t.main.status, "");
    EXPECT_TRUE(r.t.loadDialog.shown);
}

TEST(Tesselo, LoadActivationWithoutSettingsFile)
{
    ProfileRun r;
    fs::remove(r.inst.plugins / "VESKA.cfg");
    r.on([&] { r.t.Profilladen1Click(); });
    r.t.loadDialog.activate = true;
    r.on([&] { r.t.loadClick(); });
    // The plugin list is written and the slots filled, yet the missing settings file stops the
    // handler. No second message appears and the dialog stays open.
    EXPECT_EQ(r.pluginList(), profileBytes());
    EXPECT_EQ(r.slot(1), "Blinker rechts");
    EXPECT_EQ(r.t.main.status, "a.opl");
    EXPECT_EQ(r.boxes.messages(), Lines{"Profil wurde geladen"});
    EXPECT_EQ(r.errors, Lines{notFound(r.inst.plugins / "VESKA.cfg")});
    // The failed open does not create the settings file.
    EXPECT_FALSE(fs::exists(r.inst.plugins / "VESKA.cfg"));
    EXPECT_TRUE(r.t.loadDialog.shown);
    EXPECT_FALSE(r.t.main.enabled);
}

TEST(Tesselo, OffWindowButtonOnlyRefillsSlots)
{
    ProfileRun r;
    r.on([&] { r.t.Profilladen1Click(); });
    // This button refills the slots from the selected profile, but sets no status, enables no
    // activation and shows no message.
    r.on([&] { r.t.loadOffWindowClick(); });
    EXPECT_EQ(r.slot(1), "Blinker rechts");
    EXPECT_TRUE(r.t.loadDialog.shown);
    EXPECT_EQ(r.t.main.status, "");
    EXPECT_FALSE(r.t.main.activateEnabled);
    EXPECT_TRUE(r.errors.empty() && r.boxes.messages().empty());
}

TEST(Tesselo, ActivationDialogActivatesCurrentProfile)
{
    ProfileRun r;
    r.drop("Blinker links", 1);
    r.save("act");
    r.drop("T\xfcr vorne", 1);   // dropped after the save: the profile wins
    const ActivationDialogState &d = r.t.activationDialog;
    r.on([&] { r.t.Profilaktivieren1Click(); });
    EXPECT_TRUE(d.shown);
    EXPECT_FALSE(r.t.main.enabled);
    EXPECT_EQ(d.Label37, "Profil f\xfcr OMSI aktivieren");
    EXPECT_EQ(d.Label1, "Vorsicht!");
    r.on([&] { r.t.activationOkClick(); });
    // Activation copies the profile named in the status, act.opl, and reloads the slots from it.
    EXPECT_EQ(r.pluginList(), read(r.inst.data / "act.opl"));
    EXPECT_EQ(r.slot(1), "Blinker links");
    EXPECT_EQ(r.cfgLine(18), "Blinker links");
    EXPECT_EQ(r.cfgLine(43), "Haltestellenbremse");   // "Fix" gives way to the lamp name
    EXPECT_EQ(r.cfgLine(45), "T\xfcr vorne");
    EXPECT_EQ(r.cfgLine(46), "");
    EXPECT_EQ(r.boxes.messages(), (Lines{"Profil wurde geladen", "Feldnamen nach VESKA Client übernommen"}));
    EXPECT_EQ(r.t.main.status, "act.opl");
    EXPECT_FALSE(d.shown);
    EXPECT_TRUE(r.t.main.enabled);
    // English names into the settings file, English message.
    r.on([&] { r.t.Englisch1Click(); });
    r.on([&] { r.t.Profilaktivieren1Click(); });
    EXPECT_EQ(d.Label37, "activate the profile for OMSI");
    EXPECT_EQ(d.Button2, "Cancel");
    r.on([&] { r.t.activationOkClick(); });
    // Activating in English writes English names.
    EXPECT_EQ(r.cfgLine(18), "Left indicator");
    EXPECT_EQ(r.boxes.messages().back(), "copy field names to VESKA Client finished");
    EXPECT_TRUE(r.errors.empty());
}

TEST(Tesselo, ActivationOfCancelTextFails)
{
    ProfileRun r;
    r.on([&] { r.t.Profilladen1Click(); });
    r.on([&] { r.t.loadClick(); });   // makes "Profil aktivieren" usable
    r.on([&] { r.t.Profilspeichern1Click(); });
    r.on([&] { r.t.nameCancelClick(); });
    // Cancelling the name dialog puts the cancel text into the status.
    EXPECT_EQ(r.t.main.status, "Verarbeitung wurde abgebrochen");
    r.boxes.clear();
    // A known plugin list, so the test can show that a failed activation leaves it as it was.
    write(r.inst.plugins / "VESKA.opl", "old");
    r.on([&] { r.t.Profilaktivieren1Click(); });
    r.on([&] { r.t.activationOkClick(); });
    // Activation with that status finds no file: system error 2. The plugin list and the settings
    // file are unchanged, and the dialog stays open.
    EXPECT_EQ(r.errors, Lines{"Systemfehler.  Code: 2.\nDas System kann die angegebene Datei nicht finden."});
    EXPECT_EQ(r.pluginList(), "old");
    EXPECT_EQ(r.cfgLine(18), "cfg18");
    EXPECT_TRUE(r.t.activationDialog.shown);
    EXPECT_FALSE(r.t.main.enabled);
    r.on([&] { r.t.activationCancelClick(); });
    EXPECT_FALSE(r.t.activationDialog.shown);
    EXPECT_TRUE(r.t.main.enabled);
    // Cancelling the activation dialog leaves the status as it was.
    EXPECT_EQ(r.t.main.status, "Verarbeitung wurde abgebrochen");
}

TEST(Tesselo, EditorBrowsesAndSaves)
{
    ProfileRun r;
    EditorState &e = r.t.editor;
    r.drop("Blinker links", 1);
    r.on([&] { r.t.Bearbeiten1Click(); });
    EXPECT_TRUE(e.shown);
    EXPECT_FALSE(r.t.main.enabled);
    EXPECT_EQ(e.Label37, "Leuchtmelder verwalten");
    EXPECT_EQ(e.fields, (LampEditor::Record{"Left indicator", "Blinker links", "lm_blinker_l"}));
    // Typed text is never saved by moving. "-" on the first record keeps it, while "+" moves and
    // reloads.
    e.fields[0] = "typed";
    r.on([&] { r.t.editorPreviousClick(); });   // "-" on the first record does nothing
    EXPECT_EQ(e.fields[0], "typed");
    for (int i = 0; i < 3; ++i)
        r.on([&] { r.t.editorNextClick(); });
    EXPECT_EQ(e.fields[0], "Front door");
    e.fields[0] = "typed";
    r.on([&] { r.t.editorNextClick(); });   // "+" on the last filled record reads it again
    EXPECT_EQ(e.fields[0], "Front door");
    EXPECT_EQ(e.fields[1], "T\xfcr vorne");
    r.on([&] { r.t.editorNewClick(); });   // "New": the first blank record
    EXPECT_EQ(e.fields[0], "");
    r.on([&] { r.t.editorNewClick(); });   // stays while the name is empty
    EXPECT_EQ(e.copy.position(), 26);
    e.fields = {"Rear door", "T\xfcr hinten", "door_4"};
    r.on([&] { r.t.editorSaveClick(); });
    EXPECT_EQ(r.boxes.messages(), Lines{"Änderungen wurden übernommen."});
    const LineFile db = LineFile::fromBytes(read(r.inst.data / "OPL Content.db"));
    EXPECT_EQ(db.line(26), "Rear door");
    EXPECT_EQ(db.line(27), "T\xfcr hinten");
    EXPECT_EQ(db.line(28), "door_4");
    // One record of three lines more: the file grows to 33 lines.
    EXPECT_EQ(db.count(), 33u);
    e.fields[0] = "unsaved";
    r.on([&] { r.t.editorCancelClick(); });   // "Abbrechen": the main window takes the file over
    EXPECT_FALSE(e.shown);
    EXPECT_TRUE(r.t.main.enabled);
    // The main window reloads the saved database, so Tür hinten comes last. Slots and texts are
    // reset, the fixed slots to "Frei", with the German table texts.
    EXPECT_EQ(r.t.main.lampList.back(), "T\xfcr hinten");
    EXPECT_EQ(r.slot(1), "Frei");
    EXPECT_EQ(r.slot(26), "Frei");
    EXPECT_EQ(r.t.main.language, Language::German);
    EXPECT_EQ(r.t.main.File1, "L1");
    r.on([&] { r.t.Englisch1Click(); });
    r.on([&] { r.t.Bearbeiten1Click(); });
    EXPECT_EQ(e.fields[0], "unsaved");   // as it was left
    EXPECT_EQ(e.Label1, "name indicator lights - english");
    EXPECT_EQ(e.Button3, "Cancel");
    r.on([&] { r.t.editorCancelClick(); });
    // Cancel leaves the main window's language as it was.
    EXPECT_EQ(r.t.main.language, Language::English);
    EXPECT_TRUE(r.errors.empty());
}

TEST(Tesselo, EditorDeletes)
{
    ProfileRun r;
    EditorState &e = r.t.editor;
    r.on([&] { r.t.Bearbeiten1Click(); });
    // Two steps from the first record reach the third, the stop brake.
    r.on([&] { r.t.editorNextClick(); });
    r.on([&] { r.t.editorNextClick(); });
    EXPECT_EQ(e.fields[0], "Stop brake");
    r.on([&] { r.t.editorDeleteClick(); });   // a later record: the one before is shown
    EXPECT_EQ(e.fields[0], "Right indicator");
    EXPECT_EQ(r.boxes.messages(), Lines{"Datensatz wurde gelöscht."});
    r.on([&] { r.t.editorPreviousClick(); });
    r.on([&] { r.t.editorDeleteClick(); });   // the first record: p stays, the second moves up
    EXPECT_EQ(e.fields[0], "Right indicator");
    r.on([&] { r.t.editorPreviousClick(); });
    EXPECT_EQ(e.fields[0], "Right indicator");
    const LineFile db = LineFile::fromBytes(read(r.inst.data / "OPL Content.db"));
    EXPECT_EQ(db.line(14), "Right indicator");
    EXPECT_EQ(db.line(17), "Front door");
    EXPECT_EQ(db.line(20), "");
    EXPECT_EQ(db.count(), 27u);
}

TEST(Tesselo, EditorSaveFailureKeepsCopy)
{
    ProfileRun r;
    r.on([&] { r.t.Bearbeiten1Click(); });
    r.on([&] { r.t.editorNextClick(); });
    // Removing the whole data folder makes the delete's write fail.
    fs::remove_all(r.inst.data);
    r.on([&] { r.t.editorDeleteClick(); });
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors.front().find("OPL Content.db\" kann nicht erstellt werden"), std::string::npos);
    EXPECT_TRUE(r.boxes.messages().empty());
    EXPECT_EQ(r.t.editor.fields[0], "Right indicator");   // steps after the write do not run
    r.on([&] { r.t.editorNextClick(); });   // the copy kept the deletion
    EXPECT_EQ(r.t.editor.fields[0], "Front door");
}

TEST(Tesselo, EditorNeverEmptiesDatabaseItCouldNotRead)
{
    Creator r(false);
    const auto dbPath = r.inst.data / "OPL Content.db";
    const std::string db = read(dbPath);
    fs::remove(dbPath);
    r.start();
    // Both windows failed to read the database.
    EXPECT_EQ(r.errors.size(), 2u);
    write(dbPath, db);   // back, but the editor's copy stays empty
    r.on([&] { r.t.Bearbeiten1Click(); });
    EXPECT_EQ(r.t.editor.fields[0], "");
    r.on([&] { r.t.editorSaveClick(); });
    r.on([&] { r.t.editorDeleteClick(); });
    // Save and delete each report an error instead of writing from the empty copy, and the file
    // stays byte for byte as it was.
    EXPECT_EQ(r.errors.size(), 4u);
    EXPECT_TRUE(r.boxes.messages().empty());
    EXPECT_EQ(read(dbPath), db);
}

TEST(Tesselo, EditorSavesLongTextsWhole)
{
    Creator r;
    r.on([&] { r.t.Bearbeiten1Click(); });
    const std::string longName(40000, 'n');
    const std::string longVariable(40000, 'v');
    r.t.editor.fields[0] = longName;
    r.t.editor.fields[2] = longVariable;
    r.on([&] { r.t.editorSaveClick(); });
    const LineFile db = LineFile::fromBytes(read(r.inst.data / "OPL Content.db"));
    EXPECT_EQ(db.line(14), longName);
    EXPECT_EQ(db.line(16), longVariable);
    EXPECT_TRUE(r.errors.empty());
}
