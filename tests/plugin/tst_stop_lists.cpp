/*
 * Tests how the plugin lists hof set folders, how its start selects the first set and loads the
 * start stop list, and how it looks up a stop name. The lookup is driven by setting variables 32,
 * 33 and 34 (line, route, stop) and then reading string variable 0. SimulatorFolder builds a
 * temporary folder with a settings file that connects nothing at start and a Grundorf set with its
 * start list. The stop list files are named by a key made from line and route, and the tests
 * rewrite them between reads to see when the plugin reads a file again.
 */
#include "common/error.h"
#include "plugin/plugin.h"
#include "plugin/stop_lists.h"
#include "plugin/variable_map.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <dirent.h>

using namespace veska;
using namespace veska::plugin;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The start needs a settings file; this one connects nothing at start.
void writeSettings(const PluginContext &context)
{
    // 354 newlines turned pairwise into CRLF give 177 empty lines, so "aus" sits at index 177, the
    // line setLine(177, ...) changes in the window test.
    writeFile(context.pluginsFolder() + "VESKA.cfg", QByteArray(177 * 2, '\n').replace("\n\n", "\r\n") + "aus");
}

// A simulator folder with the settings file, the start stop list and hof sets.
struct SimulatorFolder
{
    QTemporaryDir dir;
    PluginContext context;

    // The decimal separator matters for how a line number turns into a file name, as
    // fiveDigitLineInGermanLocale shows.
    explicit SimulatorFolder(char decimalSeparator = ',')
    {
        context.simulatorFolder = dir.path() + "/";
        context.decimalSeparator = decimalSeparator;
        writeSettings(context);
        writeFile(context.hofFolder() + "Grundorf/0000000.txt", "Grundorf Anfang\r\n");
    }
    void write(const QString &relative, const QByteArray &bytes) { writeFile(context.hofFolder() + relative, bytes); }
};

} // namespace

class TestStopLists : public QObject
{
    Q_OBJECT
private slots:
    void listsFoldersInFileSystemOrder();
    void missingHofFolderListsNothing();
    void startListsSelectsAndLoads();
    void startWithoutStartStopListFailsAtThatStep();
    void lookupReadsAgainOnlyAfterKeyChange();
    void lookupFailuresKeepStopName_data();
    void lookupFailuresKeepStopName();
    void fiveDigitLineInGermanLocale();
    void textAtCreationBeforeFirstLoad();
};

void TestStopLists::listsFoldersInFileSystemOrder()
{
    SimulatorFolder sim;
    // Mixed case, a dot-prefixed name and a UTF-8 name would each move under sorting, so the
    // expected order is taken from readdir itself.
    for (const char *name : {"Zeta", "alpha", "Mitte", ".versteckt", "B\xc3\xbchl"})
        QVERIFY(QDir().mkpath(sim.context.hofFolder() + QString::fromUtf8(name)));
    // A plain file in the hof folder must not be listed.
    sim.write("liste.txt", "kein Ordner");

    QList<QString> expected;
    DIR *d = opendir(QFile::encodeName(sim.context.hofFolder()).constData());
    QVERIFY(d);
    while (dirent *e = readdir(d)) {
        const QString name = QFile::decodeName(e->d_name);
        if (name != "." && name != ".." && QFileInfo(sim.context.hofFolder() + name).isDir())
            expected.append(name);
    }
    closedir(d);

    const QList<QString> sets = ListFolderEntries(sim.context.hofFolder());
    QCOMPARE(sets, expected);
    // Grundorf and the five above make six; the file is left out.
    QCOMPARE(sets.size(), 6);   // Grundorf and the five above, no file
}

void TestStopLists::missingHofFolderListsNothing()
{
    QTemporaryDir dir;
    // A hof folder that does not exist gives an empty list, not an error.
    QVERIFY(ListFolderEntries(dir.path() + "/Plugins/Hofdaten/").isEmpty());
}

void TestStopLists::startListsSelectsAndLoads()
{
    SimulatorFolder sim;
    Plugin plugin;
    plugin.start(sim.context);
    PluginState &s = plugin.state();
    QCOMPARE(s.hofSets, QList<QString>{"Grundorf"});
    QCOMPARE(s.selectedHofSet, 0);
    QCOMPARE(s.grundorfStopList.line(0), QByteArray("Grundorf Anfang"));
    // The placeholder stop name stands until a lookup succeeds.
    QCOMPARE(s.stopName, QByteArray("kein Halte ausgew\xe4hlt"));
    plugin.finalize();
    QVERIFY(!plugin.started());
}

void TestStopLists::startWithoutStartStopListFailsAtThatStep()
{
    QTemporaryDir dir;
    PluginContext c;
    c.simulatorFolder = dir.path() + "/";
    writeSettings(c);
    // The only set has no 0000000.txt, so the start fails at loading it.
    QVERIFY(QDir().mkpath(c.hofFolder() + "Nord"));
    Plugin plugin;
    try {
        plugin.start(c);
        QFAIL("no failure");
    } catch (const Error &e) {
        QVERIFY2(e.message().startsWith("Datei ") && e.message().contains("0000000.txt kann nicht ge\u00f6ffnet"),
                 qPrintable(e.message()));
    }
    // What came before the failing step is done.
    QCOMPARE(plugin.state().hofSets, QList<QString>{"Nord"});
    QCOMPARE(plugin.state().selectedHofSet, 0);
    // The load failed, so the start stop list still holds its single initial line.
    QCOMPARE(plugin.state().grundorfStopList.lines(), QList<QByteArray>{"Ausgabe der gefundenen Haltestellen..."});
}

void TestStopLists::lookupReadsAgainOnlyAfterKeyChange()
{
    SimulatorFolder sim;
    sim.write("Grundorf/1012.txt", "Nordtor\r\nAm Weiher\r\nSchulhof");
    sim.write("Grundorf/1013.txt", "Westend\nBachgasse");
    Plugin plugin;
    plugin.start(sim.context);
    const PluginState &s = plugin.state();
    auto cycle = [&](float line, float route, float stop) {
        plugin.accessVariable(32, line);
        plugin.accessVariable(33, route);
        plugin.accessVariable(34, stop);
        plugin.accessStringVariable(0, "");
    };

    cycle(101, 2, 1);
    QCOMPARE(s.stopName, QByteArray("Am Weiher"));

    // Same key: the file is not read again.
    sim.write("Grundorf/1012.txt", "neu\r\nneu\r\nneu");
    cycle(101, 2, 2);
    QCOMPARE(s.stopName, QByteArray("Schulhof"));
    cycle(101, 2, 3);
    QCOMPARE(s.stopName, QByteArray());   // beyond the end

    // A route change before the next line delivery reads on every string.
    plugin.accessVariable(33, 3);
    plugin.accessStringVariable(0, "");
    QCOMPARE(s.stopName, QByteArray(""));   // stop index 3 beyond the end of 1013
    plugin.accessVariable(34, 1);
    // This rewrite is seen at once, because the line has not been delivered again since the route
    // changed.
    sim.write("Grundorf/1013.txt", "Westend\nBrunnenplatz");
    plugin.accessStringVariable(0, "");
    QCOMPARE(s.stopName, QByteArray("Brunnenplatz"));

    // Once the line is delivered again the key is remembered.
    cycle(101, 3, 1);
    sim.write("Grundorf/1013.txt", "x\nx");
    cycle(101, 3, 1);
    // The file now holds "x", but the remembered key keeps the earlier name.
    QCOMPARE(s.stopName, QByteArray("Brunnenplatz"));
}

void TestStopLists::lookupFailuresKeepStopName_data()
{
    QTest::addColumn<bool>("withHofSet");
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<float>("stop");
    QTest::addColumn<QString>("message");
    // The three rows cover a missing 1012.txt, stop 100 whose text "1E2" is rejected as an
    // integer, and a plugin with no selected set, which fails on a list index.
    QTest::newRow("missing file") << true << false << 1.0f << QStringLiteral("kann nicht ge\u00f6ffnet werden");
    QTest::newRow("stop index in exponent form") << true << true << 100.0f
                                                 << QStringLiteral("'1E2' ist kein g\u00fcltiger Integerwert");
    QTest::newRow("no hof set") << false << true << 1.0f << QStringLiteral("Listenindex");
}

void TestStopLists::lookupFailuresKeepStopName()
{
    QFETCH(bool, withHofSet);
    QFETCH(bool, withFile);
    QFETCH(float, stop);
    QFETCH(QString, message);
    SimulatorFolder sim;
    if (withFile)
        sim.write("Grundorf/1012.txt", "Nordtor\r\nAm Weiher");
    Plugin plugin;
    if (withHofSet) {
        plugin.start(sim.context);
    } else {
        // No hof folder at all: the start ends at the start stop list.
        QTemporaryDir empty;
        PluginContext c;
        c.simulatorFolder = empty.path() + "/";
        writeSettings(c);
        QVERIFY_THROWS_EXCEPTION(Error, plugin.start(c));
        QCOMPARE(plugin.state().selectedHofSet, -1);
    }
    PluginState &s = plugin.state();
    // A marker value that a failing lookup must leave in place.
    s.stopName = "vorher";
    plugin.accessVariable(32, 101);
    plugin.accessVariable(33, 2);
    plugin.accessVariable(34, stop);
    try {
        plugin.accessStringVariable(0, "");
        QFAIL("no failure");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    QCOMPARE(s.stopName, QByteArray("vorher"));
}

void TestStopLists::fiveDigitLineInGermanLocale()
{
    SimulatorFolder sim;
    sim.write("Grundorf/1,01E42.txt", "Depot\r\nAltmarkt");
    Plugin plugin;
    plugin.start(sim.context);
    plugin.accessVariable(32, 10112);
    plugin.accessVariable(33, 2);
    plugin.accessVariable(34, 1);
    plugin.accessStringVariable(0, "");
    QCOMPARE(plugin.state().stopName, QByteArray("Altmarkt"));
}

void TestStopLists::textAtCreationBeforeFirstLoad()
{
    SimulatorFolder sim;
    Plugin plugin;
    plugin.start(sim.context);
    plugin.accessVariable(32, 0);   // remembered key "00" equals the line key
    plugin.accessStringVariable(0, "");
    // Before any file is loaded, the list holds the text it was created with, "Memo1".
    QCOMPARE(plugin.state().stopName, QByteArray("Memo1"));
    plugin.accessVariable(34, 1);
    plugin.accessStringVariable(0, "");
    // Stop 1 is past that single line, so the name turns empty.
    QCOMPARE(plugin.state().stopName, QByteArray());
}

QTEST_MAIN(TestStopLists)
#include "tst_stop_lists.moc"
