#include "common/error.h"
#include "common/line_file.h"
#include "common/value_text.h"
#include "plugin/core/plugin_settings.h"
#include "tests/core/core_host.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <unistd.h>

using namespace veska;
using namespace veska::plugin;
using namespace veska::test;

namespace {

// Lines that the plugin reads and writes.
bool addressed(int i)
{
    if (i == 6 || i == 9 || i == 12 || i == 15 || i == 171 || i == 174 || i == 177)
        return true;
    if ((i >= 18 && i <= 49) || (i >= 137 && i <= 168))
        return true;
    for (int s = 1; s <= kGaugeSlots; ++s)
        if (i == cfg::fullScale(s) || i == cfg::servoMin(s) || i == cfg::servoMax(s))
            return true;
    return false;
}

QList<QByteArray> linesOf(const QByteArray &file)
{
    QList<QByteArray> out;
    const LineFile f = LineFile::fromBytes(view(file));
    for (const std::string &l : f.lines())
        out << bytes(l);
    return out;
}

QByteArray fileOf(int lines, const QByteArray &text)
{
    LineFile f;
    for (int i = 0; i < lines; ++i)
        f.append(view(text));
    return bytes(f.toBytes());
}

const QString kCfg = QStringLiteral("Plugins/VESKA.cfg");
const QString kBackup = QStringLiteral("Plugins/VESKA 14.12.2026, 09.05.07.bak");

void load(PluginState &state, const PluginContext &context)
{
    loadSettingsBeforeHofSets(state, context);
    loadSettingsAfterHofSets(state);
}

// Everything in the plugins folder but the default installation's own.
QStringList strays(const SimulatorFolder &sim)
{
    QStringList names = QDir(sim.plugins()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const char *known : {"VESKA.cfg", "VESKA.opl", "VESKA", "Hofdaten"})
        names.removeAll(QLatin1String(known));
    return names;
}

} // namespace

class TestPluginSettings : public QObject
{
    Q_OBJECT
private slots:
    void loadCopiesLineTableAndSaveKeepsTheRest();
    void switchSpellings_data();
    void switchSpellings();
    void shortFileStaysShort();
    void finalLineBreakGainsAutoConnectLine();
    void backupHoldsWhatTheSaveBeforeWrote();
    void saveReplacesTheFileInOneStep();
    void saveRefusedAfterFailedLoad();
    void saveFailures_data();
    void saveFailures();
    void defaultInstallationLoads();
};

void TestPluginSettings::loadCopiesLineTableAndSaveKeepsTheRest()
{
    SimulatorFolder sim;
    // Arbitrary text on every line; mixed line ends on reading.
    QList<QByteArray> lines;
    for (int i = 0; i < 178; ++i)
        lines << QByteArray("l") + QByteArray::number(i) + " ; \"x\" K\xfc\t ";
    lines[6] = "server.example";
    lines[9] = "250";
    lines[12] = "an";
    lines[15] = "an";
    lines[18] = "Blinker";
    lines[49] = "T\xfcr";
    for (int s = 1; s <= kGaugeSlots; ++s) {
        lines[cfg::fullScale(s)] = "F" + QByteArray::number(s);
        lines[cfg::servoMin(s)] = "N" + QByteArray::number(s);
        lines[cfg::servoMax(s)] = "X" + QByteArray::number(s);
    }
    lines[137] = "an";
    lines[168] = "an";
    lines[171] = "an";
    lines[174] = "an";
    lines[177] = "aus";
    QByteArray written;
    for (int i = 0; i < lines.size(); ++i)
        written += lines[i] + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    written += "l178 beyond the table";
    sim.write(kCfg, written);

    PluginState state;
    // The hof sets are listed between lines 12 and 15.
    loadSettingsBeforeHofSets(state, sim.context);
    QVERIFY(state.delaySwitch);
    QVERIFY(!state.printerSwitch);
    loadSettingsAfterHofSets(state);
    QVERIFY(state.settingsLoaded);
    QCOMPARE(bytes(state.serverAddress), QByteArray("server.example"));
    QCOMPARE(bytes(state.sendInterval), QByteArray("250"));
    QVERIFY(state.printerSwitch);
    QCOMPARE(bytes(state.lights[0].designation), QByteArray("Blinker"));
    QCOMPARE(bytes(state.lights[31].designation), QByteArray("T\xfcr"));
    QCOMPARE(bytes(state.lights[1].designation), lines[19]);
    QVERIFY(state.lights[0].enabled && state.lights[31].enabled && !state.lights[1].enabled);
    for (int s = 1; s <= kGaugeSlots; ++s) {
        QCOMPARE(bytes(state.gauges[s - 1].fullScale), "F" + QByteArray::number(s));
        QCOMPARE(bytes(state.gauges[s - 1].servoMin), "N" + QByteArray::number(s));
        QCOMPARE(bytes(state.gauges[s - 1].servoMax), "X" + QByteArray::number(s));
    }
    QVERIFY(state.factorSwitch && state.hofFileSwitch && !state.autoConnect);
    QCOMPARE(state.hofSlots.size(), std::size_t(20));
    QCOMPARE(bytes(state.hofSlots.front()), lines[93]);
    QCOMPARE(bytes(state.hofSlots.back()), lines[112]);
    QCOMPARE(state.unusedEntries.size(), std::size_t(20));
    QCOMPARE(bytes(state.unusedEntries.front()), lines[115]);
    QCOMPARE(bytes(state.unusedEntries.back()), lines[134]);
    QCOMPARE(state.selectedUnusedEntry, 0);

    // Edit what the window can edit, then save.
    state.serverAddress = "10.0.0.2";
    state.lights[1].designation = "Neu";
    state.lights[0].enabled = false;
    state.gauges[7].servoMax = "180";
    state.autoConnect = true;
    state.hofSlots[0] = "not written back";
    RecordingBoxes boxes;
    saveSettings(state, sim.context);
    QCOMPARE(boxes.messages(), std::vector<std::string>{"Änderungen wurden gespeichert"});
    QVERIFY(boxes.errors().empty());

    const QByteArray saved = sim.read(kCfg);
    const QList<QByteArray> out = linesOf(saved);
    QCOMPARE(out.size(), 179);
    QCOMPARE(saved, out.join("\r\n"));
    QCOMPARE(saved.count('\n'), 178);   // every line end is CR LF
    QCOMPARE(saved.count('\r'), 178);
    for (int i = 0; i < 178; ++i) {
        if (!addressed(i))
            QCOMPARE(out[i], lines[i]);
    }
    QCOMPARE(out[178], QByteArray("l178 beyond the table"));
    QCOMPARE(out[6], QByteArray("10.0.0.2"));
    QCOMPARE(out[9], QByteArray("250"));
    QCOMPARE(out[19], QByteArray("Neu"));
    QCOMPARE(out[137], QByteArray("aus"));
    QCOMPARE(out[138], QByteArray("aus"));
    QCOMPARE(out[168], QByteArray("an"));
    QCOMPARE(out[cfg::servoMax(8)], QByteArray("180"));
    QCOMPARE(out[cfg::fullScale(1)], QByteArray("F1"));
    QCOMPARE(out[12], QByteArray("an"));
    QCOMPARE(out[177], QByteArray("an"));

    // The backup holds the file as loaded, under its dated name.
    QCOMPARE(strays(sim), QStringList{QFileInfo(kBackup).fileName()});
    QCOMPARE(sim.read(kBackup), bytes(LineFile::fromBytes(view(written)).toBytes()));
}

void TestPluginSettings::switchSpellings_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("on");
    QTest::newRow("an") << QByteArray("an") << true;
    QTest::newRow("An") << QByteArray("An") << false;
    QTest::newRow("trailing blank") << QByteArray("an ") << false;
    QTest::newRow("on") << QByteArray("on") << false;
    QTest::newRow("1") << QByteArray("1") << false;
    QTest::newRow("aus") << QByteArray("aus") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestPluginSettings::switchSpellings()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, on);
    SimulatorFolder sim;
    const QList<int> switchLines{12, 15, 137, 150, 168, 171, 174, 177};
    LineFile f;
    for (int i = 0; i < 178; ++i)
        f.append(switchLines.contains(i) ? view(text) : "x");
    sim.write(kCfg, bytes(f.toBytes()));

    PluginState state;
    state.autoConnect = !on;   // the load must set it either way
    load(state, sim.context);
    QCOMPARE(state.delaySwitch, on);
    QCOMPARE(state.printerSwitch, on);
    QCOMPARE(state.lights[0].enabled, on);
    QCOMPARE(state.lights[13].enabled, on);
    QCOMPARE(state.lights[31].enabled, on);
    QCOMPARE(state.factorSwitch, on);
    QCOMPARE(state.hofFileSwitch, on);
    QCOMPARE(state.autoConnect, on);

    RecordingBoxes boxes;
    saveSettings(state, sim.context);
    const QList<QByteArray> saved = linesOf(sim.read(kCfg));
    for (int i : switchLines)
        QCOMPARE(saved[i], on ? QByteArray("an") : QByteArray("aus"));
}

void TestPluginSettings::shortFileStaysShort()
{
    SimulatorFolder sim;
    sim.write(kCfg, fileOf(100, "an"));   // no line end after the last line

    PluginState state;
    load(state, sim.context);
    QCOMPARE(state.hofSlots.size(), std::size_t(20));
    QCOMPARE(bytes(state.hofSlots[6]), QByteArray("an"));   // line 99
    for (int i = 7; i < 20; ++i)
        QCOMPARE(bytes(state.hofSlots[i]), QByteArray());
    for (const LightChannel &c : state.lights)
        QVERIFY(!c.enabled);
    QVERIFY(!state.factorSwitch && !state.hofFileSwitch && !state.autoConnect);
    QVERIFY(state.delaySwitch);

    state.gauges[7].servoMax = "99";
    state.lights[3].enabled = true;   // line 140 does not exist
    RecordingBoxes boxes;
    saveSettings(state, sim.context);
    const QByteArray saved = sim.read(kCfg);
    const QList<QByteArray> out = linesOf(saved);
    QCOMPARE(out.size(), 100);
    QVERIFY(!saved.endsWith('\n'));
    QCOMPARE(out[cfg::servoMax(8)], QByteArray("99"));   // line 90
    QCOMPARE(out[99], QByteArray("an"));
}

void TestPluginSettings::finalLineBreakGainsAutoConnectLine()
{
    SimulatorFolder sim;
    sim.write(kCfg, fileOf(177, "x") + "\r\n");

    PluginState state;
    load(state, sim.context);
    QVERIFY(!state.autoConnect);
    RecordingBoxes boxes;
    saveSettings(state, sim.context);
    const QByteArray saved = sim.read(kCfg);
    QVERIFY(saved.endsWith("x\r\naus"));
    QCOMPARE(linesOf(saved).size(), 178);
}

// Two saves within the same second: one backup, of what the first wrote.
void TestPluginSettings::backupHoldsWhatTheSaveBeforeWrote()
{
    SimulatorFolder sim;
    sim.write(kCfg, fileOf(178, "x"));
    PluginState state;
    load(state, sim.context);

    RecordingBoxes boxes;
    state.serverAddress = "first";
    saveSettings(state, sim.context);
    const QByteArray firstWrite = sim.read(kCfg);
    // A profile activation in between: the buffer, not the disk, is backed up.
    sim.setSettings({{18, "from the creator"}});
    state.serverAddress = "second";
    saveSettings(state, sim.context);

    QCOMPARE(strays(sim), QStringList{QFileInfo(kBackup).fileName()});
    QCOMPARE(sim.read(kBackup), firstWrite);
    const QList<QByteArray> now = linesOf(sim.read(kCfg));
    QCOMPARE(now[6], QByteArray("second"));
    QCOMPARE(now[18], QByteArray("x"));
    QCOMPARE(boxes.messages().size(), std::size_t(2));
}

// The old file is never truncated in place: a reader that holds it keeps
// it whole, and nothing is left beside it.
void TestPluginSettings::saveReplacesTheFileInOneStep()
{
    SimulatorFolder sim;
    const QByteArray before = fileOf(178, "x");
    sim.write(kCfg, before);
    const QByteArray cfgPath = QFile::encodeName(sim.plugins(QStringLiteral("VESKA.cfg")));
    const QByteArray held = QFile::encodeName(sim.path(QStringLiteral("held.cfg")));
    QCOMPARE(::link(cfgPath.constData(), held.constData()), 0);

    PluginState state;
    load(state, sim.context);
    state.serverAddress = "new";
    RecordingBoxes boxes;
    saveSettings(state, sim.context);
    QCOMPARE(linesOf(sim.read(kCfg))[6], QByteArray("new"));
    QCOMPARE(sim.read(QStringLiteral("held.cfg")), before);
    QCOMPARE(strays(sim), QStringList{QFileInfo(kBackup).fileName()});
}

void TestPluginSettings::saveRefusedAfterFailedLoad()
{
    SimulatorFolder sim;
    QVERIFY(QFile::remove(sim.plugins(QStringLiteral("VESKA.cfg"))));
    PluginState state;
    try {
        loadSettingsBeforeHofSets(state, sim.context);
        QFAIL("load of a missing file succeeded");
    } catch (const Error &e) {
        QCOMPARE(utf8(e.message()),
                 QStringLiteral("Datei %1 kann nicht geöffnet werden. Das System kann die angegebene Datei nicht finden")
                     .arg(sim.plugins(QStringLiteral("VESKA.cfg"))));
    }
    QVERIFY(!state.settingsLoaded);
    QCOMPARE(bytes(state.serverAddress), QByteArray("127.0.0.1"));
    QVERIFY(state.autoConnect);

    // The file appears (or existed and could not be read); a save must not
    // replace it with a buffer that holds no settings.
    sim.write(kCfg, "keep\r\nme");
    try {
        saveSettings(state, sim.context);
        QFAIL("the save went through");
    } catch (const Error &e) {
        QCOMPARE(utf8(e.message()),
                 QStringLiteral("Die Einstellungen werden nicht gespeichert: Datei %1 konnte beim Start nicht "
                                "geladen werden")
                     .arg(sim.plugins(QStringLiteral("VESKA.cfg"))));
    }
    QCOMPARE(sim.read(kCfg), QByteArray("keep\r\nme"));
    QVERIFY(strays(sim).isEmpty());
}

void TestPluginSettings::saveFailures_data()
{
    QTest::addColumn<bool>("blockBackup");
    QTest::newRow("backup cannot be created") << true;
    QTest::newRow("settings file cannot be written") << false;
}

void TestPluginSettings::saveFailures()
{
    QFETCH(bool, blockBackup);
    SimulatorFolder sim;
    const QByteArray before = fileOf(178, "x");
    sim.write(kCfg, before);
    PluginState state;
    load(state, sim.context);
    state.serverAddress = "changed";

    // A folder in the way of the file makes its creation fail.
    const QString blocked = blockBackup ? kBackup : kCfg;
    if (!blockBackup)
        QVERIFY(QFile::remove(sim.path(kCfg)));
    QVERIFY(QDir().mkpath(sim.path(blocked)));

    RecordingBoxes boxes;
    try {
        saveSettings(state, sim.context);
        QFAIL("the save went through");
    } catch (const Error &e) {
        QVERIFY2(utf8(e.message()).startsWith(QStringLiteral("Datei \"%1\" kann nicht erstellt werden. ").arg(sim.path(blocked))),
                 e.what());
    }
    QVERIFY(boxes.messages().empty());
    if (blockBackup) {
        QCOMPARE(bytes(state.settingsBuffer.line(6)), QByteArray("x"));
        QCOMPARE(sim.read(kCfg), before);
    } else {
        // The backup is there and the buffer holds the new lines.
        QCOMPARE(sim.read(kBackup), before);
        QCOMPARE(bytes(state.settingsBuffer.line(6)), QByteArray("changed"));
    }
    // No temporary file is left beside either.
    QCOMPARE(strays(sim), QStringList{QFileInfo(kBackup).fileName()});
}

void TestPluginSettings::defaultInstallationLoads()
{
    SimulatorFolder sim;
    QVERIFY(QFile::remove(sim.plugins(QStringLiteral("VESKA.cfg"))));
    QVERIFY(QFile::copy(QStringLiteral(VESKA_DATA_OMSI "/Plugins/VESKA.cfg"), sim.plugins(QStringLiteral("VESKA.cfg"))));
    PluginState state;
    load(state, sim.context);
    QCOMPARE(state.settingsBuffer.count(), std::size_t(179));
    QCOMPARE(bytes(state.settingsBuffer.line(178)), QByteArray());
    QCOMPARE(bytes(state.serverAddress), QByteArray("127.0.0.1"));
    QVERIFY(state.autoConnect && state.factorSwitch && state.hofFileSwitch);
    for (const LightChannel &c : state.lights)
        QVERIFY(c.enabled && !c.designation.empty());
    for (const GaugeSlot &g : state.gauges) {
        QCOMPARE(bytes(g.servoMin), QByteArray("10"));
        QCOMPARE(bytes(g.servoMax), QByteArray("170"));
        QVERIFY(wholeNumberOf(g.fullScale).value_or(0) > 0);
    }
    for (const std::string &slot : state.hofSlots)
        QCOMPARE(bytes(slot), QByteArray("..."));
}

QTEST_GUILESS_MAIN(TestPluginSettings)
#include "tst_plugin_settings.moc"
