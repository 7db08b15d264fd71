/*
 * Tests `PluginLink` against a `QTcpServer` listening on a free port of 127.0.0.1. `Rig` fills a
 * `PluginState` and `PluginContext` and builds the link. Its `acceptPeer` collects every byte the
 * server side receives into `got`. The tests check that the link composes and sends data strings
 * in runs, obeys the send gate and the power flag, and stays correct beside deliveries from
 * another thread. They also cover teardown, connect and send failures and the message boxes these
 * raise, stop names read from hof files, and the whole `Plugin` start and finalize. State the link
 * reads is changed only while holding `state.lock`.
 */
#include "common/data_string.h"
#include "common/error.h"
#include "common/message_box.h"
#include "common/platform_errors.h"
#include "plugin/plugin.h"
#include "plugin/plugin_link.h"
#include "plugin/plugin_settings.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/socket.h>

using namespace veska;
using namespace veska::plugin;

namespace {

// Milliseconds for every QTRY wait and accept in this file.
constexpr int kWait = 15000;

// The quoted text that fills each data string field not yet in use.
const QByteArray kDisabled = "\"for now disabled\"";
// All lights off, gauges at the minima the rig sets (slot s: s * 10).
const QByteArray kAllOffFields = "BX;\"u10v30w40x50y60z70t80\";\"" + QByteArray(kInitPattern) + "\";" + kDisabled + ";" + kDisabled + ";";
// A run with the power flag off sends all lights off and the gauges at their minima, with three
// disabled fields before the end marker `ZX`.
const QByteArray kPowerOffRun = kAllOffFields + kDisabled + ";ZX";
// The teardown string is expected to equal the power-off run byte for byte.
const QByteArray kTeardown = kPowerOffRun;
// Contains the field separator ';' so the expected window close string shows it carried verbatim
// inside its quotes.
const QByteArray kStopName = "Rathaus; Nord";
// The window close string puts the quoted stop name where the power-off run has its last disabled
// field.
const QByteArray kWindowClose = kAllOffFields + "\"" + kStopName + "\";ZX";

// The plugin's link against a real server on a free port of 127.0.0.1.
struct Rig
{
    // The temporary folder serves as the simulator folder, so each rig starts with no settings or
    // hof files.
    QTemporaryDir dir;
    QTcpServer server;
    PluginState state;
    PluginContext ctx;
    std::unique_ptr<PluginLink> link;
    QTcpSocket *peer = nullptr;
    QByteArray got;

    Rig()
    {
        // Port 0 lets the system pick a free port, read back into `ctx.serverPort` below.
        server.listen(QHostAddress::LocalHost, 0);
        ctx.simulatorFolder = dir.path() + QLatin1Char('/');
        // Slot s gets s * 10 as its minimum, which gives the "u10v30…" gauge field of
        // `kAllOffFields`.
        for (int s = 1; s <= kGaugeSlots; ++s)
            state.gauges[s - 1].servoMin = QByteArray::number(s * 10);
        state.stopName = kStopName;
        state.hofFileSwitch = true;   // no stop lists here
        ctx.serverPort = server.serverPort();
        // Created last, after the port, folder and state above are set.
        link = std::make_unique<PluginLink>(state, ctx);
    }

    // The change runs under the state's lock, so anything else taking that lock sees it as one
    // step.
    void set(const std::function<void(PluginState &)> &change)
    {
        QMutexLocker locker(&state.lock);
        change(state);
    }
    // `runFlag` false means no update run is going.
    bool idle() const
    {
        QMutexLocker locker(&state.lock);
        return !state.runFlag;
    }
    QByteArray lastLightField() const
    {
        QMutexLocker locker(&state.lock);
        return state.lastLightField;
    }
    void acceptPeer()
    {
        // A failing QTRY only returns from this helper, so every caller checks
        // `QTest::currentTestFailed()` afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), kWait);
        peer = server.nextPendingConnection();
        // With `peer` as context, the handler goes away with the socket; bytes pile up in `got` in
        // arrival order.
        QObject::connect(peer, &QTcpSocket::readyRead, peer, [this] { got += peer->readAll(); });
        // The client's side must also report connected before the test sends anything.
        QTRY_VERIFY_WITH_TIMEOUT(link->client().isConnected(), kWait);
    }
    void connectAndAccept()
    {
        link->connectToServer();
        acceptPeer();
    }
};

} // namespace

class TestPluginLink : public QObject
{
    Q_OBJECT
private slots:
    void runSendsExampleString();
    void runWithoutPower_data();
    void runWithoutPower();
    void closedGateSendsOnlyWindowClose();
    void quickDeliveriesGiveOneString();
    void runsAlongsideDeliveries();
    void teardownFollowsRunningRun();
    void connectFailures_data();
    void connectFailures();
    void serverCloseLeavesSocketUnconnected();
    void fullSocketDropsWithoutWaiting();
    void failedSend_data();
    void failedSend();
    void stopNameRefresh();
    void pluginStartAndFinalize_data();
    void pluginStartAndFinalize();
};

void TestPluginLink::runSendsExampleString()
{
    RecordingBoxes boxes;
    Rig r;
    r.connectAndAccept();
    // Stops here if `connectAndAccept` failed, since it cannot return from the test itself.
    if (QTest::currentTestFailed())
        return;
    r.set([](PluginState &s) {
        s.powerFlag = "1";
        // Eight slots but seven letters in the expected field: "999" of the second slot does not
        // appear, and u to t take slots 1 and 3 to 8.
        const char *gauges[kGaugeSlots] = {"12", "999", "80", "7", "55", "0", "80", "0"};
        for (int i = 0; i < kGaugeSlots; ++i)
            s.gauges[i].current = gauges[i];
        s.lights[0].value = "1";
        s.lights[5].value = "1";
        // The 32 lights map to letters A to Z, then a to f, so light 0 gives A1, light 5 gives F1
        // and light 31 gives f2.
        s.lights[31].value = "2";
    });
    QVERIFY(r.link->callUpdate());
    const QByteArray expected = "BX;\"u12v80w7x55y0z80t0\";"
                                "\"A1B0C0D0E0F1G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f2\";"
                                "\"for now disabled\";\"for now disabled\";\"for now disabled\";ZX";
    // 150 bytes, the same length `fullSocketDropsWithoutWaiting` sends.
    QCOMPARE(expected.size(), 150);
    QTRY_COMPARE_WITH_TIMEOUT(r.got, expected, kWait);
    QTRY_VERIFY(r.idle());
    // After the run, the light field it sent is kept in the state with its quotes.
    QCOMPARE(r.lastLightField(), QByteArray("\"A1B0C0D0E0F1G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f2\""));
    QVERIFY(boxes.boxes.isEmpty());
}

void TestPluginLink::runWithoutPower_data()
{
    QTest::addColumn<QByteArray>("powerFlag");
    QTest::addColumn<bool>("experimental");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("power 0") << QByteArray("0") << false << kPowerOffRun;
    QTest::newRow("power negative") << QByteArray("-2") << false << kPowerOffRun;
    // A power flag text that is no whole number, or is in exponent form, sends nothing; so does
    // experimental mode.
    QTest::newRow("never delivered") << QByteArray("Edit89") << false << QByteArray();
    QTest::newRow("exponent form") << QByteArray("1E2") << false << QByteArray();
    QTest::newRow("experimental mode") << QByteArray("1") << true << QByteArray();
}

// Runs that send nothing are proven by the window close string that follows
// arriving alone.
void TestPluginLink::runWithoutPower()
{
    QFETCH(QByteArray, powerFlag);
    QFETCH(bool, experimental);
    QFETCH(QByteArray, sent);
    RecordingBoxes boxes;
    Rig r;
    r.connectAndAccept();
    if (QTest::currentTestFailed())
        return;
    r.set([&](PluginState &s) {
        s.powerFlag = powerFlag;
        s.experimentalMode = experimental;
        s.lights[3].value = "1";
    });
    QVERIFY(r.link->callUpdate());
    QTRY_VERIFY_WITH_TIMEOUT(r.idle(), kWait);
    // In rows that send nothing the kept light field stays "Edit1". Otherwise it is the all-off
    // pattern, though light 3 was set to 1.
    QCOMPARE(r.lastLightField(), sent.isEmpty() ? QByteArray("Edit1") : quoted(kInitPattern));
    r.link->sendWindowClose();
    // An empty `sent` means the window close string arrives alone, proving the run wrote nothing.
    QTRY_COMPARE_WITH_TIMEOUT(r.got, sent + kWindowClose, kWait);
}

void TestPluginLink::closedGateSendsOnlyWindowClose()
{
    RecordingBoxes boxes;
    Rig r;
    r.connectAndAccept();
    if (QTest::currentTestFailed())
        return;
    // Closes only the send gate (checked as "aus" below); the connection stays, as the window
    // close string arriving afterwards shows.
    r.link->disconnectFromServer();
    r.set([](PluginState &s) {
        QCOMPARE(s.sendGate, QByteArray("aus"));
        s.powerFlag = "1";
        s.lights[0].value = "1";
    });
    QVERIFY(r.link->callUpdate());
    QTRY_VERIFY_WITH_TIMEOUT(r.idle(), kWait);
    // Composed, not sent.
    QVERIFY(r.lastLightField().startsWith("\"A1B0"));
    r.link->sendWindowClose();
    QTRY_COMPARE_WITH_TIMEOUT(r.got, kWindowClose, kWait);

    // "connect" while connected to the same address only opens the gate.
    r.got.clear();
    // Connecting again to the same address opens the gate without a new connection, which
    // `hasPendingConnections` confirms.
    r.link->connectToServer();
    r.set([](PluginState &s) { QCOMPARE(s.sendGate, QByteArray("an")); });
    QVERIFY(r.link->callUpdate());
    QTRY_VERIFY_WITH_TIMEOUT(r.got.startsWith("BX;\"u"), kWait);
    QVERIFY(!r.server.hasPendingConnections());
    QVERIFY(boxes.boxes.isEmpty());
}

void TestPluginLink::quickDeliveriesGiveOneString()
{
    Rig r;
    r.connectAndAccept();
    if (QTest::currentTestFailed())
        return;
    r.set([&](PluginState &s) {
        s.powerFlag = "0";
        // Two deliveries of index 0, the second while the first run is going.
        QVERIFY(r.link->callUpdateLocked());
        QVERIFY(!r.link->callUpdateLocked());
    });
    QTRY_VERIFY_WITH_TIMEOUT(r.idle(), kWait);
    r.link->sendWindowClose();
    QTRY_COMPARE_WITH_TIMEOUT(r.got, kPowerOffRun + kWindowClose, kWait);
}

// The simulator's thread delivers whole frames while runs go on: every run
// sees one frame, never half of one.
void TestPluginLink::runsAlongsideDeliveries()
{
    Rig r;
    r.connectAndAccept();
    if (QTest::currentTestFailed())
        return;
    // Counts the runs actually begun, which the number of "BX;" prefixes received must match.
    int started = 0;
    for (int frame = 0; frame < 400; ++frame) {
        r.set([&](PluginState &s) {
            s.powerFlag = "1";
            const QByteArray v = QByteArray::number(frame % 2);
            for (LightChannel &c : s.lights)
                c.value = v;
            for (GaugeSlot &g : s.gauges)
                g.current = v;
            started += r.link->callUpdateLocked() ? 1 : 0;
        });
        // Every 16 frames lets queued events run, among them `peer`'s `readyRead` handler that
        // fills `got`.
        if (frame % 16 == 0)
            QCoreApplication::processEvents();
    }
    QTRY_VERIFY_WITH_TIMEOUT(r.idle(), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(r.got.count("BX;"), started, kWait);
    qsizetype from = 0;
    // Splits the received bytes at each ";ZX" end marker, one data string at a time.
    for (qsizetype end; (end = r.got.indexOf(";ZX", from)) >= 0; from = end + 3) {
        const QByteArray one = r.got.mid(from, end + 3 - from);
        // "BX;\"u" takes indexes 0 to 4, so index 5 is the value of gauge u, and it tells which
        // frame the run saw.
        const char v = one.at(5);   // u's value
        std::array<QByteArray, kGaugeChannels> gauges;
        std::array<QByteArray, kLightChannels> lights;
        gauges.fill(QByteArray(1, v));
        lights.fill(QByteArray(1, v));
        // The string is rebuilt with every gauge and light at that one value; any mixture of two
        // frames would differ.
        QCOMPARE(one, composeDataString(gaugeField(gauges), lightField(lights), kDisabled, kDisabled, kDisabled, "ZX"));
    }
    // Ending exactly at the buffer's end means no partial string followed the last marker.
    QCOMPARE(from, r.got.size());
}

void TestPluginLink::teardownFollowsRunningRun()
{
    Rig r;
    r.connectAndAccept();
    if (QTest::currentTestFailed())
        return;
    r.set([](PluginState &s) {
        s.powerFlag = "1";
        s.lights[31].value = "3";
    });
    QVERIFY(r.link->callUpdate());
    r.link->sendTeardown();
    // Gauges never delivered show as "Edit49", and light 31 set to "3" gives the closing f3.
    const QByteArray run = "BX;\"uEdit49vEdit49wEdit49xEdit49yEdit49zEdit49tEdit49\";\"A0B0C0D0E0F0G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f3\";"
                           + kDisabled + ";" + kDisabled + ";" + kDisabled + ";ZX";
    // The running run's string arrives first and the teardown string after it, with nothing
    // between.
    QTRY_COMPARE_WITH_TIMEOUT(r.got, run + kTeardown, kWait);
    // Checked without waiting: the client is already disconnected when `sendTeardown` returns.
    QVERIFY(!r.link->client().isConnected());
    QTRY_COMPARE_WITH_TIMEOUT(r.peer->state(), QAbstractSocket::UnconnectedState, kWait);
    // No run starts once teardown began.
    QVERIFY(!r.link->callUpdate());
}

void TestPluginLink::connectFailures_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("connectedFirst");
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("error");
    // 10061 is reported as an asynchronous socket error; a connect to the same address while
    // connected raises no box at all.
    QTest::newRow("refused") << QByteArray("127.0.0.1") << false << false
                             << QStringLiteral("Asynchroner Socket-Fehler 10061.");
    QTest::newRow("no address") << QByteArray() << false << true << QStringLiteral("Keine Adresse angegeben.");
    QTest::newRow("other address while connected")
        << QByteArray("localhost") << true << true
        << QStringLiteral("Wert kann nicht geändert werden, während der Socket aktiv ist.");
    QTest::newRow("same address while connected") << QByteArray("127.0.0.1") << true << true << QString();
}

void TestPluginLink::connectFailures()
{
    QFETCH(QByteArray, address);
    QFETCH(bool, connectedFirst);
    QFETCH(bool, listening);
    QFETCH(QString, error);
    RecordingBoxes boxes;
    Rig r;
    if (connectedFirst)
        r.connectAndAccept();
    if (QTest::currentTestFailed())
        return;
    if (!listening)
        r.server.close();
    r.set([&](PluginState &s) {
        // The gate starts closed, so the check below shows that connect opens it even when the
        // connect fails.
        s.sendGate = "aus";
        s.serverAddress = address;
    });

    guarded([&] { r.link->connectToServer(); });
    if (error.isEmpty())
        QTest::qWait(50);
    else
        QTRY_COMPARE_WITH_TIMEOUT(boxes.errors(), QStringList{error}, kWait);
    // Failures show only as error boxes, never as plain messages.
    QVERIFY(boxes.messages().isEmpty());
    r.set([](PluginState &s) { QCOMPARE(s.sendGate, QByteArray("an")); });
    // A failed connect leaves the connection as it was: none, or the old one.
    QCOMPARE(r.link->client().isConnected(), connectedFirst);
    QVERIFY(!r.server.hasPendingConnections());
    if (connectedFirst) {
        // The old connection still carries the strings.
        r.set([](PluginState &s) { s.powerFlag = "0"; });
        // The old connection still delivers a power-off run unchanged after the refused address
        // change.
        QVERIFY(r.link->callUpdate());
        QTRY_COMPARE_WITH_TIMEOUT(r.got, kPowerOffRun, kWait);
    }
}

void TestPluginLink::serverCloseLeavesSocketUnconnected()
{
    RecordingBoxes boxes;
    Rig r;
    r.connectAndAccept();
    if (QTest::currentTestFailed())
        return;
    // Closing the server's end makes the client notice and report unconnected.
    r.peer->close();
    QTRY_VERIFY_WITH_TIMEOUT(!r.link->client().isConnected(), kWait);
    r.set([](PluginState &s) { s.powerFlag = "0"; });
    // A run still starts without a connection; it just has nothing to send on.
    QVERIFY(r.link->callUpdate());
    QTRY_VERIFY_WITH_TIMEOUT(r.idle(), kWait);
    r.link->sendWindowClose();   // nothing to send on, and no box
    QTest::qWait(100);
    QVERIFY(!r.server.hasPendingConnections());   // no reconnect by itself
    QVERIFY(boxes.boxes.isEmpty());

    // The next connect starts a new connection.
    r.got.clear();
    // A later connect makes a fresh connection, and the next run arrives on it.
    r.connectAndAccept();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(r.link->callUpdate());
    QTRY_COMPARE_WITH_TIMEOUT(r.got, kPowerOffRun, kWait);
}

// The server reads nothing: once the system's buffers are full, sends drop
// their string at once and the connection stays.
void TestPluginLink::fullSocketDropsWithoutWaiting()
{
    Rig r;
    r.connectAndAccept();
    if (QTest::currentTestFailed())
        return;
    const QByteArray string(150, 'x');
    ClientLink::SendResult result = ClientLink::SendResult::Sent;
    qint64 sent = 0;
    // Sends until one is dropped; the 1 GiB cap ends the loop even if no send is ever dropped, and
    // the comparison below then fails.
    while (result == ClientLink::SendResult::Sent && sent < (qint64(1) << 30)) {
        result = r.link->client().send(string).result;
        sent += string.size();
    }
    // The first failing send reports `Dropped` at once rather than blocking, and the link stays
    // connected.
    QCOMPARE(result, ClientLink::SendResult::Dropped);
    QVERIFY(r.link->client().isConnected());
    // The loopback may have moved some bytes on meanwhile, so the next string
    // can fit again; either way it does not wait and the connection stays.
    const ClientLink::SendResult next = r.link->client().send(string).result;
    QVERIFY(next == ClientLink::SendResult::Dropped || next == ClientLink::SendResult::Sent);
    QVERIFY(r.link->client().isConnected());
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
    r.connectAndAccept();
    if (QTest::currentTestFailed())
        return;
    r.set([](PluginState &s) { s.powerFlag = "1"; });
    // The server resets the connection; the plugin has not noticed yet
    // when it sends.
    const linger hard{1, 0};
    QCOMPARE(setsockopt(int(r.peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard), 0);
    // The reset reaches the client before it has seen any close, so the next send fails with
    // 10054.
    r.peer->abort();
    if (windowClose)
        guarded([&] { r.link->sendWindowClose(); });
    else
        r.link->worker().Execute();
    QVERIFY(!r.link->client().isConnected());
    if (windowClose)
        QCOMPARE(boxes.errors(), QStringList{socketApiErrorText(10054, QStringLiteral("send"))});
    else
        QVERIFY(boxes.boxes.isEmpty());
    // A failed run still clears `runFlag`, so later runs can start.
    QVERIFY(r.idle());

    // A connect afterwards drops the dead connection and starts a new one.
    r.got.clear();
    r.connectAndAccept();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(r.link->callUpdate());
    QTRY_VERIFY_WITH_TIMEOUT(r.got.endsWith(";ZX"), kWait);
}

void TestPluginLink::stopNameRefresh()
{
    Rig r;
    const QString grundorf = r.ctx.hofFolder() + QStringLiteral("Grundorf/");
    QVERIFY(QDir().mkpath(grundorf));
    auto write = [&](const char *name, const QByteArray &bytes) {
        QFile f(grundorf + QLatin1String(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    auto stopName = [&] {
        QMutexLocker locker(&r.state.lock);
        return r.state.stopName;
    };
    auto run = [&](const std::function<void(PluginState &)> &change) {
        r.set(change);
        r.link->worker().Execute();
    };
    // The file mixes CRLF, LF and CR endings; index 1 gives "Markt" and index 3 "Hafen", so all
    // three split lines and indexes count from 0.
    write("1012.txt", "Bahnhof\r\nMarkt\nSchule\rHafen");
    write("1013.txt", "Anderswo");

    run([](PluginState &s) {
        s.hofFileSwitch = false;
        s.lineText = "101";
        s.routeText = "2";
        s.stopIndexText = "1";
    });
    QCOMPARE(stopName(), QByteArray("Markt"));
    // The key is the line text followed by the route text: "101" + "2" gives "1012", and route "4"
    // later looks for 1014.txt.
    r.set([](PluginState &s) { QCOMPARE(s.loadedKey, QByteArray("1012")); });

    // Same key: the file is not read again.
    write("1012.txt", "Neu\r\nNeu\r\nNeu");
    run([](PluginState &s) { s.stopIndexText = "3"; });
    QCOMPARE(stopName(), QByteArray("Hafen"));
    // Index 9 lies past the four lines and gives an empty stop name.
    run([](PluginState &s) { s.stopIndexText = "9"; });
    QCOMPARE(stopName(), QByteArray());

    // Failures keep the stop name and the loaded key.
    run([](PluginState &s) {
        s.stopName = "kept";
        s.stopIndexText = "x";
    });
    QCOMPARE(stopName(), QByteArray("kept"));
    run([](PluginState &s) {
        s.stopIndexText = "0";
        s.routeText = "4";   // no 1014.txt
    });
    QCOMPARE(stopName(), QByteArray("kept"));
    r.set([](PluginState &s) { QCOMPARE(s.loadedKey, QByteArray("1012")); });

    // Hof file switch on: the simulator's stop name stands.
    run([](PluginState &s) {
        s.hofFileSwitch = true;
        s.routeText = "3";
    });
    QCOMPARE(stopName(), QByteArray("kept"));

    // A new key reads its file.
    run([](PluginState &s) { s.hofFileSwitch = false; });
    QCOMPARE(stopName(), QByteArray("Anderswo"));
}

void TestPluginLink::pluginStartAndFinalize_data()
{
    QTest::addColumn<bool>("withSettings");
    QTest::addColumn<bool>("withStartStopList");
    QTest::newRow("complete") << true << true;
    QTest::newRow("no settings file") << false << true;
    QTest::newRow("no start stop list") << true << false;
}

// The whole start of the plugin, twice in one process: the automatic
// connect comes last, index 0 sends, finalize sends the teardown string.
void TestPluginLink::pluginStartAndFinalize()
{
    QFETCH(bool, withSettings);
    QFETCH(bool, withStartStopList);
    RecordingBoxes boxes;
    QTemporaryDir dir;
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    PluginContext ctx;
    ctx.simulatorFolder = dir.path() + QLatin1Char('/');
    ctx.serverPort = server.serverPort();
    QVERIFY(QDir().mkpath(ctx.hofFolder() + QStringLiteral("Grundorf")));
    if (withSettings) {
        LineFile cfgFile;
        // 178 lines of "x", of which only the lines set below get real values.
        for (int i = 0; i < 178; ++i)
            cfgFile.append("x");
        cfgFile.setLine(cfg::kServerAddress, "127.0.0.1");
        cfgFile.setLine(cfg::kFirstEnableSwitch, "an");
        cfgFile.setLine(cfg::kHofFileSwitch, "an");
        cfgFile.setLine(cfg::kAutoConnect, "an");
        for (int s = 1; s <= kGaugeSlots; ++s)
            cfgFile.setLine(cfg::servoMin(s), QByteArray::number(s * 10));
        cfgFile.save(settingsPath(ctx));
    }
    if (withStartStopList) {
        QFile list(ctx.hofFolder() + QStringLiteral("Grundorf/0000000.txt"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("Betriebshof\r\n");
    }

    Plugin plugin;
    // Starting twice in one process proves that finalize leaves the plugin ready to start again.
    for (int start = 0; start < 2; ++start) {
        bool failed = false;
        try {
            plugin.start(ctx);
        } catch (const Error &) {
            failed = true;
        }
        // A missing settings file or start stop list makes start throw `Error`; only the complete
        // row starts cleanly.
        QCOMPARE(failed, !(withSettings && withStartStopList));
        if (failed) {
            QTest::qWait(100);
            // A failed start must not connect; finalize is still called to end it.
            QVERIFY(!server.hasPendingConnections());
            plugin.finalize();
            continue;
        }
        QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), kWait);
        QTcpSocket *peer = server.nextPendingConnection();
        QByteArray got;
        connect(peer, &QTcpSocket::readyRead, peer, [&] { got += peer->readAll(); });
        // A frame delivers index 50 and then index 0; it is repeated until a whole string ending
        // in ";ZX" has arrived.
        auto frame = [&] {
            plugin.accessVariable(50, 1.0f);
            plugin.accessVariable(0, 1.0f);
            return got.endsWith(";ZX");
        };
        QTRY_VERIFY_WITH_TIMEOUT(frame(), kWait);
        // No gauge was delivered, so every gauge shows "Edit49", and the light field begins
        // A1B0C0.
        QVERIFY2(got.startsWith("BX;\"uEdit49vEdit49wEdit49xEdit49yEdit49zEdit49tEdit49\";\"A1B0C0"), got.constData());

        got.clear();
        plugin.finalize();
        QVERIFY(!plugin.started());
        // Only the tail is compared, since `got` may still hold strings of runs started before
        // finalize.
        QTRY_COMPARE_WITH_TIMEOUT(got.right(kTeardown.size()), kTeardown, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(peer->state(), QAbstractSocket::UnconnectedState, kWait);
        // Deleted here so the next round's accept starts with no socket left from this one.
        delete peer;
    }
    QVERIFY(boxes.boxes.isEmpty());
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

QTEST_MAIN(TestPluginLink)
#include "tst_plugin_link.moc"
