#include "common/error.h"
#include "common/message_box.h"
#include "common/value_text.h"
#include "plugin/plugin_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace veska;
using namespace veska::plugin;

namespace {

// Lines that the plugin reads and writes.
bool addressed(int i)
{
    // Zero-based indices: 6 and 9 hold the server address and send interval, 12 and 15 the delay
    // and printer switches, 171, 174 and 177 the factor, hof file and auto-connect switches.
    if (i == 6 || i == 9 || i == 12 || i == 15 || i == 171 || i == 174 || i == 177)
        return true;
    if (i >= 18 && i <= 49)
        return true;
    if (i >= 137 && i <= 168)
        return true;
    // Each gauge slot's full scale, servo minimum and servo maximum lines come from the cfg
    // helpers, with slots counted from 1.
    for (int s = 1; s <= kGaugeSlots; ++s)
        if (i == cfg::fullScale(s) || i == cfg::servoMin(s) || i == cfg::servoMax(s))
            return true;
    return false;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing file reads as "<missing>", so a comparison fails and prints that value instead of
    // silently matching empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A temporary simulator folder holding an empty Plugins folder; the context points at it with a
// trailing slash.
struct Folder
{
    QTemporaryDir dir;
    PluginContext ctx;
    Folder()
    {
        QDir(dir.path()).mkpath(QStringLiteral("Plugins"));
        ctx.simulatorFolder = dir.path() + QLatin1Char('/');
    }
    QString cfg() const { return settingsPath(ctx); }
    QStringList backups() const
    {
        // Directories count too, since a save failure test puts a folder where a backup would go.
        return QDir(ctx.pluginsFolder()).entryList({QStringLiteral("*.bak")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

// Fixed save time, so the backup's name is known in advance.
const QDateTime kWhen(QDate(2026, 12, 14), QTime(9, 5, 7));

} // namespace

class TestPluginSettings : public QObject
{
    Q_OBJECT
private slots:
    void loadCopiesLineTableAndKeepsTheRest();
    void switchSpellings_data();
    void switchSpellings();
    void shortFileStaysShort();
    void finalLineBreakGainsAutoConnectLine();
    void twoSavesInOneSecond();
    void saveRefusedAfterFailedLoad();
    void saveFailures_data();
    void saveFailures();
    void defaultInstallationLoads();
};

void TestPluginSettings::loadCopiesLineTableAndKeepsTheRest()
{
    Folder folder;
    // Arbitrary text on every line; mixed line ends on reading.
    QList<QByteArray> lines;
    // Every line gets a tab, a trailing blank and a non-ASCII byte, to show that lines outside the
    // table come back unchanged.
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
    QByteArray bytes;
    for (int i = 0; i < lines.size(); ++i)
        bytes += lines[i] + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    writeFile(folder.cfg(), bytes);

    PluginState state;
    bool listed = false;
    loadSettings(state, folder.ctx, [&] {
        listed = true;
        // Between lines 12 and 15, without the state lock.
        QVERIFY(state.lock.tryLock());
        QVERIFY(state.delaySwitch);
        QVERIFY(!state.printerSwitch);
        state.lock.unlock();
    });
    QVERIFY(listed);
    QVERIFY(state.settingsLoaded);
    QCOMPARE(state.serverAddress, QByteArray("server.example"));
    QCOMPARE(state.sendInterval, QByteArray("250"));
    QVERIFY(state.printerSwitch);
    QCOMPARE(state.lights[0].designation, QByteArray("Blinker"));
    QCOMPARE(state.lights[31].designation, QByteArray("T\xfcr"));
    // A designation line is copied as it stands, even with tabs and trailing blanks.
    QCOMPARE(state.lights[1].designation, lines[19]);
    QVERIFY(state.lights[0].enabled && state.lights[31].enabled && !state.lights[1].enabled);
    for (int s = 1; s <= kGaugeSlots; ++s) {
        QCOMPARE(state.gauges[s - 1].fullScale, "F" + QByteArray::number(s));
        QCOMPARE(state.gauges[s - 1].servoMin, "N" + QByteArray::number(s));
        QCOMPARE(state.gauges[s - 1].servoMax, "X" + QByteArray::number(s));
    }
    QVERIFY(state.factorSwitch && state.hofFileSwitch && !state.autoConnect);
    QCOMPARE(state.hofSlots.size(), 20);
    QCOMPARE(state.hofSlots.first(), lines[93]);
    QCOMPARE(state.hofSlots.last(), lines[112]);
    QCOMPARE(state.unusedEntries.size(), 20);
    QCOMPARE(state.unusedEntries.first(), lines[115]);
    QCOMPARE(state.unusedEntries.last(), lines[134]);

    // Edit what the window can edit, then save.
    state.serverAddress = "10.0.0.2";
    state.lights[1].designation = "Neu";
    state.lights[0].enabled = false;
    state.gauges[7].servoMax = "180";
    state.autoConnect = true;
    RecordingBoxes boxes;
    saveSettings(state, folder.ctx, kWhen);
    QCOMPARE(boxes.messages(), QStringList{QStringLiteral("Änderungen wurden gespeichert")});
    QVERIFY(boxes.errors().isEmpty());

    const QByteArray saved = readAll(folder.cfg());
    QVERIFY(saved.endsWith("\r\n"));
    const QList<QByteArray> out = LineFile::fromBytes(saved).lines();
    // Because the saved file ends with a line end, the parse yields a last empty line.
    QCOMPARE(out.size(), 179);       // 178 lines and the empty one after the last end
    QCOMPARE(saved, out.join("\r\n"));
    // Together with the join above, 178 newlines means no lone CR or LF is left.
    QCOMPARE(saved.count('\n'), 178); // every line end is CR LF
    for (int i = 0; i < 178; ++i) {
        if (!addressed(i))
            QCOMPARE(out[i], lines[i]);
    }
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
    QCOMPARE(folder.backups(), QStringList{QStringLiteral("VESKA 14.12.2026, 09.05.07.bak")});
    // The backup holds the loaded file passed through LineFile, not the raw mixed line ends.
    QCOMPARE(readAll(folder.ctx.pluginsFolder() + folder.backups().first()), LineFile::fromBytes(bytes).toBytes());
}

// Only the exact bytes "an" read as on; case, a trailing blank and other words all read as off.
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
    Folder folder;
    // Every switch line, among them 137, 150 and 168 for light channels 0, 13 and 31.
    const QList<int> switchLines{12, 15, 137, 150, 168, 171, 174, 177};
    LineFile f;
    for (int i = 0; i < 178; ++i)
        f.append(switchLines.contains(i) ? text : QByteArray("x"));
    f.save(folder.cfg());

    PluginState state;
    // Starting from the opposite value shows that loading assigns the field in both cases.
    state.autoConnect = !on;   // the load must set it either way
    loadSettings(state, folder.ctx, {});
    QCOMPARE(state.delaySwitch, on);
    QCOMPARE(state.printerSwitch, on);
    QCOMPARE(state.lights[0].enabled, on);
    QCOMPARE(state.lights[13].enabled, on);
    QCOMPARE(state.lights[31].enabled, on);
    QCOMPARE(state.factorSwitch, on);
    QCOMPARE(state.hofFileSwitch, on);
    QCOMPARE(state.autoConnect, on);

    RecordingBoxes boxes;
    saveSettings(state, folder.ctx, kWhen);
    const LineFile saved = LineFile::fromBytes(readAll(folder.cfg()));
    for (int i : switchLines)
        QCOMPARE(saved.line(i), on ? QByteArray("an") : QByteArray("aus"));
}

// A file shorter than the line table loads with empty values for the missing lines and saves at
// its own length.
void TestPluginSettings::shortFileStaysShort()
{
    Folder folder;
    LineFile f;
    for (int i = 0; i < 100; ++i)
        f.append("an");
    f.save(folder.cfg());   // no line end after the last line

    PluginState state;
    loadSettings(state, folder.ctx, {});
    QCOMPARE(state.hofSlots.size(), 20);
    QCOMPARE(state.hofSlots[6], QByteArray("an"));   // line 99
    for (int i = 7; i < 20; ++i)
        QCOMPARE(state.hofSlots[i], QByteArray());
    for (const LightChannel &c : state.lights)
        QVERIFY(!c.enabled);
    QVERIFY(!state.factorSwitch && !state.hofFileSwitch && !state.autoConnect);
    QVERIFY(state.delaySwitch);

    state.gauges[7].servoMax = "99";
    RecordingBoxes boxes;
    saveSettings(state, folder.ctx, kWhen);
    const QByteArray saved = readAll(folder.cfg());
    const LineFile out = LineFile::fromBytes(saved);
    QCOMPARE(out.count(), 100);
    // Save adds no lines and no final line end to a short file.
    QVERIFY(!saved.endsWith('\n'));
    QCOMPARE(out.line(cfg::servoMax(8)), QByteArray("99"));   // line 90
    QCOMPARE(out.line(99), QByteArray("an"));
}

// A final CR LF makes the parse see a 178th, empty line at index 177, which save fills with the
// auto-connect switch.
void TestPluginSettings::finalLineBreakGainsAutoConnectLine()
{
    Folder folder;
    QByteArray bytes;
    for (int i = 0; i < 177; ++i)
        bytes += "x\r\n";
    writeFile(folder.cfg(), bytes);

    PluginState state;
    loadSettings(state, folder.ctx, {});
    QVERIFY(!state.autoConnect);
    RecordingBoxes boxes;
    saveSettings(state, folder.ctx, kWhen);
    const QByteArray saved = readAll(folder.cfg());
    // The empty last line read as off, so save writes "aus" there with no line end after it.
    QVERIFY(saved.endsWith("x\r\naus"));
    QCOMPARE(LineFile::fromBytes(saved).count(), 178);
}

// A second save in the same second reuses the backup name, so only one backup is left and it holds
// what the first save wrote.
void TestPluginSettings::twoSavesInOneSecond()
{
    Folder folder;
    LineFile f;
    for (int i = 0; i < 178; ++i)
        f.append("x");
    f.save(folder.cfg());
    PluginState state;
    loadSettings(state, folder.ctx, {});

    RecordingBoxes boxes;
    state.serverAddress = "first";
    saveSettings(state, folder.ctx, kWhen);
    const QByteArray firstWrite = readAll(folder.cfg());
    state.serverAddress = "second";
    // 400 ms later still falls in the same second, giving the same backup name.
    saveSettings(state, folder.ctx, kWhen.addMSecs(400));

    QCOMPARE(folder.backups().size(), 1);
    QCOMPARE(readAll(folder.ctx.pluginsFolder() + folder.backups().first()), firstWrite);
    QCOMPARE(LineFile::fromBytes(readAll(folder.cfg())).line(6), QByteArray("second"));
    QCOMPARE(boxes.messages().size(), 2);
}

// A failed load leaves the defaults in the state and no buffer, and a later save must refuse
// rather than overwrite the file.
void TestPluginSettings::saveRefusedAfterFailedLoad()
{
    Folder folder;
    PluginState state;
    try {
        // The listing callback must not run when the file cannot be opened.
        loadSettings(state, folder.ctx, [] { QFAIL("hof sets listed after a failed load"); });
        QFAIL("load of a missing file succeeded");
    } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Datei %1 kann nicht geöffnet werden. Das System kann die angegebene Datei nicht finden")
                                  .arg(QDir::toNativeSeparators(folder.cfg())));
    }
    QVERIFY(!state.settingsLoaded);
    QCOMPARE(state.serverAddress, QByteArray("127.0.0.1"));
    QVERIFY(state.autoConnect);

    // The file appears (or existed and could not be read); a save must not
    // replace it with a buffer that holds no settings.
    writeFile(folder.cfg(), "keep\r\nme");
    RecordingBoxes boxes;
    // guarded turns the thrown refusal into an error box, which RecordingBoxes records.
    guarded([&] { saveSettings(state, folder.ctx, kWhen); });
    QCOMPARE(boxes.errors(), QStringList{withFullStop(saveRefusedText(folder.cfg()))});
    QVERIFY(boxes.messages().isEmpty());
    QCOMPARE(readAll(folder.cfg()), QByteArray("keep\r\nme"));
    // The refusal happens before the backup step, so no backup appears either.
    QVERIFY(folder.backups().isEmpty());
}

void TestPluginSettings::saveFailures_data()
{
    QTest::addColumn<bool>("blockBackup");
    QTest::newRow("backup cannot be created") << true;
    QTest::newRow("settings file cannot be written") << false;
}

// Each failing step shows one error box naming the path it could not create, and no success
// message.
void TestPluginSettings::saveFailures()
{
    QFETCH(bool, blockBackup);
    Folder folder;
    LineFile f;
    for (int i = 0; i < 178; ++i)
        f.append("x");
    f.save(folder.cfg());
    PluginState state;
    loadSettings(state, folder.ctx, {});
    state.serverAddress = "changed";

    // A folder in the way of the file makes its creation fail.
    const QString blocked = blockBackup ? settingsBackupPath(folder.ctx, kWhen) : folder.cfg();
    if (!blockBackup)
        QVERIFY(QFile::remove(folder.cfg()));
    QVERIFY(QDir().mkpath(blocked));

    RecordingBoxes boxes;
    guarded([&] { saveSettings(state, folder.ctx, kWhen); });
    QCOMPARE(boxes.errors().size(), 1);
    QVERIFY2(boxes.errors().first().startsWith(QStringLiteral("Datei \"%1\" kann nicht erstellt werden. ")
                                                   .arg(QDir::toNativeSeparators(blocked))),
             qPrintable(boxes.errors().first()));
    QVERIFY(boxes.messages().isEmpty());
    if (blockBackup) {
        // The backup comes first, so its failure leaves both the buffer and the file as they were.
        QCOMPARE(state.settingsBuffer.line(6), QByteArray("x"));
        QCOMPARE(readAll(folder.cfg()), f.toBytes());
    } else {
        // The backup is there and the buffer holds the new lines.
        QCOMPARE(readAll(settingsBackupPath(folder.ctx, kWhen)), f.toBytes());
        // Here the backup succeeded and the buffer was updated before writing the settings file
        // failed.
        QCOMPARE(state.settingsBuffer.line(6), QByteArray("changed"));
    }
}

// Loads the settings file shipped in the source tree and checks its values are usable.
void TestPluginSettings::defaultInstallationLoads()
{
    PluginContext ctx;
    ctx.simulatorFolder = QStringLiteral(VESKA_SOURCE_DIR "/data/OMSI/");
    PluginState state;
    loadSettings(state, ctx, {});
    // 179 lines with an empty last one means the shipped file ends with a line end after its 178
    // lines.
    QCOMPARE(state.settingsBuffer.count(), 179);
    QCOMPARE(state.settingsBuffer.line(178), QByteArray());
    QCOMPARE(state.serverAddress, QByteArray("127.0.0.1"));
    QVERIFY(state.autoConnect);
    for (const LightChannel &c : state.lights)
        QVERIFY(c.enabled && !c.designation.isEmpty());
    for (const GaugeSlot &g : state.gauges) {
        QVERIFY(wholeNumberOf(g.servoMin) && wholeNumberOf(g.servoMax));
        // Each full scale must be a whole number above zero; a missing number counts as 0 and
        // fails.
        QVERIFY(wholeNumberOf(g.fullScale).value_or(0) > 0);
    }
    for (const QByteArray &slot : state.hofSlots)
        QCOMPARE(slot, QByteArray("..."));
}

QTEST_GUILESS_MAIN(TestPluginSettings)
#include "tst_plugin_settings.moc"
