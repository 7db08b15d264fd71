#include "common/data_string.h"
#include "common/error.h"
#include "common/platform_errors.h"
#include "plugin/core/plugin_settings.h"
#include "tests/core/core_host.h"

#include <QPointer>
#include <QTest>
#include <chrono>
#include <cmath>
#include <limits>
#include <sys/socket.h>
#include <thread>

using namespace veska;
using namespace veska::plugin;
using namespace veska::test;

namespace {

const QByteArray kDisabled = bytes(kQuotedForNowDisabled);
// All lights off, gauges at the minima the rig sets (slot s: s * 10).
const QByteArray kAllOffFields = "BX;\"u10v30w40x50y60z70t80\";" + bytes(quoted(kInitPattern)) + ";" + kDisabled + ";"
    + kDisabled + ";";
const QByteArray kPowerOffRun = kAllOffFields + kDisabled + ";ZX";
const QByteArray kTeardown = kPowerOffRun;
const QByteArray kStopName = "Rathaus; Nord";
const QByteArray kWindowClose = kAllOffFields + "\"" + kStopName + "\";ZX";

constexpr float kNever = std::numeric_limits<float>::quiet_NaN();

// The plugin started on a simulator folder, its automatic connect aimed at
// a listener on a free port of 127.0.0.1; the stop name comes from the
// simulator unless a test switches the hof file switch off.
struct Rig
{
    using Model = PluginWindowModel;

    Listener listener;
    SimulatorFolder sim;
    NativeHost host;
    Plugin plugin;

    explicit Rig(std::map<int, QByteArray> lines = {})
    {
        sim.context.serverPort = listener.port();
        for (int s = 1; s <= kGaugeSlots; ++s) {
            lines.emplace(cfg::servoMin(s), QByteArray::number(s * 10));
            lines.emplace(cfg::servoMax(s), "100");
            lines.emplace(cfg::fullScale(s), "100");
        }
        lines.emplace(177, "an");
        sim.setSettings(lines);
    }
    // Starts, waits for the automatic connect and, when it comes from the
    // simulator, sets the stop name.
    void start()
    {
        plugin.start(sim.context, host);
        if (plugin.state().hofFileSwitch)
            plugin.accessStringVariable(0, u"Rathaus; Nord");
        QVERIFY(pumpUntil(host, plugin, [&] { return listener.accept() && plugin.client().isConnected(); }));
    }
    template<typename F>
    bool until(F &&done) { return pumpUntil(host, plugin, std::forward<F>(done)); }
    bool idle() { return !plugin.worker().running(); }
    Model &model() { return plugin.windowModel(); }
    PluginState &state() { return plugin.state(); }
    // One frame's deliveries of index 1 and up, then index 0 (a run).
    void frame(const std::map<int, float> &values, float index0)
    {
        for (const auto &[index, value] : values)
            plugin.accessVariable(index, value);
        plugin.accessVariable(0, index0);
    }
    // Runs to its end, then takes its results, as the next entry point does.
    bool settle()
    {
        const bool ended = until([&] { return idle(); });
        plugin.collectRunResults();
        return ended;
    }
};

} // namespace

class TestPluginLink : public QObject
{
    Q_OBJECT
private slots:
    void runSendsTheFrame();
    void runWithoutPower_data();
    void runWithoutPower();
    void closedGateComposesAndSendsNothing();
    void quickDeliveriesGiveOneString();
    void runsAlongsideDeliveries();
    void teardownFollowsTheRunningRun();
    void connectRules_data();
    void connectRules();
    void serverCloseLeavesTheSocketUnconnected();
    void fullSocketDropsWithoutWaiting();
    void failedSend_data();
    void failedSend();
    void stopNameRefresh();
    void startAndFinalizeAgain();
};

// The example string: a whole frame of deliveries through the variable map.
void TestPluginLink::runSendsTheFrame()
{
    RecordingBoxes boxes;
    std::map<int, QByteArray> lines;
    for (int s = 1; s <= kGaugeSlots; ++s)
        lines[cfg::servoMin(s)] = "0";
    Rig r(lines);
    r.start();
    if (QTest::currentTestFailed())
        return;
    std::map<int, float> values;
    for (int k = 1; k < 32; ++k)
        values[k] = k == 5 ? 1.0f : 0.0f;
    values[31] = 2.0f;
    const float gauges[kGaugeSlots] = {12e5f, 999.0f, 80.0f, 7.0f, 0.55f, 0.0f, 80.0f, 0.0f};
    for (int i = 0; i < kGaugeSlots; ++i)
        values[kFirstGaugeIndex + i] = gauges[i];
    values[50] = 1.0f;
    r.frame(values, 1.0f);

    const QByteArray lights = "\"A1B0C0D0E0F1G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f2\"";
    const QByteArray expected = "BX;\"u12v80w7x55y0z80t0\";" + lights + ";" + kDisabled + ";" + kDisabled + ";"
        + kDisabled + ";ZX";
    QCOMPARE(expected.size(), 150);
    QTRY_COMPARE_WITH_TIMEOUT(r.listener.got, expected, kWait);
    QVERIFY(r.settle());
    QCOMPARE(bytes(r.state().lastLightField), lights);
    QCOMPARE(bytes(r.state().lastGaugeField), QByteArray("\"u12v80w7x55y0z80t0\""));
    r.model().refresh();
    QCOMPARE(r.host.view->text(ctl::edit(1)), lights);
    QVERIFY(boxes.boxes.empty());
}

void TestPluginLink::runWithoutPower_data()
{
    QTest::addColumn<float>("power");
    QTest::addColumn<bool>("experimental");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("power 0") << 0.0f << false << kPowerOffRun;
    QTest::newRow("power negative") << -2.0f << false << kPowerOffRun;
    QTest::newRow("never delivered") << kNever << false << QByteArray();
    QTest::newRow("exponent form") << 1e6f << false << QByteArray();
    QTest::newRow("experimental mode") << 1.0f << true << QByteArray();
}

// A run that sends nothing shows as the window-close string arriving alone.
void TestPluginLink::runWithoutPower()
{
    QFETCH(float, power);
    QFETCH(bool, experimental);
    QFETCH(QByteArray, sent);
    RecordingBoxes boxes;
    Rig r;
    r.start();
    if (QTest::currentTestFailed())
        return;
    if (experimental)
        r.model().CheckBox3Click(true);
    std::map<int, float> values{{3, 1.0f}};
    if (!std::isnan(power))
        values[50] = power;
    r.frame(values, 0.0f);
    QVERIFY(r.settle());
    QCOMPARE(bytes(r.state().lastLightField), sent.isEmpty() ? QByteArray("Edit1") : bytes(quoted(kInitPattern)));
    r.model().FormClose();
    QTRY_COMPARE_WITH_TIMEOUT(r.listener.got, sent + kWindowClose, kWait);
    QVERIFY(boxes.boxes.empty());
}

void TestPluginLink::closedGateComposesAndSendsNothing()
{
    RecordingBoxes boxes;
    Rig r;
    r.start();
    if (QTest::currentTestFailed())
        return;
    r.model().Button9Click();
    QCOMPARE(bytes(r.state().sendGate), QByteArray("aus"));
    r.frame({{50, 1.0f}}, 1.0f);
    QVERIFY(r.settle());
    QVERIFY(r.state().lastLightField.starts_with("\"A1B0"));
    r.model().FormClose();
    QTRY_COMPARE_WITH_TIMEOUT(r.listener.got, kWindowClose, kWait);

    // "connect" while connected to the same address only opens the gate.
    r.listener.got.clear();
    r.model().Button2Click();
    QCOMPARE(bytes(r.state().sendGate), QByteArray("an"));
    r.frame({{50, 0.0f}}, 1.0f);
    QTRY_COMPARE_WITH_TIMEOUT(r.listener.got, kPowerOffRun, kWait);
    QVERIFY(!r.listener.server.hasPendingConnections());
    QVERIFY(boxes.boxes.empty());
}

// The second index 0 comes while the run still reads its stop list.
void TestPluginLink::quickDeliveriesGiveOneString()
{
    Rig r({{174, "aus"}});
    HeldFile stopList(r.sim.hof(QStringLiteral("Grundorf/00.txt")));
    r.start();
    if (QTest::currentTestFailed())
        return;
    r.plugin.accessVariable(50, 0.0f);
    r.plugin.accessVariable(0, 1.0f);
    r.plugin.accessVariable(0, 1.0f);
    QVERIFY(!r.idle());
    QVERIFY(stopList.release("Erste\r\nZweite"));
    QVERIFY(r.settle());
    // The window-close string carries the stop name the run read.
    r.model().FormClose();
    QTRY_COMPARE_WITH_TIMEOUT(r.listener.got, kPowerOffRun + kAllOffFields + "\"Erste\";ZX", kWait);

    // The next delivery after the run starts the next; the key is the same,
    // so the pipe is not opened again.
    r.listener.got.clear();
    r.plugin.accessVariable(0, 1.0f);
    QTRY_COMPARE_WITH_TIMEOUT(r.listener.got, kPowerOffRun, kWait);
}

// The simulator's thread delivers whole frames while runs go on beside it:
// every string on the wire is one frame, whole.
void TestPluginLink::runsAlongsideDeliveries()
{
    Rig r;
    r.start();
    if (QTest::currentTestFailed())
        return;
    auto frameOf = [](int parity) {
        std::map<int, float> values;
        for (int i = 1; i <= 54; ++i)
            values[i] = float(parity);
        return values;
    };
    // The string of each frame, composed from what the frame leaves.
    QByteArray expected[2];
    for (int parity : {0, 1}) {
        const std::map<int, float> values = frameOf(parity);
        for (const auto &[index, value] : values)
            r.plugin.accessVariable(index, value);
        r.plugin.accessVariable(0, float(parity));
        QVERIFY(r.settle());
        const PluginState &s = r.state();
        std::array<std::string_view, kLightChannels> lights;
        std::array<std::string_view, kGaugeChannels> gauges;
        for (int k = 0; k < kLightChannels; ++k)
            lights[k] = parity ? std::string_view(s.lights[k].value) : std::string_view("0");
        for (int c = 0; c < kGaugeChannels; ++c) {
            const GaugeSlot &g = s.gauges[gaugeSlotIndexOfChannel(c)];
            gauges[c] = parity ? std::string_view(g.current) : std::string_view(g.servoMin);
        }
        const std::string light = parity ? lightField(lights) : quoted(kInitPattern);
        expected[parity] = bytes(composeDataString(gaugeField(gauges), light, kQuotedForNowDisabled,
                                                   kQuotedForNowDisabled, kQuotedForNowDisabled, "ZX"));
    }
    QVERIFY(expected[0] != expected[1]);
    QTRY_COMPARE_WITH_TIMEOUT(r.listener.got, expected[0] + expected[1], kWait);
    r.listener.got.clear();

    for (int frame = 0; frame < 400; ++frame) {
        const int parity = frame % 2;
        for (const auto &[index, value] : frameOf(parity))
            r.plugin.accessVariable(index, value);
        r.plugin.accessVariable(0, float(parity));
        r.host.pump(r.plugin);
        if (frame % 16 == 0)
            QCoreApplication::processEvents();
    }
    // The last frame's run starts for sure: none is going.
    QVERIFY(r.settle());
    r.plugin.accessVariable(0, 1.0f);
    QTRY_VERIFY_WITH_TIMEOUT(r.listener.got.endsWith(expected[1]), kWait);
    QVERIFY(r.settle());

    qsizetype from = 0;
    int strings = 0;
    while (from < r.listener.got.size()) {
        const QByteArray rest = r.listener.got.mid(from);
        const bool zero = rest.startsWith(expected[0]);
        QVERIFY2(zero || rest.startsWith(expected[1]), rest.left(160).constData());
        from += expected[zero ? 0 : 1].size();
        ++strings;
    }
    QVERIFY(strings >= 1);
}

void TestPluginLink::teardownFollowsTheRunningRun()
{
    Rig r({{174, "aus"}});
    HeldFile stopList(r.sim.hof(QStringLiteral("Grundorf/00.txt")));
    r.start();
    if (QTest::currentTestFailed())
        return;
    r.frame({{50, 1.0f}, {31, 3.0f}}, 0.0f);
    QVERIFY(!r.idle());
    QPointer<QTcpSocket> peer = r.listener.peer;
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stopList.release("Halt");
    });
    r.plugin.finalize();
    release.join();
    const QByteArray run = "BX;\"uEdit49vEdit49wEdit49xEdit49yEdit49zEdit49tEdit49\";"
                           "\"A0B0C0D0E0F0G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f3\";"
        + kDisabled + ";" + kDisabled + ";" + kDisabled + ";ZX";
    QTRY_COMPARE_WITH_TIMEOUT(r.listener.got, run + kTeardown, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!peer || peer->state() == QAbstractSocket::UnconnectedState, kWait);
}

void TestPluginLink::connectRules_data()
{
    QTest::addColumn<QByteArray>("first");     // connected (or attempting) to this before
    QTest::addColumn<bool>("attempting");      // the first attempt has not ended
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QString>("box");
    const QString active = QStringLiteral("error: Wert kann nicht geändert werden, während der Socket aktiv ist.");
    QTest::newRow("refused") << QByteArray() << false << false << QByteArray("127.0.0.1")
                             << QStringLiteral("error (non-blocking): Asynchroner Socket-Fehler 10061.");
    QTest::newRow("no address") << QByteArray() << false << true << QByteArray()
                                << QStringLiteral("error: Keine Adresse angegeben.");
    QTest::newRow("host name that does not resolve")
        << QByteArray() << false << true << QByteArray("nicht..aufloesbar")
        << QStringLiteral("error (non-blocking): Asynchroner Socket-Fehler 11001.");
    QTest::newRow("other address while connected") << QByteArray("127.0.0.1") << false << true
                                                   << QByteArray("localhost") << active;
    QTest::newRow("other address while attempting") << QByteArray("127.0.0.1") << true << true
                                                     << QByteArray("127.0.0.2") << active;
    QTest::newRow("same address in other case") << QByteArray("localhost") << false << true
                                                << QByteArray("LocalHost") << QString();
}

void TestPluginLink::connectRules()
{
    QFETCH(QByteArray, first);
    QFETCH(bool, attempting);
    QFETCH(bool, listening);
    QFETCH(QByteArray, address);
    QFETCH(QString, box);
    RecordingBoxes boxes;
    Rig r({{177, "aus"}});
    r.plugin.start(r.sim.context, r.host);
    if (!first.isEmpty()) {
        r.model().textEdited(ctl::kServerAddress, view(first));
        r.model().Button2Click();
        if (!attempting)
            QVERIFY(r.until([&] { return r.listener.accept() && r.plugin.client().isConnected(); }));
    }
    if (!listening)
        r.listener.server.close();
    r.model().Button9Click();
    r.model().textEdited(ctl::kServerAddress, view(address));
    r.model().Button2Click();
    if (!box.isEmpty())
        QVERIFY(r.until([&] { return !boxes.boxes.empty(); }));
    QCOMPARE(boxTexts(boxes), box);
    QCOMPARE(bytes(r.state().sendGate), QByteArray("an"));

    if (first.isEmpty()) {
        QVERIFY(!r.plugin.client().isActive());
        return;
    }
    // The first connection stays and carries the strings.
    QVERIFY(r.until([&] { return r.listener.accept() && r.plugin.client().isConnected(); }));
    r.frame({{50, 0.0f}}, 1.0f);
    QTRY_COMPARE_WITH_TIMEOUT(r.listener.got, kPowerOffRun, kWait);
    QVERIFY(!r.listener.server.hasPendingConnections());
    QCOMPARE(boxTexts(boxes), box);
}

void TestPluginLink::serverCloseLeavesTheSocketUnconnected()
{
    RecordingBoxes boxes;
    Rig r;
    r.start();
    if (QTest::currentTestFailed())
        return;
    r.listener.peer->close();
    QVERIFY(r.until([&] { return !r.plugin.client().isConnected(); }));
    r.frame({{50, 0.0f}}, 1.0f);
    QVERIFY(r.settle());
    r.model().FormClose();   // nothing to send on, and no box
    QTest::qWait(100);
    QVERIFY(!r.listener.server.hasPendingConnections());   // no reconnect by itself
    QVERIFY(boxes.boxes.empty());

    // The next connect starts a new connection.
    r.listener.forget();
    r.model().Button2Click();
    QVERIFY(r.until([&] { return r.listener.accept() && r.plugin.client().isConnected(); }));
    r.plugin.accessVariable(0, 1.0f);
    QTRY_COMPARE_WITH_TIMEOUT(r.listener.got, kPowerOffRun, kWait);
}

// The server stops reading: once the system's buffers are full, a send
// drops its string at once, nothing of it waits to go later, and the
// connection stays.
void TestPluginLink::fullSocketDropsWithoutWaiting()
{
    Rig r;
    r.start();
    if (QTest::currentTestFailed())
        return;
    QTcpSocket *peer = r.listener.peer;
    QObject::disconnect(peer, &QTcpSocket::readyRead, nullptr, nullptr);
    peer->setReadBufferSize(1);

    ClientLink &client = r.plugin.client();
    const std::string chunk(65536, 'x');
    ClientLink::SendResult result = ClientLink::SendResult::Sent;
    for (qint64 sent = 0; result == ClientLink::SendResult::Sent && sent < (qint64(1) << 30); sent += 65536)
        result = client.send(chunk).result;
    QCOMPARE(result, ClientLink::SendResult::Dropped);

    // Strings dropped now must never arrive.
    QList<QByteArray> dropped;
    for (int i = 0; i < 1000 && dropped.size() < 3; ++i) {
        const QByteArray marker = "~dropped-" + QByteArray::number(i) + "~";
        if (client.send(view(marker)).result == ClientLink::SendResult::Dropped)
            dropped << marker;
    }
    QCOMPARE(dropped.size(), 3);
    QVERIFY(client.isConnected());

    // A run with the socket full does not wait either.
    r.frame({{50, 0.0f}}, 1.0f);
    QVERIFY(r.settle());
    QVERIFY(client.isConnected());

    // The server reads again: what comes is the stream without the drops.
    QByteArray got;
    QObject::connect(peer, &QTcpSocket::readyRead, peer, [&] { got += peer->readAll(); });
    peer->setReadBufferSize(0);
    got += peer->readAll();
    bool finalSent = false;
    QVERIFY(r.until([&] {
        if (!finalSent)
            finalSent = client.send("~final~").result == ClientLink::SendResult::Sent;
        return got.contains("~final~");
    }));
    for (const QByteArray &marker : dropped)
        QVERIFY2(!got.contains(marker), marker.constData());
    QVERIFY(client.isConnected());
}

void TestPluginLink::failedSend_data()
{
    QTest::addColumn<bool>("windowClose");
    QTest::newRow("update run") << false;
    QTest::newRow("window close") << true;
}

void TestPluginLink::failedSend()
{
    QFETCH(bool, windowClose);
    RecordingBoxes boxes;
    Rig r;
    r.start();
    if (QTest::currentTestFailed())
        return;
    r.plugin.accessVariable(50, 1.0f);
    // The server resets the connection; the plugin has not seen it yet
    // when it sends (its socket events are not pumped meanwhile).
    const linger hard{1, 0};
    QCOMPARE(setsockopt(int(r.listener.peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard), 0);
    r.listener.peer->abort();
    if (windowClose) {
        r.model().FormClose();
        QVERIFY(r.host.view->hidden);
        QCOMPARE(boxTexts(boxes), QStringLiteral("error: ") + utf8(withFullStop(socketApiErrorText(10054, "send"))));
    } else {
        r.plugin.accessVariable(0, 1.0f);
        QTRY_VERIFY_WITH_TIMEOUT(r.idle(), kWait);
        QVERIFY(boxes.boxes.empty());
    }
    QVERIFY(!r.plugin.client().isConnected());

    // A connect afterwards drops the dead socket and starts a new one.
    boxes.clear();
    r.listener.forget();
    r.model().Button2Click();
    QVERIFY(r.until([&] { return r.listener.accept() && r.plugin.client().isConnected(); }));
    r.plugin.accessVariable(0, 1.0f);
    QTRY_VERIFY_WITH_TIMEOUT(r.listener.got.endsWith(";ZX"), kWait);
    QVERIFY(boxes.boxes.empty());
}

// The run's own lookup in Grundorf: its file is read only when the key
// changes, and a failure keeps the stop name and the loaded key.
void TestPluginLink::stopNameRefresh()
{
    Rig r({{174, "aus"}});
    r.sim.write(QStringLiteral("Plugins/Hofdaten/Grundorf/1012.txt"), "Bahnhof\r\nMarkt\nSchule\rHafen");
    r.sim.write(QStringLiteral("Plugins/Hofdaten/Grundorf/1013.txt"), "Anderswo");
    r.start();
    if (QTest::currentTestFailed())
        return;
    auto run = [&](const std::map<int, float> &values) {
        r.frame(values, 0.0f);
        r.settle();
        return bytes(r.state().stopName);
    };
    QCOMPARE(run({{32, 101}, {33, 2}, {34, 1}}), QByteArray("Markt"));

    r.sim.write(QStringLiteral("Plugins/Hofdaten/Grundorf/1012.txt"), "Neu\r\nNeu\r\nNeu\r\nNeu");
    QCOMPARE(run({{34, 3}}), QByteArray("Hafen"));
    QCOMPARE(run({{34, 9}}), QByteArray());
    QCOMPARE(run({{34, -1}}), QByteArray());

    r.state().stopName = "kept";
    QCOMPARE(run({{34, 100}}), QByteArray("kept"));           // "1E2"
    QCOMPARE(run({{34, 0}, {33, 4}}), QByteArray("kept"));    // no 1014.txt
    QCOMPARE(run({{33, 2}}), QByteArray("Bahnhof"));          // 1012 still loaded, not read again

    // Hof file switch on: the simulator's stop name stands.
    r.state().hofFileSwitch = true;
    r.state().stopName = "vom Simulator";
    QCOMPARE(run({{33, 3}}), QByteArray("vom Simulator"));
    r.state().hofFileSwitch = false;
    QCOMPARE(run({}), QByteArray("Anderswo"));
}

// The whole start with its automatic connect and finalize, then a start
// over a running plugin: each ends with the teardown string and a close.
void TestPluginLink::startAndFinalizeAgain()
{
    RecordingBoxes boxes;
    Rig r;
    const QByteArray live = "BX;\"uEdit49vEdit49wEdit49xEdit49yEdit49zEdit49tEdit49\";\"A1B1C1";
    for (int start = 0; start < 2; ++start) {
        r.listener.forget();
        r.start();
        if (QTest::currentTestFailed())
            return;
        r.frame({{50, 1.0f}, {1, 1.0f}, {2, 1.0f}}, 1.0f);
        QTRY_VERIFY_WITH_TIMEOUT(r.listener.got.endsWith(";ZX"), kWait);
        QVERIFY2(r.listener.got.startsWith(live), r.listener.got.constData());
        r.listener.got.clear();
        QPointer<QTcpSocket> peer = r.listener.peer;
        if (start == 0) {
            r.plugin.finalize();
            QVERIFY(!r.plugin.started());
        } else {
            r.plugin.start(r.sim.context, r.host);
        }
        QTRY_COMPARE_WITH_TIMEOUT(r.listener.got, kTeardown, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!peer || peer->state() == QAbstractSocket::UnconnectedState, kWait);
    }
    // The start over the running plugin connected anew.
    r.listener.forget();
    QVERIFY(r.until([&] { return r.listener.accept() && r.plugin.client().isConnected(); }));
    r.frame({{50, 0.0f}}, 1.0f);
    QTRY_COMPARE_WITH_TIMEOUT(r.listener.got, kPowerOffRun, kWait);
    QVERIFY(boxes.boxes.empty());
}

#if defined(__SANITIZE_THREAD__)
// Qt Test's own watchdog thread ends through Qt's uninstrumented wait
// condition, which the sanitizer cannot see through; the plugin's code is
// instrumented and never in these frames.
extern "C" const char *__tsan_default_suppressions()
{
    return "race:QWaitCondition::~QWaitCondition\n"
           "race:libQt6Test.so\n";
}
#endif

QTEST_GUILESS_MAIN(TestPluginLink)
#include "tst_plugin_link.moc"
