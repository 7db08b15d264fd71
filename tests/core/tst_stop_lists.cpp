#include "common/error.h"
#include "common/line_file.h"
#include "plugin/core/stop_lists.h"
#include "tests/core/core_host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <dirent.h>

using namespace veska;
using namespace veska::plugin;
using namespace veska::test;

namespace {

QStringList namesOf(const std::vector<std::filesystem::path> &paths)
{
    QStringList names;
    for (const std::filesystem::path &p : paths) {
        const std::u8string u = p.u8string();
        names << QString::fromUtf8(reinterpret_cast<const char *>(u.data()), qsizetype(u.size()));
    }
    return names;
}

// The stop name of string index 0 after the cycle of a frame: line, route
// and stop index first.
struct Lookup
{
    SimulatorFolder sim;
    NativeHost host;
    Plugin plugin;

    Lookup()
    {
        sim.keepHofSets({QStringLiteral("Grundorf")});
        sim.setSettings({{174, "aus"}});
    }
    void start() { plugin.start(sim.context, host); }
    QByteArray cycle(float line, float route, float stop)
    {
        plugin.accessVariable(32, line);
        plugin.accessVariable(33, route);
        plugin.accessVariable(34, stop);
        plugin.accessStringVariable(0, u"");
        return stopName();
    }
    QByteArray stopName() { return bytes(plugin.state().stopName); }
};

} // namespace

class TestStopLists : public QObject
{
    Q_OBJECT
private slots:
    void listsFoldersInFileSystemOrder();
    void missingHofFolderListsNothing();
    void startListsSelectsAndFillsTheWindows();
    void startWithoutStartStopListFailsAtThatStep();
    void lookupReadsAgainOnlyAfterKeyChange();
    void lookupFailuresKeepStopName_data();
    void lookupFailuresKeepStopName();
    void lineKeyFileName_data();
    void lineKeyFileName();
    void textAtCreationBeforeFirstLoad();
};

void TestStopLists::listsFoldersInFileSystemOrder()
{
    SimulatorFolder sim;
    for (const char *name : {"Zeta", "alpha", "Mitte", ".versteckt", "B\xc3\xbchl"})
        QVERIFY(QDir().mkpath(sim.hof(QString::fromUtf8(name))));
    sim.write(QStringLiteral("Plugins/Hofdaten/liste.txt"), "kein Ordner");

    QStringList expected;
    const QByteArray folder = QFile::encodeName(sim.hof(QString()));
    DIR *d = opendir(folder.constData());
    QVERIFY(d);
    while (dirent *e = readdir(d)) {
        const QString name = QFile::decodeName(e->d_name);
        if (name != "." && name != ".." && QFileInfo(sim.hof(name)).isDir())
            expected << name;
    }
    closedir(d);

    const QStringList sets = namesOf(ListFolderEntries(sim.context.hofFolder()));
    QCOMPARE(sets, expected);
    QCOMPARE(sets.size(), 7);   // Grundorf, Talbruecke and the five above, no file
}

void TestStopLists::missingHofFolderListsNothing()
{
    SimulatorFolder sim;
    QVERIFY(QDir(sim.hof(QString())).removeRecursively());
    QVERIFY(ListFolderEntries(sim.context.hofFolder()).empty());
}

void TestStopLists::startListsSelectsAndFillsTheWindows()
{
    SimulatorFolder sim;
    sim.setSettings({{93, "Gr\xfcndorf"}});
    NativeHost host;
    Plugin plugin;
    plugin.start(sim.context, host);
    const PluginState &s = plugin.state();
    const QStringList sets = namesOf(ListFolderEntries(sim.context.hofFolder()));
    QCOMPARE(namesOf(s.hofSets), sets);
    QCOMPARE(s.selectedHofSet, 0);
    QCOMPARE(bytes(s.stopName), QByteArray("kein Halte ausgew\xe4hlt"));

    plugin.windowModel().refresh();
    QCOMPARE(host.view->hofSets, sets);
    QCOMPARE(host.view->selectedHofSet, 0);
    QCOMPARE(host.hofWindows->slotNames.size(), 20);
    QCOMPARE(host.hofWindows->slotNames.first(), QByteArray("Gr\xfcndorf"));
    QCOMPARE(host.hofWindows->slotNames.last(), QByteArray("..."));
    QCOMPARE(host.hofWindows->selected, 0);
    plugin.finalize();
    QVERIFY(!plugin.started());
}

void TestStopLists::startWithoutStartStopListFailsAtThatStep()
{
    SimulatorFolder sim;
    sim.setSettings({{177, "an"}});
    QVERIFY(QFile::remove(sim.hof(QStringLiteral("Grundorf/0000000.txt"))));
    NativeHost host;
    Plugin plugin;
    try {
        plugin.start(sim.context, host);
        QFAIL("no failure");
    } catch (const Error &e) {
        QCOMPARE(utf8(e.message()), QStringLiteral("Datei %1 kann nicht geöffnet werden. "
                                                   "Das System kann die angegebene Datei nicht finden")
                                        .arg(sim.hof(QStringLiteral("Grundorf/0000000.txt"))));
    }
    // What came before the failing step is done; the connect after it is not.
    QCOMPARE(plugin.state().hofSets.size(), std::size_t(2));
    QCOMPARE(plugin.state().selectedHofSet, 0);
    QCOMPARE(host.hofWindows->slotNames.size(), 20);
    QCOMPARE(bytes(plugin.state().sendGate), QByteArray("aus"));
    QVERIFY(!plugin.client().isActive());
}

void TestStopLists::lookupReadsAgainOnlyAfterKeyChange()
{
    Lookup l;
    l.sim.write(QStringLiteral("Plugins/Hofdaten/Grundorf/1012.txt"), "Nordtor\r\nAm Weiher\r\nSchulhof");
    l.sim.write(QStringLiteral("Plugins/Hofdaten/Grundorf/1013.txt"), "Westend\nBachgasse");
    l.start();

    QCOMPARE(l.cycle(101, 2, 1), QByteArray("Am Weiher"));

    // Same key: the file is not read again.
    l.sim.write(QStringLiteral("Plugins/Hofdaten/Grundorf/1012.txt"), "neu\r\nneu\r\nneu");
    QCOMPARE(l.cycle(101, 2, 2), QByteArray("Schulhof"));
    QCOMPARE(l.cycle(101, 2, 3), QByteArray());    // beyond the end
    QCOMPARE(l.cycle(101, 2, -1), QByteArray());   // before the start

    // A route change before the next line delivery reads on every string.
    l.plugin.accessVariable(33, 3);
    l.plugin.accessVariable(34, 1);
    l.plugin.accessStringVariable(0, u"");
    QCOMPARE(l.stopName(), QByteArray("Bachgasse"));
    l.sim.write(QStringLiteral("Plugins/Hofdaten/Grundorf/1013.txt"), "Westend\nBrunnenplatz");
    l.plugin.accessStringVariable(0, u"");
    QCOMPARE(l.stopName(), QByteArray("Brunnenplatz"));

    // Once the line is delivered again the key is remembered.
    QCOMPARE(l.cycle(101, 3, 1), QByteArray("Brunnenplatz"));
    l.sim.write(QStringLiteral("Plugins/Hofdaten/Grundorf/1013.txt"), "x\nx");
    QCOMPARE(l.cycle(101, 3, 1), QByteArray("Brunnenplatz"));
}

void TestStopLists::lookupFailuresKeepStopName_data()
{
    QTest::addColumn<bool>("withHofSet");
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<float>("stop");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << true << false << 1.0f
                                  << QStringLiteral("Datei %1 kann nicht geöffnet werden. "
                                                    "Das System kann die angegebene Datei nicht finden");
    QTest::newRow("stop index in exponent form") << true << true << 100.0f
                                                 << QStringLiteral("'1E2' ist kein gültiger Integerwert");
    QTest::newRow("no hof set") << false << true << 1.0f
                                << QStringLiteral("Listenindex überschreitet das Maximum (0)");
}

void TestStopLists::lookupFailuresKeepStopName()
{
    QFETCH(bool, withHofSet);
    QFETCH(bool, withFile);
    QFETCH(float, stop);
    QFETCH(QString, message);
    Lookup l;
    const QString file = l.sim.hof(QStringLiteral("Grundorf/1012.txt"));
    if (withFile)
        l.sim.write(QStringLiteral("Plugins/Hofdaten/Grundorf/1012.txt"), "Nordtor\r\nAm Weiher");
    else
        QVERIFY(QFile::remove(file));
    if (withHofSet) {
        l.start();
    } else {
        // No hof folder at all: the start ends at the start stop list.
        QVERIFY(QDir(l.sim.hof(QString())).removeRecursively());
        QVERIFY_THROWS_EXCEPTION(Error, l.start());
        QCOMPARE(l.plugin.state().selectedHofSet, -1);
        QCOMPARE(l.host.hofWindows->selected, -1);
    }
    l.plugin.state().stopName = "vorher";
    try {
        l.cycle(101, 2, stop);
        QFAIL("no failure");
    } catch (const Error &e) {
        QCOMPARE(utf8(e.message()), message.contains(QLatin1String("%1")) ? message.arg(file) : message);
    }
    QCOMPARE(l.stopName(), QByteArray("vorher"));
}

void TestStopLists::lineKeyFileName_data()
{
    QTest::addColumn<char>("separator");
    QTest::addColumn<float>("line");
    QTest::addColumn<QString>("file");
    QTest::newRow("German five-digit line") << ',' << 10112.0f << QStringLiteral("1,01E42.txt");
    QTest::newRow("English five-digit line") << '.' << 10112.0f << QStringLiteral("1.01E42.txt");
    QTest::newRow("negative line") << ',' << -7.0f << QStringLiteral("-72.txt");
}

void TestStopLists::lineKeyFileName()
{
    QFETCH(char, separator);
    QFETCH(float, line);
    QFETCH(QString, file);
    Lookup l;
    l.sim.context.decimalSeparator = separator;
    l.sim.write(QStringLiteral("Plugins/Hofdaten/Grundorf/") + file, "Depot\r\nAltmarkt");
    l.start();
    QCOMPARE(l.cycle(line, 2, 1), QByteArray("Altmarkt"));
}

void TestStopLists::textAtCreationBeforeFirstLoad()
{
    Lookup l;
    l.start();
    QCOMPARE(l.cycle(0, 0, 0), QByteArray("Memo1"));   // remembered key "00" equals the line key
    QCOMPARE(l.cycle(0, 0, 1), QByteArray());
}

QTEST_GUILESS_MAIN(TestStopLists)
#include "tst_stop_lists.moc"
