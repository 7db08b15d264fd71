/*
 * Tests how the plugin settings file is loaded into a PluginState and saved back. Loading runs in
 * two phases, loadSettingsBeforeHofSets and then loadSettingsAfterHofSets, and only the second
 * phase sets some fields, such as printerSwitch. saveSettings rewrites only the lines the plugin
 * owns, keeps every other line and the file's line count, and ends every line with CR LF. Before
 * each save it writes a dated backup of the buffer as loaded or last saved, then replaces the file
 * in one step. Failed loads and failed file creations must leave the disk and the buffer in a
 * known state.
 */
#include "common/error.h"
#include "common/line_file.h"
#include "common/value_text.h"
#include "plugin/core/plugin_settings.h"
#include "tests/core/core_host.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace veska;
using namespace veska::plugin;
using namespace veska::test;
namespace fs = std::filesystem;

namespace {

// Lines that the plugin reads and writes.
bool addressed(int i)
{
    // The plugin owns these single lines: the server address (6), the send interval (9), the
    // switches (12, 15, 171, 174, 177), light designations (18–49), light enable switches
    // (137–168) and three lines per gauge slot. Any other line must come back from a save
    // unchanged.
    if (i == 6 || i == 9 || i == 12 || i == 15 || i == 171 || i == 174 || i == 177)
        return true;
    if ((i >= 18 && i <= 49) || (i >= 137 && i <= 168))
        return true;
    for (int s = 1; s <= kGaugeSlots; ++s)
        if (i == cfg::fullScale(s) || i == cfg::servoMin(s) || i == cfg::servoMax(s))
            return true;
    return false;
}

// Splits raw bytes into lines through LineFile, so the tests read files the same way the plugin
// does.
std::vector<std::string> linesOf(const std::string &file) { return LineFile::fromBytes(file).lines(); }

// Builds a file of `lines` copies of `text`; the last line has no line end, which the short-file
// test relies on.
std::string fileOf(int lines, const std::string &text)
{
    LineFile f;
    for (int i = 0; i < lines; ++i)
        f.append(text);
    return f.toBytes();
}

std::size_t countOf(const std::string &text, char c) { return std::size_t(std::count(text.begin(), text.end(), c)); }

// Both paths are relative to the simulator folder; every save in these tests is expected to
// produce exactly this one backup name.
const char *const kCfg = "Plugins/VESKA.cfg";
const char *const kBackup = "Plugins/VESKA 14.12.2026, 09.05.07.bak";
const std::vector<std::string> kOnlyTheBackup{"VESKA 14.12.2026, 09.05.07.bak"};

// Runs both load phases back to back, for tests that do not look at the state between them.
void load(PluginState &state, const PluginContext &context)
{
    loadSettingsBeforeHofSets(state, context);
    loadSettingsAfterHofSets(state);
}

// Everything in the plugins folder but the default installation's own.
std::vector<std::string> strays(const SimulatorFolder &sim)
{
    // Only the entries a save could leave behind remain: the backup, or a temporary file.
    std::vector<std::string> names = entriesOf(sim.plugins());
    std::erase_if(names, [](const std::string &n) {
        return n == "VESKA.cfg" || n == "VESKA.opl" || n == "VESKA" || n == "Hofdaten";
    });
    return names;
}

} // namespace

TEST(PluginSettings, LoadCopiesLineTableAndSaveKeepsTheRest)
{
    SimulatorFolder sim;
    // Arbitrary text on every line; mixed line ends on reading.
    std::vector<std::string> lines;
    for (int i = 0; i < 178; ++i)
        lines.push_back("l" + std::to_string(i) + " ; \"x\" K\xfc\t ");
    lines[6] = "server.example";
    lines[9] = "250";
    lines[12] = "an";
    lines[15] = "an";
    lines[18] = "Blinker";
    lines[49] = "T\xfcr";
    for (int s = 1; s <= kGaugeSlots; ++s) {
        lines[cfg::fullScale(s)] = "F" + std::to_string(s);
        lines[cfg::servoMin(s)] = "N" + std::to_string(s);
        lines[cfg::servoMax(s)] = "X" + std::to_string(s);
    }
    lines[137] = "an";
    lines[168] = "an";
    lines[171] = "an";
    lines[174] = "an";
    lines[177] = "aus";
    std::string written;
    for (std::size_t i = 0; i < lines.size(); ++i)
        written += lines[i] + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    // A 179th line with no line end must be kept by the save even though no setting lives there.
    written += "l178 beyond the table";
    sim.write(kCfg, written);

    PluginState state;
    // The hof sets are listed between lines 12 and 15.
    loadSettingsBeforeHofSets(state, sim.context);
    EXPECT_TRUE(state.delaySwitch);
    EXPECT_FALSE(state.printerSwitch);
    loadSettingsAfterHofSets(state);
    EXPECT_TRUE(state.settingsLoaded);
    EXPECT_EQ(state.serverAddress, "server.example");
    EXPECT_EQ(state.sendInterval, "250");
    EXPECT_TRUE(state.printerSwitch);
    EXPECT_EQ(state.lights[0].designation, "Blinker");
    EXPECT_EQ(state.lights[31].designation, "T\xfcr");
    EXPECT_EQ(state.lights[1].designation, lines[19]);
    EXPECT_TRUE(state.lights[0].enabled && state.lights[31].enabled && !state.lights[1].enabled);
    for (int s = 1; s <= kGaugeSlots; ++s) {
        EXPECT_EQ(state.gauges[s - 1].fullScale, "F" + std::to_string(s));
        EXPECT_EQ(state.gauges[s - 1].servoMin, "N" + std::to_string(s));
        EXPECT_EQ(state.gauges[s - 1].servoMax, "X" + std::to_string(s));
    }
    EXPECT_TRUE(state.factorSwitch && state.hofFileSwitch && !state.autoConnect);
    ASSERT_EQ(state.hofSlots.size(), std::size_t(20));
    EXPECT_EQ(state.hofSlots.front(), lines[93]);
    EXPECT_EQ(state.hofSlots.back(), lines[112]);
    ASSERT_EQ(state.unusedEntries.size(), std::size_t(20));
    EXPECT_EQ(state.unusedEntries.front(), lines[115]);
    EXPECT_EQ(state.unusedEntries.back(), lines[134]);
    EXPECT_EQ(state.selectedUnusedEntry, 0);

    // Edit what the window can edit, then save.
    state.serverAddress = "10.0.0.2";
    state.lights[1].designation = "Neu";
    state.lights[0].enabled = false;
    state.gauges[7].servoMax = "180";
    state.autoConnect = true;
    state.hofSlots[0] = "not written back";
    RecordingBoxes boxes;
    saveSettings(state, sim.context);
    EXPECT_EQ(boxes.messages(), std::vector<std::string>{"Änderungen wurden gespeichert"});
    EXPECT_TRUE(boxes.errors().empty());

    const std::string saved = sim.read(kCfg);
    const std::vector<std::string> out = linesOf(saved);
    ASSERT_EQ(out.size(), std::size_t(179));
    // The saved bytes are already in LineFile's own output form, so loading and saving them again
    // changes nothing.
    EXPECT_EQ(saved, LineFile::fromBytes(saved).toBytes());
    // 179 lines with no end after the last give 178 line ends, and equal counts of CR and LF mean
    // every one is CR LF.
    EXPECT_EQ(countOf(saved, '\n'), std::size_t(178));   // every line end is CR LF
    EXPECT_EQ(countOf(saved, '\r'), std::size_t(178));
    for (int i = 0; i < 178; ++i) {
        if (!addressed(i))
            EXPECT_EQ(out[i], lines[i]) << "line " << i;
    }
    EXPECT_EQ(out[178], "l178 beyond the table");
    EXPECT_EQ(out[6], "10.0.0.2");
    EXPECT_EQ(out[9], "250");
    EXPECT_EQ(out[19], "Neu");
    EXPECT_EQ(out[137], "aus");
    EXPECT_EQ(out[138], "aus");
    EXPECT_EQ(out[168], "an");
    EXPECT_EQ(out[cfg::servoMax(8)], "180");
    EXPECT_EQ(out[cfg::fullScale(1)], "F1");
    EXPECT_EQ(out[12], "an");
    EXPECT_EQ(out[177], "an");

    // The backup holds the file as loaded, under its dated name.
    EXPECT_EQ(strays(sim), kOnlyTheBackup);
    // The backup is the loaded file in LineFile's normal form, not the mixed line ends as written.
    EXPECT_EQ(sim.read(kBackup), LineFile::fromBytes(written).toBytes());
}

TEST(PluginSettings, SwitchSpellings)
{
    struct Row
    {
        const char *text;
        bool on;
    };
    // Only the exact text "an" turns a switch on; a different case, a trailing blank, "on" or "1"
    // all read as off.
    const Row rows[] = {{"an", true},  {"An", false},  {"an ", false}, {"on", false},
                        {"1", false},  {"aus", false}, {"", false}};
    // In order: delay, printer, lights 0, 13 and 31, factor, hof file and auto-connect.
    const std::vector<int> switchLines{12, 15, 137, 150, 168, 171, 174, 177};
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string("\"") + row.text + "\"");
        SimulatorFolder sim;
        LineFile f;
        for (int i = 0; i < 178; ++i)
            f.append(std::find(switchLines.begin(), switchLines.end(), i) != switchLines.end() ? row.text : "x");
        sim.write(kCfg, f.toBytes());

        PluginState state;
        state.autoConnect = !row.on;   // the load must set it either way
        load(state, sim.context);
        EXPECT_EQ(state.delaySwitch, row.on);
        EXPECT_EQ(state.printerSwitch, row.on);
        EXPECT_EQ(state.lights[0].enabled, row.on);
        EXPECT_EQ(state.lights[13].enabled, row.on);
        EXPECT_EQ(state.lights[31].enabled, row.on);
        EXPECT_EQ(state.factorSwitch, row.on);
        EXPECT_EQ(state.hofFileSwitch, row.on);
        EXPECT_EQ(state.autoConnect, row.on);

        RecordingBoxes boxes;
        saveSettings(state, sim.context);
        const std::vector<std::string> saved = linesOf(sim.read(kCfg));
        ASSERT_GE(saved.size(), std::size_t(178));
        // Whatever text a switch line held, a save writes it back as "an" or "aus".
        for (int i : switchLines)
            EXPECT_EQ(saved[i], row.on ? "an" : "aus") << "line " << i;
    }
}

TEST(PluginSettings, ShortFileStaysShort)
{
    SimulatorFolder sim;
    sim.write(kCfg, fileOf(100, "an"));   // no line end after the last line

    PluginState state;
    load(state, sim.context);
    ASSERT_EQ(state.hofSlots.size(), std::size_t(20));
    EXPECT_EQ(state.hofSlots[6], "an");   // line 99
    for (int i = 7; i < 20; ++i)
        EXPECT_EQ(state.hofSlots[i], "");
    for (const LightChannel &c : state.lights)
        EXPECT_FALSE(c.enabled);
    EXPECT_TRUE(!state.factorSwitch && !state.hofFileSwitch && !state.autoConnect);
    EXPECT_TRUE(state.delaySwitch);

    state.gauges[7].servoMax = "99";
    state.lights[3].enabled = true;   // line 140 does not exist
    RecordingBoxes boxes;
    saveSettings(state, sim.context);
    const std::string saved = sim.read(kCfg);
    const std::vector<std::string> out = linesOf(saved);
    ASSERT_EQ(out.size(), std::size_t(100));
    EXPECT_FALSE(saved.ends_with('\n'));
    EXPECT_EQ(out[cfg::servoMax(8)], "99");   // line 90
    EXPECT_EQ(out[99], "an");
}

TEST(PluginSettings, FinalLineBreakGainsAutoConnectLine)
{
    SimulatorFolder sim;
    // The final CR LF makes an empty 178th line (177), which loads as off and is saved as "aus".
    sim.write(kCfg, fileOf(177, "x") + "\r\n");

    PluginState state;
    load(state, sim.context);
    EXPECT_FALSE(state.autoConnect);
    RecordingBoxes boxes;
    saveSettings(state, sim.context);
    const std::string saved = sim.read(kCfg);
    EXPECT_TRUE(saved.ends_with("x\r\naus"));
    EXPECT_EQ(linesOf(saved).size(), std::size_t(178));
}

// Two saves within the same second: one backup, of what the first wrote.
TEST(PluginSettings, BackupHoldsWhatTheSaveBeforeWrote)
{
    SimulatorFolder sim;
    sim.write(kCfg, fileOf(178, "x"));
    PluginState state;
    load(state, sim.context);

    RecordingBoxes boxes;
    state.serverAddress = "first";
    saveSettings(state, sim.context);
    const std::string firstWrite = sim.read(kCfg);
    // A profile activation in between: the buffer, not the disk, is backed up.
    sim.setSettings({{18, "from the creator"}});
    state.serverAddress = "second";
    saveSettings(state, sim.context);

    EXPECT_EQ(strays(sim), kOnlyTheBackup);
    EXPECT_EQ(sim.read(kBackup), firstWrite);
    const std::vector<std::string> now = linesOf(sim.read(kCfg));
    ASSERT_GE(now.size(), std::size_t(19));
    EXPECT_EQ(now[6], "second");
    EXPECT_EQ(now[18], "x");
    EXPECT_EQ(boxes.messages().size(), std::size_t(2));
}

// The old file is never truncated in place: a reader that holds it keeps
// it whole, and nothing is left beside it.
TEST(PluginSettings, SaveReplacesTheFileInOneStep)
{
    SimulatorFolder sim;
    const std::string before = fileOf(178, "x");
    sim.write(kCfg, before);
    // The hard link keeps the old file's data reachable, so it shows whether the save wrote into
    // the old file or replaced it.
    ASSERT_EQ(::link(sim.path(kCfg).c_str(), sim.path("held.cfg").c_str()), 0);

    PluginState state;
    load(state, sim.context);
    state.serverAddress = "new";
    RecordingBoxes boxes;
    saveSettings(state, sim.context);
    EXPECT_EQ(linesOf(sim.read(kCfg)).at(6), "new");
    EXPECT_EQ(sim.read("held.cfg"), before);
    EXPECT_EQ(strays(sim), kOnlyTheBackup);
}

TEST(PluginSettings, SaveRefusedAfterFailedLoad)
{
    SimulatorFolder sim;
    ASSERT_TRUE(fs::remove(sim.path(kCfg)));
    const std::string cfg = SimulatorFolder::text(sim.plugins("VESKA.cfg"));
    PluginState state;
    try {
        loadSettingsBeforeHofSets(state, sim.context);
        FAIL() << "load of a missing file succeeded";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(),
                  "Datei " + cfg + " kann nicht geöffnet werden. Das System kann die angegebene Datei nicht finden");
    }
    EXPECT_FALSE(state.settingsLoaded);
    // A failed load leaves the defaults in place and settingsLoaded false, and a later save checks
    // that flag.
    EXPECT_EQ(state.serverAddress, "127.0.0.1");
    EXPECT_TRUE(state.autoConnect);

    // The file appears (or existed and could not be read); a save must not
    // replace it with a buffer that holds no settings.
    sim.write(kCfg, "keep\r\nme");
    try {
        saveSettings(state, sim.context);
        FAIL() << "the save went through";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), "Die Einstellungen werden nicht gespeichert: Datei " + cfg
                                   + " konnte beim Start nicht geladen werden");
    }
    EXPECT_EQ(sim.read(kCfg), "keep\r\nme");
    // The refused save writes no backup either.
    EXPECT_TRUE(strays(sim).empty());
}

namespace {

void checkSaveFailure(bool blockBackup)
{
    SimulatorFolder sim;
    const std::string before = fileOf(178, "x");
    sim.write(kCfg, before);
    PluginState state;
    load(state, sim.context);
    state.serverAddress = "changed";

    // A folder in the way of the file makes its creation fail.
    const char *blocked = blockBackup ? kBackup : kCfg;
    if (!blockBackup)
        ASSERT_TRUE(fs::remove(sim.path(kCfg)));
    ASSERT_TRUE(fs::create_directories(sim.path(blocked)));

    RecordingBoxes boxes;
    try {
        saveSettings(state, sim.context);
        FAIL() << "the save went through";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().starts_with("Datei \"" + SimulatorFolder::text(sim.path(blocked))
                                            + "\" kann nicht erstellt werden. "))
            << e.message();
    }
    EXPECT_TRUE(boxes.messages().empty());
    if (blockBackup) {
        // When the backup fails, the save stops before it touches the buffer or the settings file.
        EXPECT_EQ(state.settingsBuffer.line(6), "x");
        EXPECT_EQ(sim.read(kCfg), before);
    } else {
        // The backup is there and the buffer holds the new lines.
        EXPECT_EQ(sim.read(kBackup), before);
        EXPECT_EQ(state.settingsBuffer.line(6), "changed");
    }
    // No temporary file is left beside either.
    EXPECT_EQ(strays(sim), kOnlyTheBackup);
}

} // namespace

TEST(PluginSettings, SaveFailures)
{
    {
        SCOPED_TRACE("backup cannot be created");
        checkSaveFailure(true);
    }
    {
        SCOPED_TRACE("settings file cannot be written");
        checkSaveFailure(false);
    }
}

TEST(PluginSettings, DefaultInstallationLoads)
{
    SimulatorFolder sim;
    ASSERT_TRUE(fs::remove(sim.path(kCfg)));
    fs::copy_file(VESKA_DATA_OMSI "/Plugins/VESKA.cfg", sim.path(kCfg));
    PluginState state;
    load(state, sim.context);
    // The shipped file ends with a line break, so it loads as 179 lines whose last one is empty.
    EXPECT_EQ(state.settingsBuffer.count(), std::size_t(179));
    EXPECT_EQ(state.settingsBuffer.line(178), "");
    EXPECT_EQ(state.serverAddress, "127.0.0.1");
    EXPECT_TRUE(state.autoConnect && state.factorSwitch && state.hofFileSwitch);
    for (const LightChannel &c : state.lights)
        EXPECT_TRUE(c.enabled && !c.designation.empty());
    for (const GaugeSlot &g : state.gauges) {
        EXPECT_EQ(g.servoMin, "10");
        EXPECT_EQ(g.servoMax, "170");
        EXPECT_GT(wholeNumberOf(g.fullScale).value_or(0), 0);
    }
    for (const std::string &slot : state.hofSlots)
        EXPECT_EQ(slot, "...");
}
