#include "common/data_string.h"
#include "common/line_file.h"
#include "plugin/core/plugin_settings.h"
#include "tests/core/core_host.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace veska;
using namespace veska::plugin;
using namespace veska::test;

namespace {

using Model = PluginWindowModel;

// A started plugin whose window is the recorder.
struct Rig
{
    SimulatorFolder sim;
    NativeHost host;
    Plugin plugin;

    void start() { plugin.start(sim.context, host); }
    RecordingView &view() { return *host.view; }
    Model &model() { return plugin.windowModel(); }
    // A sequence of presses: E = the user clicks "Switch experimental
    // mode?", N = the "N" button reached with Tab.
    void press(const QString &sequence)
    {
        for (QChar c : sequence) {
            if (c == QLatin1Char('E')) {
                bool &box = view().checked[ctl::kExperimentalSwitch];
                box = !box;
                model().CheckBox3Click(box);
            } else {
                model().Button1Click();
            }
        }
    }
    QList<QByteArray> savedLines() const
    {
        QList<QByteArray> out;
        const LineFile f = LineFile::fromBytes(veska::test::view(sim.read(QStringLiteral("Plugins/VESKA.cfg"))));
        for (const std::string &l : f.lines())
            out << bytes(l);
        return out;
    }
};

} // namespace

class TestPluginWindow : public QObject
{
    Q_OBJECT
private slots:
    void startShowsDesignThenSettings();
    void failingStartLeavesTheWindowShown_data();
    void failingStartLeavesTheWindowShown();
    void controlsTheUserCannotChange();
    void heights_data();
    void heights();
    void refreshCopiesOnlyWhatChanged();
    void refreshLeavesAFieldBeingEdited();
    void editsGoIntoTheStateAndTheSave();
    void handlerFailuresShowTheirBox_data();
    void handlerFailuresShowTheirBox();
    void closeAndDestroySendTheirStrings();
};

void TestPluginWindow::startShowsDesignThenSettings()
{
    RecordingBoxes boxes;
    Rig r;
    r.sim.setSettings({{6, "bus-pc"}, {45, "T\xfcr 1"}, {138, "aus"}});
    r.start();
    RecordingView &v = r.view();
    QCOMPARE(r.host.log, (QStringList{"Form1 shown", "Form2 Form3 Form4 hidden"}));
    QCOMPARE(v.heights, std::vector<int>{237});
    QVERIFY(!v.checked[ctl::kExperimentalSwitch]);
    QVERIFY(v.enabled[ctl::kServerAddress]);
    QVERIFY(!v.hidden);

    // Created before the settings are read: the design values.
    QCOMPARE(v.text(ctl::memo(2)), QByteArray("127.0.0.1"));
    QCOMPARE(v.text(ctl::edit(5)), QByteArray("K\xfchlung"));
    QCOMPARE(v.text(ctl::edit(57)), QByteArray("0"));
    QCOMPARE(v.text(ctl::memo(37)), QByteArray("Memo"));
    QCOMPARE(v.text(ctl::memo(38)), QByteArray("1"));
    QCOMPARE(v.text(ctl::edit(49)), QByteArray("Edit49"));
    QCOMPARE(v.text(ctl::edit(1)), QByteArray("Edit1"));
    QCOMPARE(v.text(ctl::edit(3)), bytes(kQuotedForNowDisabled));
    QCOMPARE(v.text(ctl::edit(4)), bytes(kQuotedForNowDisabled));
    QVERIFY(v.checked[ctl::checkBox(39)]);
    QVERIFY(!v.checked[ctl::checkBox(5)]);

    // The next tick of the refresh shows what the start loaded.
    r.model().refresh();
    QCOMPARE(v.text(ctl::memo(2)), QByteArray("bus-pc"));
    QCOMPARE(v.text(ctl::edit(5)), QByteArray("Blinker links"));
    QCOMPARE(v.text(ctl::edit(32)), QByteArray("T\xfcr 1"));   // channel 27
    QCOMPARE(v.text(ctl::memo(37)), QByteArray("10"));
    QCOMPARE(v.text(ctl::memo(38)), QByteArray("170"));
    QCOMPARE(v.text(ctl::memo(60)), QByteArray("10"));
    QVERIFY(v.checked[ctl::checkBox(5)]);
    QVERIFY(!v.checked[ctl::checkBox(6)]);
    QVERIFY(v.checked[ctl::checkBox(4)]);    // hof file switch
    QVERIFY(v.checked[ctl::checkBox(38)]);   // factor switch
    QVERIFY(!v.checked[ctl::checkBox(39)]);
    QCOMPARE(v.hofSets.size(), 2);
    QCOMPARE(v.selectedHofSet, 0);
    QVERIFY(boxes.boxes.empty());

    r.plugin.finalize();
    QCOMPARE(r.host.log, (QStringList{"Form1 shown", "Form2 Form3 Form4 hidden", "Form1 freed",
                                      "Form2 Form3 Form4 freed"}));
}

void TestPluginWindow::failingStartLeavesTheWindowShown_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<int>("hofSlots");
    QTest::addColumn<int>("hofSets");
    QTest::newRow("settings file") << "Plugins/VESKA.cfg" << 0 << 0;
    QTest::newRow("start stop list") << "Plugins/Hofdaten/Grundorf/0000000.txt" << 20 << 2;
}

void TestPluginWindow::failingStartLeavesTheWindowShown()
{
    QFETCH(QString, missing);
    QFETCH(int, hofSlots);
    QFETCH(int, hofSets);
    Rig r;
    r.sim.setSettings({{177, "an"}});
    QVERIFY(QFile::remove(r.sim.path(missing)));
    QVERIFY_THROWS_EXCEPTION(Error, r.start());
    QVERIFY(r.host.view && !r.host.view->hidden);
    QVERIFY(r.host.hofWindows);
    QCOMPARE(r.host.hofWindows->slotNames.size(), hofSlots);
    QCOMPARE(int(r.plugin.state().hofSets.size()), hofSets);
    // The automatic connect comes after both: the gate never opened.
    QCOMPARE(bytes(r.plugin.state().sendGate), QByteArray("aus"));
    r.model().refresh();
    QCOMPARE(r.view().hofSets.size(), hofSets);
    r.plugin.finalize();
    QVERIFY(!r.host.view && !r.host.hofWindows);
}

// The platform window takes each control's enabled state from the model.
void TestPluginWindow::controlsTheUserCannotChange()
{
    QSet<int> disabled{ctl::checkBox(4), ctl::checkBox(1), ctl::checkBox(2), ctl::edit(32), ctl::edit(33),
                       ctl::edit(34), ctl::edit(36), ctl::edit(1), ctl::edit(2), ctl::edit(3), ctl::edit(4)};
    QSet<int> seen;
    for (const Model::Binding &b : Model::bindings()) {
        QVERIFY2(!seen.contains(b.id), qPrintable(QString::number(b.id)));
        seen << b.id;
        QVERIFY2(b.enabled != disabled.contains(b.id), qPrintable(QString::number(b.id)));
    }
    // Memo2, five switches, three per channel, four per gauge slot, the
    // factor switch and the four control monitor fields.
    QCOMPARE(seen.size(), 1 + 4 + 3 * 32 + 4 * 8 + 1 + 4);
    QVERIFY(!seen.contains(ctl::kExperimentalSwitch));
}

void TestPluginWindow::heights_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<bool>("experimental");
    QTest::addColumn<bool>("addressEnabled");
    QTest::newRow("start") << "" << QList<int>{} << false << true;
    QTest::newRow("on") << "E" << QList<int>{624} << true << true;
    QTest::newRow("on, off") << "EE" << QList<int>{624, 265} << false << false;
    QTest::newRow("on, off, on") << "EEE" << QList<int>{624, 265, 624} << true << true;
    QTest::newRow("N while off") << "N" << QList<int>{624, 582, 265, 284} << false << false;
    QTest::newRow("N while on") << "EN" << QList<int>{624, 265, 284} << false << false;
    QTest::newRow("N twice") << "NN" << QList<int>{624, 582, 265, 284, 624, 582, 265, 284} << false << false;
    QTest::newRow("N, then on") << "NE" << QList<int>{624, 582, 265, 284, 624} << true << true;
    QTest::newRow("on, off, N") << "EEN" << QList<int>{624, 265, 624, 582, 265, 284} << false << false;
}

void TestPluginWindow::heights()
{
    QFETCH(QString, sequence);
    QFETCH(QList<int>, steps);
    QFETCH(bool, experimental);
    QFETCH(bool, addressEnabled);
    Rig r;
    r.start();
    r.press(sequence);
    QList<int> heights(r.view().heights.begin(), r.view().heights.end());
    QCOMPARE(heights, QList<int>{237} + steps);
    QCOMPARE(r.model().clientHeight(), heights.last());
    QCOMPARE(r.view().checked[ctl::kExperimentalSwitch], experimental);
    QCOMPARE(r.model().experimentalMode(), experimental);
    QCOMPARE(r.plugin.state().experimentalMode, experimental);
    QCOMPARE(r.view().enabled[ctl::kServerAddress], addressEnabled);
    QCOMPARE(r.model().serverAddressEnabled(), addressEnabled);
}

void TestPluginWindow::refreshCopiesOnlyWhatChanged()
{
    Rig r;
    r.start();
    RecordingView &v = r.view();
    r.model().refresh();
    v.writes.clear();
    r.model().refresh();
    QVERIFY(v.writes.empty());

    r.plugin.accessVariable(3, 1.0f);   // channel 3, enabled
    r.model().refresh();
    QCOMPARE(v.writes, std::vector<int>{ctl::edit(60)});
    QCOMPARE(v.text(ctl::edit(60)), QByteArray("1"));

    // A delivery that leaves the text as it was writes nothing.
    v.writes.clear();
    r.plugin.accessVariable(3, 0.9f);
    r.model().refresh();
    QVERIFY(v.writes.empty());

    // Switches too: only the one that changed.
    v.checked.clear();
    r.plugin.state().lights[4].enabled = false;
    r.plugin.state().touch();
    r.model().refresh();
    QCOMPARE(v.checked.size(), std::size_t(1));
    QCOMPARE(v.checked.count(ctl::checkBox(9)), std::size_t(1));
    QVERIFY(!v.checked[ctl::checkBox(9)]);
}

void TestPluginWindow::refreshLeavesAFieldBeingEdited()
{
    Rig r;
    r.start();
    RecordingView &v = r.view();
    r.model().refresh();
    v.editing.insert(ctl::edit(5));
    r.plugin.state().lights[0].designation = "from elsewhere";
    r.plugin.accessVariable(1, 1.0f);
    r.model().refresh();
    QCOMPARE(v.text(ctl::edit(58)), QByteArray("1"));
    QCOMPARE(v.text(ctl::edit(5)), QByteArray("Blinker links"));

    // Once the user leaves the field it shows the state, with no further
    // change needed to bring the refresh back.
    v.editing.clear();
    v.writes.clear();
    r.model().refresh();
    QCOMPARE(v.writes, std::vector<int>{ctl::edit(5)});
    QCOMPARE(v.text(ctl::edit(5)), QByteArray("from elsewhere"));
}

void TestPluginWindow::editsGoIntoTheStateAndTheSave()
{
    RecordingBoxes boxes;
    Rig r;
    r.start();
    r.press(QStringLiteral("E"));
    Model &m = r.model();
    m.refresh();
    const QByteArray fixed27 = r.savedLines()[45];
    m.textEdited(ctl::edit(30), "T\xfcrlicht");   // channel 25
    m.textEdited(ctl::memo(37), "12");
    m.textEdited(ctl::memo(67), "7000");
    m.textEdited(ctl::memo(2), "10.0.0.2");
    m.textEdited(ctl::edit(58), "1");
    m.switchClicked(ctl::checkBox(5), false);
    m.switchClicked(ctl::checkBox(38), false);
    m.switchClicked(ctl::checkBox(39), true);
    const PluginState &s = r.plugin.state();
    QCOMPARE(bytes(s.lights[25].designation), QByteArray("T\xfcrlicht"));
    QCOMPARE(bytes(s.gauges[0].servoMin), QByteArray("12"));
    QCOMPARE(bytes(s.gauges[7].fullScale), QByteArray("7000"));
    QCOMPARE(bytes(s.serverAddress), QByteArray("10.0.0.2"));
    QCOMPARE(bytes(s.lights[1].value), QByteArray("1"));
    QVERIFY(!s.lights[0].enabled && !s.factorSwitch && s.autoConnect);

    // What the user typed is not written back into the fields.
    r.view().writes.clear();
    r.view().checked.clear();
    m.refresh();
    QVERIFY(r.view().writes.empty());
    QVERIFY(r.view().checked.empty());

    // "save" works with experimental mode off as well: the button is
    // reached with Tab.
    r.press(QStringLiteral("E"));
    m.Button3Click();
    QCOMPARE(boxTexts(boxes), QStringLiteral("message: Änderungen wurden gespeichert"));
    const QList<QByteArray> saved = r.savedLines();
    QCOMPARE(saved[18 + 25], QByteArray("T\xfcrlicht"));
    QCOMPARE(saved[18 + 27], fixed27);
    QCOMPARE(saved[cfg::servoMin(1)], QByteArray("12"));
    QCOMPARE(saved[cfg::fullScale(8)], QByteArray("7000"));
    QCOMPARE(saved[6], QByteArray("10.0.0.2"));
    QCOMPARE(saved[137], QByteArray("aus"));
    QCOMPARE(saved[138], QByteArray("an"));
    QCOMPARE(saved[171], QByteArray("aus"));
    QCOMPARE(saved[177], QByteArray("an"));
    QVERIFY(QFile::exists(r.sim.plugins(QStringLiteral("VESKA 14.12.2026, 09.05.07.bak"))));
}

void TestPluginWindow::handlerFailuresShowTheirBox_data()
{
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("box");
    QTest::newRow("connect without address") << "connect" << "error: Keine Adresse angegeben.";
    QTest::newRow("save after a failed load")
        << "save"
        << "error: Die Einstellungen werden nicht gespeichert: Datei {cfg} konnte beim Start nicht geladen werden.";
    QTest::newRow("save with the backup blocked") << "save" << "error: Datei \"{bak}\" kann nicht erstellt werden. "
                                                               "Zugriff verweigert.";
}

void TestPluginWindow::handlerFailuresShowTheirBox()
{
    QFETCH(QString, handler);
    QFETCH(QString, box);
    Rig r;
    const QString cfgPath = r.sim.plugins(QStringLiteral("VESKA.cfg"));
    const QString backup = r.sim.plugins(QStringLiteral("VESKA 14.12.2026, 09.05.07.bak"));
    const QByteArray before = r.sim.read(QStringLiteral("Plugins/VESKA.cfg"));
    if (QTest::currentDataTag() == QLatin1String("save after a failed load"))
        QVERIFY(QFile::remove(cfgPath));
    if (QTest::currentDataTag() == QLatin1String("save with the backup blocked"))
        QVERIFY(QDir().mkpath(backup));
    RecordingBoxes boxes;
    atExportBoundary(r.plugin, [&] { r.start(); });
    if (QTest::currentDataTag() == QLatin1String("save after a failed load"))
        r.sim.write(QStringLiteral("Plugins/VESKA.cfg"), before);
    boxes.clear();
    r.model().textEdited(ctl::memo(2), "");

    // The box is modal (a handler of the window) and the window stays
    // usable: the next press shows it again.
    for (int press = 0; press < 2; ++press) {
        if (handler == QLatin1String("connect"))
            r.model().Button2Click();
        else
            r.model().Button3Click();
        QCOMPARE(boxTexts(boxes), QString(box).replace(QLatin1String("{cfg}"), cfgPath).replace(QLatin1String("{bak}"), backup));
        boxes.clear();
    }
    QCOMPARE(r.sim.read(QStringLiteral("Plugins/VESKA.cfg")), before);
    if (handler == QLatin1String("connect")) {
        QCOMPARE(bytes(r.plugin.state().sendGate), QByteArray("an"));
        QVERIFY(!r.plugin.client().isActive());
        r.model().Button9Click();
        QCOMPARE(bytes(r.plugin.state().sendGate), QByteArray("aus"));
        QVERIFY(boxes.boxes.empty());
    }
}

void TestPluginWindow::closeAndDestroySendTheirStrings()
{
    RecordingBoxes boxes;
    Listener listener;
    Rig r;
    r.sim.context.serverPort = listener.port();
    r.start();
    r.model().Button2Click();
    QVERIFY(pumpUntil(r.host, r.plugin, [&] { return listener.accept() && r.plugin.client().isConnected(); }));
    r.plugin.accessStringVariable(0, u"Rathaus; Nord");   // hof file switch on

    const QByteArray allOff = "BX;\"u10v10w10x10y10z10t10\";" + bytes(quoted(kInitPattern)) + ";"
        + bytes(kQuotedForNowDisabled) + ";" + bytes(kQuotedForNowDisabled) + ";";
    r.model().FormClose();
    QVERIFY(r.view().hidden);
    QTRY_COMPARE_WITH_TIMEOUT(listener.got, allOff + "\"Rathaus; Nord\";ZX", kWait);

    // The plugin goes on behind the hidden window.
    r.plugin.accessVariable(2, 1.0f);
    r.model().refresh();
    QCOMPARE(r.view().text(ctl::edit(59)), QByteArray("1"));
    QCOMPARE(r.view().text(ctl::edit(1)), bytes(quoted(kInitPattern)));
    QCOMPARE(r.view().text(ctl::edit(2)), QByteArray("\"u10v10w10x10y10z10t10\""));

    // The teardown string goes once, however often the window is freed.
    listener.got.clear();
    r.model().FormDestroy();
    r.model().FormDestroy();
    // Once teardown began no run starts.
    r.plugin.accessVariable(0, 1.0f);
    QVERIFY(!r.plugin.worker().running());
    QVERIFY(!r.plugin.worker().callUpdate(r.plugin.state()));
    r.plugin.finalize();
    QTRY_COMPARE_WITH_TIMEOUT(listener.got, allOff + bytes(kQuotedForNowDisabled) + ";ZX", kWait);
    QTRY_COMPARE_WITH_TIMEOUT(listener.peer->state(), QAbstractSocket::UnconnectedState, kWait);
    QVERIFY(boxes.boxes.empty());
}

QTEST_GUILESS_MAIN(TestPluginWindow)
#include "tst_plugin_window.moc"
