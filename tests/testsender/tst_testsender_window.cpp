/*
 * Exercises the Qt test sender window over real TCP connections to a local Receiver, as Qt Test
 * slots. Sender builds the window for a given port and exposes its lamps, edits, timers, socket
 * and recorded boxes. Receiver listens, keeps its connections in peers and appends every byte it
 * reads to got. Data arrives through the event loop, so checks on got use QTRY_ macros or qWait,
 * which keep the loop running while they wait. A few tests call the timer handlers directly, or
 * set socket options to force a backlog or a reset.
 */
#include "common/data_string.h"
#include "qtshared/qt_text.h"
#include "sender_fixture.h"

#include <QApplication>
#include <QThread>
#include <sys/socket.h>

using namespace veska;
using namespace veska::test;

namespace {

// The same initial string as in the logic tests, as bytes, with the lamp pattern quoted.
const QByteArray kInitial = QByteArray("BX;\"u0v0w0x0y0z0t0\";\"") + toByteArray(kInitPattern) + "\";0;0;\"0\";";

// Connects the window to the receiver and waits for its first string.
void connectAndWaitForData(Sender &s, Receiver &r)
{
    // Only the byte count is awaited, for up to 10 s. Callers check the content themselves.
    s.press(1);
    QTRY_VERIFY_WITH_TIMEOUT(r.got.size() >= kInitial.size(), 10000);
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the slot of the same
// name.
class TestSenderWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void windowLayout();
    void nothingSentBeforeConnect();
    void initialStringFieldByField();
    void changeShowsInNextString_data();
    void changeShowsInNextString();
    void allNoneFollowsItsFlag();
    void disconnectStopsOnlyTheSweep();
    void connectWithoutServerThenWithOne();
    void sendDatastringByTabAndSpace();
    void connectFailures_data();
    void connectFailures();
    void serverEndingConnectionIsSilent();
    void sendErrorClosesConnection_data();
    void sendErrorClosesConnection();
};

void TestSenderWindowTest::windowLayout()
{
    // No Receiver is started, because nothing here connects.
    Sender s(freePort());
    QCOMPARE(s.window->objectName(), QStringLiteral("TForm1"));
    QCOMPARE(s.window->windowTitle(), QStringLiteral("VESKA - Die Verbindelwerk für OMSI"));
    QCOMPARE(s.window->size(), QSize(765, 364));
    // Equal minimum and maximum sizes keep the window at a fixed size.
    QCOMPARE(s.window->minimumSize(), s.window->maximumSize());
    QCOMPARE(s.lamp(1)->text(), QStringLiteral("(22)    A"));
    QCOMPARE(s.lamp(26)->text(), QStringLiteral("(47)    Z"));
    QCOMPARE(s.lamp(27)->text(), QStringLiteral("(48)    a"));
    QCOMPARE(s.lamp(32)->text(), QStringLiteral("(53)    f"));
    // Four columns of eight at x 8, 88, 168, 248, from y 17 down.
    QCOMPARE(s.lamp(1)->pos(), QPoint(8, 17));
    // Rows are 20 apart, so the eighth box is at 17 + 7 × 20 = 157. Columns are 80 apart.
    QCOMPARE(s.lamp(8)->pos(), QPoint(8, 157));
    QCOMPARE(s.lamp(9)->pos(), QPoint(88, 17));
    QCOMPARE(s.lamp(32)->pos(), QPoint(248, 157));
    QCOMPARE(s.edit(40)->text(), QStringLiteral("127.0.0.1"));
    QCOMPARE(s.edit(58)->text(), QStringLiteral("100"));

    // The hidden button: real, enabled, in the focus chain, beyond the client area.
    s.window->show();
    auto *hidden = s.control<QPushButton>(QStringLiteral("Button3"));
    QCOMPARE(hidden->text(), QStringLiteral("Send Datastring"));
    QVERIFY(hidden->isVisible());
    QVERIFY(hidden->isEnabled());
    QVERIFY(hidden->focusPolicy() & Qt::TabFocus);
    // Its top edge is at or below the window's height, so it can only be reached through the focus
    // chain.
    QVERIFY(hidden->geometry().top() >= s.window->height());
    // Both timers stay off until Connect.
    QVERIFY(!s.timer(1)->isEnabled());
    QVERIFY(!s.timer(2)->isEnabled());
}

void TestSenderWindowTest::nothingSentBeforeConnect()
{
    Receiver r;
    Sender s(r.port());
    s.lamp(1)->setChecked(true);
    s.press(4);
    s.press(3);
    s.window->Timer2Timer();
    s.press(5);
    s.window->Timer1Timer();
    // Keeps the event loop running for 300 ms so that any stray connect or send would reach the
    // receiver.
    QTest::qWait(300);
    QVERIFY(r.peers.isEmpty());
    QVERIFY(r.got.isEmpty());
    QCOMPARE(s.boxes.errors(), QStringList());
}

void TestSenderWindowTest::initialStringFieldByField()
{
    Receiver r;
    Sender s(r.port());
    connectAndWaitForData(s, r);
    QVERIFY(s.timer(2)->isTicking());
    // got may already hold more than one string, so only the first kInitial.size() bytes are
    // compared.
    const QByteArray first = r.got.left(kInitial.size());
    QCOMPARE(first, kInitial);
    QList<QByteArray> fields;
    for (const std::string &f : splitFields(bytesView(first)))
        fields << QByteArray::fromStdString(f);
    QCOMPARE(fields.size(), 7);
    QCOMPARE(fields[0], QByteArray("BX"));
    QCOMPARE(fields[1], QByteArray("u0v0w0x0y0z0t0"));
    QCOMPARE(fields[2], toByteArray(kInitPattern));
    QCOMPARE(fields[3], QByteArray("0"));
    QCOMPARE(fields[4], QByteArray("0"));
    QCOMPARE(fields[5], QByteArray("0"));
    QCOMPARE(fields[6], QByteArray());
    // Every 100 ms the same again.
    QTRY_VERIFY_WITH_TIMEOUT(r.got.size() >= 3 * kInitial.size(), 10000);
    QCOMPARE(r.got.left(3 * kInitial.size()), kInitial.repeated(3));
}

void TestSenderWindowTest::changeShowsInNextString_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");   // ignored for a lamp box: it is ticked
    QTest::addColumn<QByteArray>("expected");
    const QByteArray lamps0 = QByteArray("\"") + toByteArray(kInitPattern) + "\"";
    QByteArray lampsA = lamps0;
    // lamps0 starts with the quote, so channel 0 is at 2 and channel 31 is at 2 + 2 × 31 = 64.
    lampsA[2] = '1';
    QByteArray lampsF = lamps0;
    lampsF[64] = '1';
    QTest::newRow("(22) A")
        << "CheckBox1" << "" << QByteArray("BX;\"u0v0w0x0y0z0t0\";" + lampsA + ";1;1;\"1\";");
    QTest::newRow("(53) f only its pair")
        << "CheckBox32" << "" << QByteArray("BX;\"u0v0w0x0y0z0t0\";" + lampsF + ";0;0;\"0\";");
    QTest::newRow("x37 is the fourth pair")
        << "Edit37" << "37" << QByteArray("BX;\"u0v0w0x37y0z0t0\";" + lamps0 + ";0;0;\"0\";");
    QTest::newRow("t goes last")
        << "Edit33" << "5" << QByteArray("BX;\"u0v0w0x0y0z0t5\";" + lamps0 + ";0;0;\"0\";");
    // The QString holds ü. The expected single byte 0xfc shows it is sent in Windows-1252.
    QTest::newRow("verbatim, Windows-1252")
        << "Edit34" << "a ;\"ü" << QByteArray("BX;\"ua ;\"\xfcv0w0x0y0z0t0\";" + lamps0 + ";0;0;\"0\";");
    QTest::newRow("empty value")
        << "Edit36" << "" << QByteArray("BX;\"u0v0wx0y0z0t0\";" + lamps0 + ";0;0;\"0\";");
}

void TestSenderWindowTest::changeShowsInNextString()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    Receiver r;
    Sender s(r.port());
    // The change is made while the sender is already ticking. The test then waits until the
    // expected string turns up anywhere in got.
    connectAndWaitForData(s, r);
    if (control.startsWith(QStringLiteral("CheckBox")))
        s.control<QCheckBox>(control)->setChecked(true);
    else
        s.control<QLineEdit>(control)->setText(text);
    QTRY_VERIFY_WITH_TIMEOUT(r.got.contains(expected), 10000);
    // The window's own string must match what was received.
    QCOMPARE(s.window->testDataString(false), expected);
}

void TestSenderWindowTest::allNoneFollowsItsFlag()
{
    Sender s(freePort());
    // Same check as in the logic test, but through the real check boxes.
    const auto allLamps = [&s](bool on) {
        for (int n = 1; n <= kLightChannels; ++n)
            if (s.lamp(n)->isChecked() != on || s.window->lampValues()[n - 1] != (on ? "1" : "0"))
                return false;
        return true;
    };
    s.press(4);
    QVERIFY(allLamps(true));
    QCOMPARE(s.window->allNoneFlag(), QByteArray("1"));
    s.press(4);
    QVERIFY(allLamps(false));
    QCOMPARE(s.window->allNoneFlag(), QByteArray("0"));

    // Ticked by hand: the flag still says "0", so the next press ticks (again).
    for (int n = 1; n <= kLightChannels; ++n)
        s.lamp(n)->setChecked(true);
    s.press(4);
    QVERIFY(allLamps(true));
    QCOMPARE(s.window->allNoneFlag(), QByteArray("1"));
    s.press(4);
    QVERIFY(allLamps(false));
}

void TestSenderWindowTest::disconnectStopsOnlyTheSweep()
{
    Receiver r;
    Sender s(r.port());
    connectAndWaitForData(s, r);
    // Press 5 starts the sweep on timer 1. Its strings carry "ZX", which is what the next wait
    // looks for.
    s.press(5);
    QVERIFY(s.timer(1)->isTicking());
    QTRY_VERIFY_WITH_TIMEOUT(r.got.contains("ZX"), 10000);
    s.press(2);
    // Disconnect stops timer 1 only. The socket stays connected, and at least three more strings
    // arrive after got is cleared.
    QVERIFY(!s.timer(1)->isEnabled());
    QVERIFY(s.socket()->state() == QAbstractSocket::ConnectedState);
    r.got.clear();
    QTRY_VERIFY_WITH_TIMEOUT(r.got.count("BX;") >= 3, 10000);
    QVERIFY(s.socket()->state() == QAbstractSocket::ConnectedState);
}

void TestSenderWindowTest::connectWithoutServerThenWithOne()
{
    const quint16 port = freePort();
    Sender s(port);
    // Nothing listens on the port, yet Connect enables timer 2, and it stays enabled after the
    // failure box.
    s.press(1);
    QVERIFY(s.timer(2)->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(s.boxes.errors(), QStringList{"Asynchroner Socket-Fehler 10061."}, 10000);
    // The box carries the program title as its caption.
    QCOMPARE(s.boxes.boxes.first().caption, programTitle());
    QVERIFY(s.timer(2)->isEnabled());

    // A server started later on the same port is reached by pressing Connect again. No second box
    // appears.
    Receiver r(QHostAddress::LocalHost, port);
    QVERIFY(r.server.isListening());
    connectAndWaitForData(s, r);
    QVERIFY(r.got.startsWith(kInitial));
    QCOMPARE(s.boxes.errors().size(), 1);
}

void TestSenderWindowTest::sendDatastringByTabAndSpace()
{
    Receiver r;
    Sender s(r.port());
    connectAndWaitForData(s, r);
    // Only the button's strings from here on.
    s.timer(2)->setEnabled(false);
    s.lamp(3)->setChecked(true);
    const QByteArray expected = s.window->testDataString(false);
    QTest::qWait(200);
    QVERIFY(!r.got.contains(expected));

    s.window->show();
    QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
    // Tabs at most 60 times. If Button3 is never reached, the QCOMPARE below fails.
    for (int i = 0; i < 60 && QApplication::focusWidget()->objectName() != QStringLiteral("Button3"); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Button3"));
    const qsizetype before = r.got.size();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // Space presses the focused button, and exactly two copies must arrive, neither ending in
    // "ZX".
    QTRY_COMPARE_WITH_TIMEOUT(r.got.size() - before, 2 * expected.size(), 10000);
    QCOMPARE(r.got.mid(before), expected + expected);
    QVERIFY(!expected.endsWith("ZX"));
}

void TestSenderWindowTest::connectFailures_data()
{
    // Refusals come back with a period appended. The unknown-host row keeps the sender timer on
    // but never connects.
    QTest::addColumn<QStringList>("addresses");   // typed and connected one after the other
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<bool>("senderOn");
    QTest::addColumn<bool>("connected");
    QTest::newRow("empty address") << QStringList{""} << QStringList{"Keine Adresse angegeben."} << false << false;
    QTest::newRow("other host while connected")
        << QStringList{"127.0.0.1", "localhost"}
        << QStringList{"Wert kann nicht geändert werden, während der Socket aktiv ist."} << true << true;
    QTest::newRow("same host, other case") << QStringList{"localhost", "LocalHost"} << QStringList{} << true << true;
    QTest::newRow("unknown host")
        << QStringList{"no-such-host.invalid"}
        << QStringList{"Windows-Socket-Fehler: Der angegebene Host ist unbekannt (11001), auf API 'ASync Lookup'"}
        << true << false;
}

void TestSenderWindowTest::connectFailures()
{
    QFETCH(QStringList, addresses);
    QFETCH(QStringList, errors);
    QFETCH(bool, senderOn);
    QFETCH(bool, connected);
    Receiver r(QHostAddress::Any);
    Sender s(r.port());
    for (const QString &address : addresses) {
        s.edit(40)->setText(address);
        s.press(1);
        // The next address is typed only after the previous attempt has settled as connected or
        // unconnected. The limit of 20 s allows for a name lookup.
        QTRY_VERIFY_WITH_TIMEOUT(s.socket()->state() == QAbstractSocket::UnconnectedState
                                     || s.socket()->state() == QAbstractSocket::ConnectedState,
                                 20000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(s.boxes.errors(), errors, 20000);
    QCOMPARE(s.timer(2)->isEnabled(), senderOn);
    QCOMPARE(s.socket()->state() == QAbstractSocket::ConnectedState, connected);
    if (connected) {
        QTRY_VERIFY_WITH_TIMEOUT(r.got.size() >= kInitial.size(), 10000);
        // One peer only: the refused or same-host second press made no new connection.
        QCOMPARE(r.peers.size(), 1);
    }
}

void TestSenderWindowTest::serverEndingConnectionIsSilent()
{
    Receiver r;
    Sender s(r.port());
    connectAndWaitForData(s, r);
    // The server closes its side in order. The sender's socket goes unconnected, and a send within
    // the next 300 ms shows no box.
    r.peers.first()->disconnectFromHost();
    QTRY_VERIFY_WITH_TIMEOUT(s.socket()->state() == QAbstractSocket::UnconnectedState, 10000);
    s.press(3);
    QTest::qWait(300);
    QCOMPARE(s.boxes.errors(), QStringList());

    // "Connect" again reconnects; the sender has kept running.
    r.got.clear();
    // Connect again gives a second peer, while the sender timer has kept running.
    connectAndWaitForData(s, r);
    QCOMPARE(r.peers.size(), 2);
}

void TestSenderWindowTest::sendErrorClosesConnection_data()
{
    QTest::addColumn<bool>("backlog");
    QTest::newRow("socket free") << false;
    // The failure comes while an earlier string is handed on.
    QTest::newRow("earlier string waiting") << true;
}

void TestSenderWindowTest::sendErrorClosesConnection()
{
    QFETCH(bool, backlog);
    Receiver r;
    Sender s(r.port());
    connectAndWaitForData(s, r);
    s.timer(2)->setEnabled(false);
    if (backlog) {
        // Without the event loop the receiver reads nothing: fill the system's buffers.
        const int small = 4096;
        setsockopt(int(s.socket()->socketDescriptor()), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        for (int i = 0; i < 200000 && s.socket()->bytesToWrite() == 0; ++i)
            s.window->Timer2Timer();
        QVERIFY(s.socket()->bytesToWrite() > 0);
        QCOMPARE(s.boxes.errors(), QStringList());
    }
    // The server's side resets the connection; the sender has not seen it yet.
    const linger resetOnClose{1, 0};
    QTcpSocket *peer = r.peers.first();
    QCOMPARE(setsockopt(int(peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &resetOnClose, sizeof resetOnClose), 0);
    peer->abort();
    // Ticks the sender up to 20 times, 20 ms apart, until the reset surfaces. Even with a backlog,
    // the box must name API 'send' with 10054.
    for (int i = 0; i < 20 && s.boxes.errors().isEmpty(); ++i) {
        QThread::msleep(20);
        s.window->Timer2Timer();
    }
    QCOMPARE(s.boxes.errors(),
             QStringList{"Windows-Socket-Fehler: Eine vorhandene Verbindung wurde vom Remotehost geschlossen (10054), "
                         "auf API 'send'"});
    // The failure closes the connection, so the later tick and press add no box.
    QCOMPARE(s.socket()->state(), QAbstractSocket::UnconnectedState);
    s.window->Timer2Timer();
    s.press(3);
    QCOMPARE(s.boxes.errors().size(), 1);
}

// QTEST_MAIN creates the application and runs every slot. The .moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestSenderWindowTest)
#include "tst_testsender_window.moc"
