/*
 * Tests the plugin's window model against a recording host view. Starting the plugin shows the
 * window with its design values, and each refresh copies the plugin state into the controls.
 * Handlers route edits, switches and button presses into that state and into the saved settings
 * file. Rig bundles a simulator folder, a native host and a plugin, and start() must run before
 * view() is used, because host.view is only set by the start. The tests check the window log, the
 * recorded heights, which writes a refresh makes and its per-pass budget, fields being edited,
 * handler error boxes and the strings sent on close and destroy.
 */
#include "common/data_string.h"
#include "common/line_file.h"
#include "plugin/core/plugin_settings.h"
#include "tests/core/core_host.h"

#include <gtest/gtest.h>
#include <set>

using namespace veska;
using namespace veska::plugin;
using namespace veska::test;
namespace fs = std::filesystem;

namespace {

using Model = PluginWindowModel;

// A started plugin whose window is the recorder.
struct Rig
{
    // Supplies the context and files the plugin reads at start; tests edit its settings lines and
    // files before calling start().
    SimulatorFolder sim;
    NativeHost host;
    Plugin plugin;

    // The plugin creates the host's view and hof windows here; until then host.view is null.
    void start() { plugin.start(sim.context, host); }
    // Dereferences host.view, so it is valid only between start() and finalize(), which resets the
    // pointer.
    RecordingView &view() { return *host.view; }
    Model &model() { return plugin.windowModel(); }
    // A sequence of presses: E = the user clicks "Switch experimental
    // mode?", N = the "N" button reached with Tab.
    void press(std::string_view sequence)
    {
        for (char c : sequence) {
            if (c == 'E') {
                // Flips the recorded check state first and then hands the new value to
                // CheckBox3Click, the way a platform checkbox flips before its click handler runs.
                bool &box = view().checked[ctl::kExperimentalSwitch];
                box = !box;
                model().CheckBox3Click(box);
            } else {
                // Any character other than 'E' counts as an N press.
                model().Button1Click();
            }
        }
    }
    // Reads the settings file back and splits it into lines, so tests can index saved values by
    // settings line number.
    std::vector<std::string> savedLines() const { return LineFile::fromBytes(sim.read("Plugins/VESKA.cfg")).lines(); }
};

} // namespace

// Starting shows the window with its design values, the first refresh replaces them with loaded
// settings, and finalize frees the forms in the order they were shown.
TEST(PluginWindow, StartShowsDesignThenSettings)
{
    // No message box may open during a normal start, refresh and finalize; this is checked at the
    // end.
    RecordingBoxes boxes;
    Rig r;
    r.sim.setSettings({{6, "bus-pc"}, {45, "T\xfcr 1"}, {138, "aus"}});
    r.start();
    RecordingView &v = r.view();
    // Form1 must be shown before the other three forms are hidden.
    EXPECT_EQ(r.host.log, (std::vector<std::string>{"Form1 shown", "Form2 Form3 Form4 hidden"}));
    // A single height, 237, is recorded at start; the Heights test appends every later change to
    // it.
    EXPECT_EQ(v.heights, std::vector<int>{237});
    EXPECT_FALSE(v.checked[ctl::kExperimentalSwitch]);
    EXPECT_TRUE(v.enabled[ctl::kServerAddress]);
    EXPECT_FALSE(v.hidden);

    // Created before the settings are read: the design values.
    EXPECT_EQ(v.text(ctl::memo(2)), "127.0.0.1");
    EXPECT_EQ(v.text(ctl::edit(5)), "K\xfchlung");
    EXPECT_EQ(v.text(ctl::edit(57)), "0");
    EXPECT_EQ(v.text(ctl::memo(37)), "Memo");
    EXPECT_EQ(v.text(ctl::memo(38)), "1");
    EXPECT_EQ(v.text(ctl::edit(49)), "Edit49");
    EXPECT_EQ(v.text(ctl::edit(1)), "Edit1");
    // Edits 3 and 4 start with the quoted disabled text that the close string also uses.
    EXPECT_EQ(v.text(ctl::edit(3)), kQuotedForNowDisabled);
    EXPECT_EQ(v.text(ctl::edit(4)), kQuotedForNowDisabled);
    EXPECT_TRUE(v.checked[ctl::checkBox(39)]);
    EXPECT_FALSE(v.checked[ctl::checkBox(5)]);

    // The next tick of the refresh shows what the start loaded.
    r.model().refresh();
    EXPECT_EQ(v.text(ctl::memo(2)), "bus-pc");
    EXPECT_EQ(v.text(ctl::edit(5)), "Blinker links");
    EXPECT_EQ(v.text(ctl::edit(32)), "T\xfcr 1");   // channel 27
    EXPECT_EQ(v.text(ctl::memo(37)), "10");
    EXPECT_EQ(v.text(ctl::memo(38)), "170");
    EXPECT_EQ(v.text(ctl::memo(60)), "10");
    EXPECT_TRUE(v.checked[ctl::checkBox(5)]);
    EXPECT_FALSE(v.checked[ctl::checkBox(6)]);
    EXPECT_TRUE(v.checked[ctl::checkBox(4)]);    // hof file switch
    EXPECT_TRUE(v.checked[ctl::checkBox(38)]);   // factor switch
    EXPECT_FALSE(v.checked[ctl::checkBox(39)]);
    // Both hof sets found in the simulator folder are listed and the first is selected.
    EXPECT_EQ(v.hofSets.size(), std::size_t(2));
    EXPECT_EQ(v.selectedHofSet, 0);
    EXPECT_TRUE(boxes.boxes.empty());

    // The free entries are appended after the start entries, Form1 before the other three.
    r.plugin.finalize();
    EXPECT_EQ(r.host.log, (std::vector<std::string>{"Form1 shown", "Form2 Form3 Form4 hidden", "Form1 freed",
                                                    "Form2 Form3 Form4 freed"}));
}

// A start that fails part way still leaves the window shown and keeps whatever steps finished
// before the failure.
TEST(PluginWindow, FailingStartLeavesTheWindowShown)
{
    struct Row
    {
        const char *missing;
        std::size_t hofSlots;
        std::size_t hofSets;
    };
    // Without the settings file the start fails before any hof data exists (0 slots, 0 sets).
    // Without the start stop list it fails after 20 slots and 2 sets are in place.
    const Row rows[] = {
        {"Plugins/VESKA.cfg", 0, 0},
        {"Plugins/Hofdaten/Grundorf/0000000.txt", 20, 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.missing);
        Rig r;
        r.sim.setSettings({{177, "an"}});
        ASSERT_TRUE(fs::remove(r.sim.path(row.missing)));
        // The Error reaches the caller here because the start is not wrapped in atExportBoundary.
        EXPECT_THROW(r.start(), Error);
        ASSERT_TRUE(r.host.view && !r.host.view->hidden);
        ASSERT_TRUE(r.host.hofWindows);
        EXPECT_EQ(r.host.hofWindows->slotNames.size(), row.hofSlots);
        EXPECT_EQ(r.plugin.state().hofSets.size(), row.hofSets);
        // The automatic connect comes after both: the gate never opened.
        EXPECT_EQ(r.plugin.state().sendGate, "aus");
        // A refresh after the failed start still copies the hof sets the start had listed.
        r.model().refresh();
        EXPECT_EQ(r.view().hofSets.size(), row.hofSets);
        r.plugin.finalize();
        // Finalize clears both host window pointers even after a failed start.
        EXPECT_TRUE(!r.host.view && !r.host.hofWindows);
    }
}

// The platform window takes each control's enabled state from the model.
TEST(PluginWindow, ControlsTheUserCannotChange)
{
    // Ids whose binding must report enabled == false; every other bound control must be enabled.
    const std::set<int> disabled{ctl::checkBox(4), ctl::checkBox(1), ctl::checkBox(2), ctl::edit(32),
                                 ctl::edit(33),    ctl::edit(34),    ctl::edit(36),    ctl::edit(1),
                                 ctl::edit(2),     ctl::edit(3),     ctl::edit(4)};
    std::set<int> seen;
    // Each binding id may appear only once, and its enabled flag must be the opposite of its
    // membership in the disabled set.
    for (const Model::Binding &b : Model::bindings()) {
        EXPECT_FALSE(seen.count(b.id)) << b.id;
        seen.insert(b.id);
        EXPECT_NE(b.enabled, bool(disabled.count(b.id))) << b.id;
    }
    // Memo2, five switches, three per channel, four per gauge slot, the
    // factor switch and the four control monitor fields.
    EXPECT_EQ(seen.size(), std::size_t(1 + 4 + 3 * 32 + 4 * 8 + 1 + 4));
    // The experimental switch has no binding and is handled through CheckBox3Click instead.
    EXPECT_FALSE(seen.count(ctl::kExperimentalSwitch));
}

// Each row presses a sequence and compares the heights recorded after the start height of 237.
// Turning experimental mode on records 624 and turning it off records 265. An N press from off
// records 624, 582, 265, 284; from on it records only 265, 284, and it always leaves experimental
// mode off and the server address disabled.
TEST(PluginWindow, Heights)
{
    struct Row
    {
        const char *name;
        const char *sequence;
        std::vector<int> steps;
        bool experimental;
        bool addressEnabled;
    };
    const Row rows[] = {
        {"start", "", {}, false, true},
        {"on", "E", {624}, true, true},
        {"on, off", "EE", {624, 265}, false, false},
        {"on, off, on", "EEE", {624, 265, 624}, true, true},
        {"N while off", "N", {624, 582, 265, 284}, false, false},
        {"N while on", "EN", {624, 265, 284}, false, false},
        {"N twice", "NN", {624, 582, 265, 284, 624, 582, 265, 284}, false, false},
        {"N, then on", "NE", {624, 582, 265, 284, 624}, true, true},
        {"on, off, N", "EEN", {624, 265, 624, 582, 265, 284}, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Rig r;
        r.start();
        r.press(row.sequence);
        // The start height precedes the steps of every row.
        std::vector<int> expected{237};
        expected.insert(expected.end(), row.steps.begin(), row.steps.end());
        EXPECT_EQ(r.view().heights, expected);
        // The model's client height must equal the last height the view recorded.
        EXPECT_EQ(r.model().clientHeight(), r.view().height());
        EXPECT_EQ(r.view().checked[ctl::kExperimentalSwitch], row.experimental);
        // The mode must agree in three places: the view's switch, the model and the plugin state.
        EXPECT_EQ(r.model().experimentalMode(), row.experimental);
        EXPECT_EQ(r.plugin.state().experimentalMode, row.experimental);
        EXPECT_EQ(r.view().enabled[ctl::kServerAddress], row.addressEnabled);
        EXPECT_EQ(r.model().serverAddressEnabled(), row.addressEnabled);
    }
}

// A refresh writes only the controls whose value differs from what the view already shows, for
// texts and for switches alike.
TEST(PluginWindow, RefreshCopiesOnlyWhatChanged)
{
    Rig r;
    r.start();
    RecordingView &v = r.view();
    r.model().refresh();
    // The first refresh has copied everything, so from here on the writes list records only
    // changes.
    v.writes.clear();
    r.model().refresh();
    EXPECT_TRUE(v.writes.empty());

    r.plugin.accessVariable(3, 1.0f);   // channel 3, enabled
    r.model().refresh();
    // Channel values sit in edit 57 + channel, so channel 3 goes to edit 60.
    EXPECT_EQ(v.writes, std::vector<int>{ctl::edit(60)});
    EXPECT_EQ(v.text(ctl::edit(60)), "1");

    // A delivery that leaves the text as it was writes nothing.
    v.writes.clear();
    // A value of 0.9 rounds to "1" again, so the text is unchanged and nothing is written.
    r.plugin.accessVariable(3, 0.9f);
    r.model().refresh();
    EXPECT_TRUE(v.writes.empty());

    // Switches too: only the one that changed.
    v.checked.clear();
    r.plugin.state().lights[4].enabled = false;
    // touch() follows a direct change to the state so that the refresh takes it up; the enabled
    // switch of light 4 is checkBox 9.
    r.plugin.state().touch();
    r.model().refresh();
    EXPECT_EQ(v.checked.size(), std::size_t(1));
    EXPECT_EQ(v.checked.count(ctl::checkBox(9)), std::size_t(1));
    EXPECT_FALSE(v.checked[ctl::checkBox(9)]);
}

// When the view's budget limits the writes per pass, the refresh carries the remaining changes
// over to later passes until all are written.
TEST(PluginWindow, RefreshSetsAtMostItsBudgetAPassAndTheRestInTurn)
{
    Rig r;
    r.start();
    RecordingView &v = r.view();
    r.model().refresh();
    v.budget = 4;
    v.writes.clear();
    for (int channel = 0; channel < 10; ++channel)
        r.plugin.accessVariable(static_cast<unsigned short>(channel), 1.0f);
    std::set<int> set;
    // Ten changed edits with a budget of 4 give passes of 4, 4 and 2 writes, then none; together
    // they must cover all ten edits.
    for (std::size_t expected : {4u, 4u, 2u, 0u}) {
        r.model().refresh();
        EXPECT_EQ(v.writes.size(), expected);
        set.insert(v.writes.begin(), v.writes.end());
        v.writes.clear();
    }
    EXPECT_EQ(set.size(), std::size_t(10));
    for (int channel = 0; channel < 10; ++channel)
        EXPECT_EQ(v.text(ctl::edit(57 + channel)), "1") << channel;
}

// A field the user is typing in is skipped by the refresh, while the other controls still update.
TEST(PluginWindow, RefreshLeavesAFieldBeingEdited)
{
    Rig r;
    r.start();
    RecordingView &v = r.view();
    r.model().refresh();
    v.editing.insert(ctl::edit(5));
    // Light 0's designation shows in edit 5, which is marked as being edited. The channel 1
    // delivery changes edit 58, which is not being edited.
    r.plugin.state().lights[0].designation = "from elsewhere";
    r.plugin.accessVariable(1, 1.0f);
    r.model().refresh();
    EXPECT_EQ(v.text(ctl::edit(58)), "1");
    EXPECT_EQ(v.text(ctl::edit(5)), "Blinker links");

    // Once the user leaves the field it shows the state, with no further
    // change needed to bring the refresh back.
    v.editing.clear();
    v.writes.clear();
    r.model().refresh();
    // Only edit 5 is written: the skipped field stayed pending although the state did not change
    // again.
    EXPECT_EQ(v.writes, std::vector<int>{ctl::edit(5)});
    EXPECT_EQ(v.text(ctl::edit(5)), "from elsewhere");
}

// Edits and switch clicks go straight into the plugin state, a refresh does not echo them back,
// and Button3Click writes them to the settings file.
TEST(PluginWindow, EditsGoIntoTheStateAndTheSave)
{
    RecordingBoxes boxes;
    Rig r;
    r.start();
    // Experimental mode is on while the user edits and is turned off again before the save.
    r.press("E");
    Model &m = r.model();
    m.refresh();
    const std::string fixed27 = r.savedLines().at(45);
    // Designations sit in edit 5 + channel, so edit 30 is channel 25.
    m.textEdited(ctl::edit(30), "T\xfcrlicht");   // channel 25
    // Memo 37 is the servo minimum of gauge 0, memo 67 the full scale of gauge 7, memo 2 the
    // server address and edit 58 the value of channel 1.
    m.textEdited(ctl::memo(37), "12");
    m.textEdited(ctl::memo(67), "7000");
    m.textEdited(ctl::memo(2), "10.0.0.2");
    m.textEdited(ctl::edit(58), "1");
    // Check box 5 is light 0's enabled switch, 38 the factor switch and 39 the automatic connect.
    m.switchClicked(ctl::checkBox(5), false);
    m.switchClicked(ctl::checkBox(38), false);
    m.switchClicked(ctl::checkBox(39), true);
    const PluginState &s = r.plugin.state();
    EXPECT_EQ(s.lights[25].designation, "T\xfcrlicht");
    EXPECT_EQ(s.gauges[0].servoMin, "12");
    EXPECT_EQ(s.gauges[7].fullScale, "7000");
    EXPECT_EQ(s.serverAddress, "10.0.0.2");
    EXPECT_EQ(s.lights[1].value, "1");
    EXPECT_TRUE(!s.lights[0].enabled && !s.factorSwitch && s.autoConnect);

    // What the user typed is not written back into the fields.
    r.view().writes.clear();
    r.view().checked.clear();
    m.refresh();
    EXPECT_TRUE(r.view().writes.empty());
    EXPECT_TRUE(r.view().checked.empty());

    // "save" works with experimental mode off as well: the button is
    // reached with Tab.
    r.press("E");
    m.Button3Click();
    // A successful save reports itself in a plain message box, not an error box.
    EXPECT_EQ(boxTexts(boxes), "message: Änderungen wurden gespeichert");
    const std::vector<std::string> saved = r.savedLines();
    // The file needs at least 178 lines so that index 177 exists.
    ASSERT_GE(saved.size(), std::size_t(178));
    EXPECT_EQ(saved[18 + 25], "T\xfcrlicht");
    EXPECT_EQ(saved[18 + 27], fixed27);
    // cfg::servoMin and cfg::fullScale take 1-based slot numbers, while gauges[] is 0-based: gauge
    // 0 is slot 1 and gauge 7 is slot 8.
    EXPECT_EQ(saved[cfg::servoMin(1)], "12");
    EXPECT_EQ(saved[cfg::fullScale(8)], "7000");
    EXPECT_EQ(saved[6], "10.0.0.2");
    EXPECT_EQ(saved[137], "aus");
    EXPECT_EQ(saved[138], "an");
    EXPECT_EQ(saved[171], "aus");
    EXPECT_EQ(saved[177], "an");
    // The save also leaves a backup file with a .bak name in the plugins folder.
    EXPECT_TRUE(fs::exists(r.sim.plugins("VESKA 14.12.2026, 09.05.07.bak")));
}

namespace {

// What to break before the start: nothing, the settings file (removed), or the backup path (taken
// by a directory so the backup file cannot be created).
enum class Prepare { Nothing, RemoveSettings, BlockBackup };

struct HandlerFailure
{
    const char *name;
    bool connect;   // "connect", else "save"
    Prepare prepare;
    // The expected box text, with placeholders that checkHandlerFailure fills with the folder's
    // real paths.
    std::string box;   // "{cfg}" and "{bak}" stand for the two paths
};

// Replaces every occurrence. The search resumes after the inserted text, so a replacement that
// contains the pattern is not replaced again. The pattern must not be empty.
void replaceAll(std::string &text, const std::string &what, const std::string &with)
{
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
        text.replace(at, what.size(), with);
}

// Prepares the folder, starts the plugin, empties the server address and presses one button twice.
// It then checks the box text and that the settings file is unchanged.
void checkHandlerFailure(const HandlerFailure &row)
{
    Rig r;
    const fs::path cfgPath = r.sim.plugins("VESKA.cfg");
    const fs::path backup = r.sim.plugins("VESKA 14.12.2026, 09.05.07.bak");
    const std::string before = r.sim.read("Plugins/VESKA.cfg");
    // The file is removed only for the start and written back afterwards. This way the save fails
    // because of the remembered load failure, not because the file is missing.
    if (row.prepare == Prepare::RemoveSettings)
        ASSERT_TRUE(fs::remove(cfgPath));
    if (row.prepare == Prepare::BlockBackup)
        ASSERT_TRUE(fs::create_directories(backup));
    RecordingBoxes boxes;
    // The start runs through atExportBoundary. With the settings file removed it fails, and any
    // box it opens is cleared below.
    atExportBoundary(r.plugin, [&] { r.start(); });
    if (row.prepare == Prepare::RemoveSettings)
        r.sim.write("Plugins/VESKA.cfg", before);
    boxes.clear();
    // An empty address makes the connect fail and leaves no address in what a save would write.
    r.model().textEdited(ctl::memo(2), "");

    std::string box = row.box;
    replaceAll(box, "{cfg}", SimulatorFolder::text(cfgPath));
    replaceAll(box, "{bak}", SimulatorFolder::text(backup));
    // The box is modal (a handler of the window) and the window stays
    // usable: the next press shows it again.
    for (int press = 0; press < 2; ++press) {
        if (row.connect)
            r.model().Button2Click();
        else
            r.model().Button3Click();
        EXPECT_EQ(boxTexts(boxes), box) << "press " << press;
        boxes.clear();
    }
    // Neither a failed connect nor a failed save changes the settings file.
    EXPECT_EQ(r.sim.read("Plugins/VESKA.cfg"), before);
    if (row.connect) {
        // The failed connect leaves the send gate at "an" with no active client; Button9Click
        // closes the gate without opening a box.
        EXPECT_EQ(r.plugin.state().sendGate, "an");
        EXPECT_FALSE(r.plugin.client().isActive());
        r.model().Button9Click();
        EXPECT_EQ(r.plugin.state().sendGate, "aus");
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

} // namespace

// Each row is one handler failure, with the box it must show on every press.
TEST(PluginWindow, HandlerFailuresShowTheirBox)
{
    const HandlerFailure rows[] = {
        {"connect without address", true, Prepare::Nothing, "error: Keine Adresse angegeben."},
        {"save after a failed load", false, Prepare::RemoveSettings,
         "error: Die Einstellungen werden nicht gespeichert: Datei {cfg} konnte beim Start nicht geladen werden."},
        {"save with the backup blocked", false, Prepare::BlockBackup,
         "error: Datei \"{bak}\" kann nicht erstellt werden. Zugriff verweigert."},
    };
    for (const HandlerFailure &row : rows) {
        SCOPED_TRACE(row.name);
        checkHandlerFailure(row);
    }
}

// The close and destroy handlers send their strings over a live connection to a local listener.
TEST(PluginWindow, CloseAndDestroySendTheirStrings)
{
    RecordingBoxes boxes;
    Listener listener;
    Rig r;
    // Points the plugin at the listener's port so that the connect reaches it.
    r.sim.context.serverPort = listener.port();
    r.start();
    r.model().Button2Click();
    // pumpUntil drives host and plugin until the listener has accepted and the client reports
    // itself connected.
    ASSERT_TRUE(pumpUntil(r.host, r.plugin, [&] { return listener.accept() && r.plugin.client().isConnected(); }));
    r.plugin.accessStringVariable(0, u"Rathaus; Nord");   // hof file switch on

    // The prefix shared by both strings: BX, a quoted literal, the quoted init pattern and two
    // disabled texts. Close appends the stop name and ZX; the teardown appends the disabled text
    // instead.
    const std::string allOff = "BX;\"u10v10w10x10y10z10t10\";" + quoted(kInitPattern) + ";"
        + std::string(kQuotedForNowDisabled) + ";" + std::string(kQuotedForNowDisabled) + ";";
    // FormClose hides the window and sends the close string with the stop name last delivered.
    r.model().FormClose();
    EXPECT_TRUE(r.view().hidden);
    VESKA_EXPECT_EVENTUALLY_EQ(listener.got, allOff + "\"Rathaus; Nord\";ZX", kWait);

    // The plugin goes on behind the hidden window.
    r.plugin.accessVariable(2, 1.0f);
    r.model().refresh();
    EXPECT_EQ(r.view().text(ctl::edit(59)), "1");
    // Edits 1 and 2 show the patterns that were sent with the close string.
    EXPECT_EQ(r.view().text(ctl::edit(1)), quoted(kInitPattern));
    EXPECT_EQ(r.view().text(ctl::edit(2)), "\"u10v10w10x10y10z10t10\"");

    // The teardown string goes once, however often the window is freed.
    listener.got.clear();
    r.model().FormDestroy();
    r.model().FormDestroy();
    // Once teardown began no run starts.
    r.plugin.accessVariable(0, 1.0f);
    // After FormDestroy the worker is not running and refuses callUpdate.
    EXPECT_FALSE(r.plugin.worker().running());
    EXPECT_FALSE(r.plugin.worker().callUpdate(r.plugin.state()));
    r.plugin.finalize();
    // Finalize sends the teardown string only now, and the listener then sees the peer end the
    // connection.
    VESKA_EXPECT_EVENTUALLY_EQ(listener.got, allOff + std::string(kQuotedForNowDisabled) + ";ZX", kWait);
    EXPECT_TRUE(waitFor([&] { return listener.peerEnded(); }, kWait));
    EXPECT_TRUE(boxes.boxes.empty());
}
