/*
 * Tests how the plugin lists the hof set folders and reads the stop list files inside them. Lookup
 * prepares a simulator folder that keeps only the Grundorf set. Its cycle() delivers line, route
 * and stop index at float indices 32 to 34, then string index 0, and returns the stop name left in
 * the state. The tests cover folder order, start failures at the start stop list, when a stop list
 * is read again, failure messages that keep the old stop name, and file names built from the
 * formatted line.
 */
#include "common/error.h"
#include "common/line_file.h"
#include "plugin/core/stop_lists.h"
#include "tests/core/core_host.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <system_error>

using namespace veska;
using namespace veska::plugin;
using namespace veska::test;
namespace fs = std::filesystem;

namespace {

// The stop name of string index 0 after the cycle of a frame: line, route
// and stop index first.
struct Lookup
{
    SimulatorFolder sim;
    NativeHost host;
    Plugin plugin;

    Lookup()
    {
        sim.keepHofSets({"Grundorf"});
        sim.setSettings({{174, "aus"}});
    }
    void start() { plugin.start(sim.context, host); }
    // The order matters: the line delivery stores the key from before it, and the string delivery
    // at index 0 then yields the stop name.
    std::string cycle(float line, float route, float stop)
    {
        plugin.accessVariable(32, line);
        plugin.accessVariable(33, route);
        plugin.accessVariable(34, stop);
        plugin.accessStringVariable(0, u"");
        return stopName();
    }
    std::string stopName() { return plugin.state().stopName; }
};

// The system text appended to each open failure for a missing file.
const char *const kNotFound = "Das System kann die angegebene Datei nicht finden";

} // namespace

// ListFolderEntries returns directories in the order readdir gives them, including dot-prefixed
// names but not "." or "..", and no plain files. The expected list is built the same way.
TEST(StopLists, ListsFoldersInFileSystemOrder)
{
    SimulatorFolder sim;
    for (const char *name : {"Zeta", "alpha", "Mitte", ".versteckt", "B\xc3\xbchl"})
        ASSERT_TRUE(fs::create_directories(sim.hof(name)));
    sim.write("Plugins/Hofdaten/liste.txt", "kein Ordner");

    std::vector<std::string> expected;
    DIR *d = opendir(sim.hof().c_str());
    ASSERT_TRUE(d);
    while (dirent *e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != ".." && fs::is_directory(sim.hof(name)))
            expected.push_back(name);
    }
    closedir(d);

    const std::vector<std::string> sets = namesOf(ListFolderEntries(sim.context.hofFolder()));
    EXPECT_EQ(sets, expected);
    EXPECT_EQ(sets.size(), std::size_t(7));   // Grundorf, Talbruecke and the five above, no file
}

// A missing hof folder yields an empty list, not an error.
TEST(StopLists, MissingHofFolderListsNothing)
{
    SimulatorFolder sim;
    ASSERT_GT(fs::remove_all(sim.hof()), 0u);
    EXPECT_TRUE(ListFolderEntries(sim.context.hofFolder()).empty());
}

TEST(StopLists, StartListsSelectsAndFillsTheWindows)
{
    SimulatorFolder sim;
    sim.setSettings({{93, "Gr\xfcndorf"}});
    NativeHost host;
    Plugin plugin;
    plugin.start(sim.context, host);
    const PluginState &s = plugin.state();
    const std::vector<std::string> sets = namesOf(ListFolderEntries(sim.context.hofFolder()));
    EXPECT_EQ(namesOf(s.hofSets), sets);
    EXPECT_EQ(s.selectedHofSet, 0);
    EXPECT_EQ(s.stopName, "kein Halte ausgew\xe4hlt");

    plugin.windowModel().refresh();
    EXPECT_EQ(host.view->hofSets, sets);
    EXPECT_EQ(host.view->selectedHofSet, 0);
    ASSERT_EQ(host.hofWindows->slotNames.size(), std::size_t(20));
    EXPECT_EQ(host.hofWindows->slotNames.front(), "Gr\xfcndorf");
    EXPECT_EQ(host.hofWindows->slotNames.back(), "...");
    EXPECT_EQ(host.hofWindows->selected, 0);
    plugin.finalize();
    // Finalize leaves the plugin not started.
    EXPECT_FALSE(plugin.started());
}

// Without the start stop list 0000000.txt, the start fails with the file's path plus the system
// text, after the sets are listed and the slots filled.
TEST(StopLists, StartWithoutStartStopListFailsAtThatStep)
{
    SimulatorFolder sim;
    sim.setSettings({{177, "an"}});
    ASSERT_TRUE(fs::remove(sim.hof("Grundorf/0000000.txt")));
    NativeHost host;
    Plugin plugin;
    try {
        plugin.start(sim.context, host);
        FAIL() << "no failure";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), "Datei " + sim.text(sim.hof("Grundorf/0000000.txt")) + " kann nicht geöffnet werden. "
                                   + kNotFound);
    }
    // What came before the failing step is done; the connect after it is not.
    EXPECT_EQ(plugin.state().hofSets.size(), std::size_t(2));
    EXPECT_EQ(plugin.state().selectedHofSet, 0);
    EXPECT_EQ(host.hofWindows->slotNames.size(), std::size_t(20));
    EXPECT_EQ(plugin.state().sendGate, "aus");
    EXPECT_FALSE(plugin.client().isActive());
}

// The stop list name is line plus route: 101 and route 2 give 1012.txt. The stop index picks a
// 0-based line, and both CRLF and LF separators work.
TEST(StopLists, LookupReadsAgainOnlyAfterKeyChange)
{
    Lookup l;
    l.sim.write("Plugins/Hofdaten/Grundorf/1012.txt", "Nordtor\r\nAm Weiher\r\nSchulhof");
    l.sim.write("Plugins/Hofdaten/Grundorf/1013.txt", "Westend\nBachgasse");
    l.start();

    // Stop index 1 selects the second line.
    EXPECT_EQ(l.cycle(101, 2, 1), "Am Weiher");

    // Same key: the file is not read again.
    l.sim.write("Plugins/Hofdaten/Grundorf/1012.txt", "neu\r\nneu\r\nneu");
    EXPECT_EQ(l.cycle(101, 2, 2), "Schulhof");
    EXPECT_EQ(l.cycle(101, 2, 3), "");    // beyond the end
    EXPECT_EQ(l.cycle(101, 2, -1), "");   // before the start

    // A route change before the next line delivery reads on every string.
    l.plugin.accessVariable(33, 3);
    l.plugin.accessVariable(34, 1);
    l.plugin.accessStringVariable(0, u"");
    EXPECT_EQ(l.stopName(), "Bachgasse");
    l.sim.write("Plugins/Hofdaten/Grundorf/1013.txt", "Westend\nBrunnenplatz");
    l.plugin.accessStringVariable(0, u"");
    EXPECT_EQ(l.stopName(), "Brunnenplatz");

    // Once the line is delivered again the key is remembered.
    EXPECT_EQ(l.cycle(101, 3, 1), "Brunnenplatz");
    l.sim.write("Plugins/Hofdaten/Grundorf/1013.txt", "x\nx");
    EXPECT_EQ(l.cycle(101, 3, 1), "Brunnenplatz");
}

namespace {

struct LookupFailure
{
    const char *name;
    bool withHofSet;
    bool withFile;
    float stop;
    std::string message;   // "{file}" stands for the stop list's path
};

// Prepares the file and the hof folder per row, sets a marker stop name, and requires the lookup
// to throw the expected message while the marker stays.
void checkLookupFailure(const LookupFailure &row)
{
    Lookup l;
    const fs::path file = l.sim.hof("Grundorf/1012.txt");
    if (row.withFile)
        l.sim.write("Plugins/Hofdaten/Grundorf/1012.txt", "Nordtor\r\nAm Weiher");
    else
        ASSERT_TRUE(fs::remove(file));
    if (row.withHofSet) {
        l.start();
    } else {
        // No hof folder at all: the start ends at the start stop list.
        ASSERT_GT(fs::remove_all(l.sim.hof()), 0u);
        EXPECT_THROW(l.start(), Error);
        EXPECT_EQ(l.plugin.state().selectedHofSet, -1);
        EXPECT_EQ(l.host.hofWindows->selected, -1);
    }
    l.plugin.state().stopName = "vorher";
    std::string message = row.message;
    // Only the first "{file}" is replaced; each message holds at most one.
    if (const std::size_t at = message.find("{file}"); at != std::string::npos)
        message.replace(at, 6, SimulatorFolder::text(file));
    try {
        l.cycle(101, 2, row.stop);
        FAIL() << "no failure";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), message);
    }
    EXPECT_EQ(l.stopName(), "vorher");
}

} // namespace

// A missing file reports its path; a stop index of 100 is formatted as "1E2", which fails the
// integer parse; with no hof set selected, the list index is out of range.
TEST(StopLists, LookupFailuresKeepStopName)
{
    const LookupFailure rows[] = {
        {"missing file", true, false, 1.0f, std::string("Datei {file} kann nicht geöffnet werden. ") + kNotFound},
        {"stop index in exponent form", true, true, 100.0f, "'1E2' ist kein gültiger Integerwert"},
        {"no hof set", false, true, 1.0f, "Listenindex überschreitet das Maximum (0)"},
    };
    for (const LookupFailure &row : rows) {
        SCOPED_TRACE(row.name);
        checkLookupFailure(row);
    }
}

// The line is formatted with the context's decimal separator before it names the file. 10112
// becomes "1,01E4" or "1.01E4", and route 2 is appended; -7 gives "-72.txt".
TEST(StopLists, LineKeyFileName)
{
    struct Row
    {
        const char *name;
        char separator;
        float line;
        const char *file;
    };
    const Row rows[] = {
        {"German five-digit line", ',', 10112.0f, "1,01E42.txt"},
        {"English five-digit line", '.', 10112.0f, "1.01E42.txt"},
        {"negative line", ',', -7.0f, "-72.txt"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Lookup l;
        l.sim.context.decimalSeparator = row.separator;
        l.sim.write(std::string("Plugins/Hofdaten/Grundorf/") + row.file, "Depot\r\nAltmarkt");
        l.start();
        EXPECT_EQ(l.cycle(row.line, 2, 1), "Altmarkt");
    }
}

TEST(StopLists, TextAtCreationBeforeFirstLoad)
{
    Lookup l;
    l.start();
    EXPECT_EQ(l.cycle(0, 0, 0), "Memo1");   // remembered key "00" equals the line key
    EXPECT_EQ(l.cycle(0, 0, 1), "");
}
