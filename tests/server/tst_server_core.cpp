#include "common/error.h"
#include "qtshared/message_box.h"
#include "server/server_core.h"
#include "tests/support/pty.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace veska;
using veska::test::Pty;

namespace {

const QByteArray kLights = "A1B0C0D0E0F1G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f2";
const QByteArray kGauges = "u12v80w7x55y0z80t0";

QByteArray dataString(const QByteArray &lights = kLights, const QByteArray &gauges = kGauges,
                      const QByteArray &ibis = "\"for now disabled\"", const QByteArray &display = "\"for now disabled\"")
{
    return "BX;\"" + gauges + "\";\"" + lights + "\";" + ibis + ";\"for now disabled\";" + display + ";ZX";
}

// Reads what has come at the board so far, running the event loop meanwhile.
QByteArray collect(Pty &pty, qsizetype n, int timeoutMs = 5000)
{
    QByteArray got;
    QElapsedTimer t;
    t.start();
    while (got.size() < n && t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        got += pty.readAvailable();
    }
    return got;
}

} // namespace

class TestServerCore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void switchOnTexts_data();
    void switchOnTexts();
    void dataStringOverTcpReachesRows126();
    void shortDataStringIgnored();
    void switchOffClosesOnlyItsOwnPort();
    void failedOpenOnRow1BlocksRows2And6();
    void openErrors_data();
    void openErrors();
    void samePortOnRows2And6();
    void writesWithoutOpenPort();
    void ibisTimerText();
    void intervalFields_data();
    void intervalFields();
    void failingTickShownOnce();
    void tavoserArguments_data();
    void tavoserArguments();
    void listenerStartStop();
    void addressInUse();

private:
    // Rows 1, 2 and 6 on their boards, switch-on texts taken.
    bool switchOnRows126(Pty &row1, Pty &row2, Pty &row6);
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<RecordingBoxes> boxes_;
    std::unique_ptr<ServerCore> core_;
};

void TestServerCore::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    boxes_ = std::make_unique<RecordingBoxes>();
    core_ = std::make_unique<ServerCore>(dir_->path(), 0);
}

void TestServerCore::cleanup()
{
    core_.reset();
    boxes_.reset();
    dir_.reset();
}

bool TestServerCore::switchOnRows126(Pty &row1, Pty &row2, Pty &row6)
{
    core_->setPortName(1, row1.slavePath());
    core_->setPortName(2, row2.slavePath());
    core_->setPortName(6, row6.slavePath());
    for (int row : {1, 2, 6})
        core_->switchRow(row, true);
    return row1.readAtLeast(64).size() == 64 && row2.readAtLeast(72).size() == 72 && row6.readAtLeast(72).size() == 72;
}

void TestServerCore::switchOnTexts_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("text");
    const QByteArray init = "A0B0C0D0E0F0G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f0";
    QTest::newRow("row 1") << 1 << init;
    QTest::newRow("row 2") << 2 << init + "f0f0f0f0";
    QTest::newRow("row 6") << 6 << init + "f0f0f0f0";
    QTest::newRow("row 4 opens, writes nothing") << 4 << QByteArray();
}

void TestServerCore::switchOnTexts()
{
    QFETCH(int, row);
    QFETCH(QByteArray, text);
    Pty board;
    QVERIFY(board.isValid());
    core_->setPortName(row, board.slavePath());
    core_->switchRow(row, true);
    QCOMPARE(core_->rowStatus(row), QStringLiteral("connect"));
    QVERIFY(core_->isPortOpen(row));
    // Nothing more than the text, and nothing at switch-off.
    QCOMPARE(board.readAtLeast(text.size() + 1, 300), text);
    core_->switchRow(row, false);
    QCOMPARE(core_->rowStatus(row), QStringLiteral("disabled"));
    QVERIFY(!core_->isPortOpen(row));
    QCOMPARE(board.readAvailable(), QByteArray());
    QVERIFY(boxes_->boxes.isEmpty());
}

void TestServerCore::dataStringOverTcpReachesRows126()
{
    Pty row1, row2, row6;
    QVERIFY(switchOnRows126(row1, row2, row6));

    core_->startListening();
    QCOMPARE(core_->statusText(), QStringLiteral("Compound was prepared. Data can be received."));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, core_->listeningPort());
    QVERIFY(client.waitForConnected(5000));
    const QByteArray ibis = "\"L12 Hbf\"";
    client.write(dataString(kLights, kGauges, ibis, "\"Am Markt; Gleis 2\""));
    QVERIFY(client.waitForBytesWritten(5000));

    QCOMPARE(collect(row1, kLights.size()), kLights);
    QCOMPARE(collect(row2, kGauges.size()), kGauges);
    QCOMPARE(collect(row6, kLights.size() + kGauges.size()), kLights + kGauges);
    QCOMPARE(core_->monitor(1), kGauges);
    QCOMPARE(core_->monitor(2), kLights);
    QCOMPARE(core_->monitor(3), QByteArray("L12 Hbf"));
    QCOMPARE(core_->monitor(4), QByteArray("for now disabled"));
    QCOMPARE(core_->monitor(5), QByteArray("Am Markt; Gleis 2"));
    // Nothing more comes at any board, and nothing goes back to the client.
    QCOMPARE(row1.readAtLeast(1, 200), QByteArray());
    QCOMPARE(row6.readAvailable(), QByteArray());
    QCOMPARE(client.bytesAvailable(), 0);
}

void TestServerCore::shortDataStringIgnored()
{
    Pty row1;
    core_->setPortName(1, row1.slavePath());
    core_->switchRow(1, true);
    row1.readAtLeast(64);
    QSignalSpy shown(core_.get(), &ServerCore::monitorChanged);
    core_->readDataString(QByteArray("BX;\"g\";\"l\";i;p;\"d\"\0;ZX", 23));
    QCOMPARE(core_->lastRawDataString(), QByteArray("BX;\"g\";\"l\";i;p;\"d\""));
    QCOMPARE(shown.count(), 0);
    QCOMPARE(core_->monitor(2), QByteArray("nicht aktiv"));
    // Empty start and end tags are as good as any.
    core_->readDataString(";\"g\";\"lamps\";i;p;\"d\";");
    QCOMPARE(core_->monitor(2), QByteArray("lamps"));
    QCOMPARE(row1.readAtLeast(5), QByteArray("lamps"));
}

void TestServerCore::switchOffClosesOnlyItsOwnPort()
{
    Pty row1, row2, row6;
    QVERIFY(switchOnRows126(row1, row2, row6));
    core_->switchRow(1, false);
    QVERIFY(!core_->isPortOpen(1));
    QVERIFY(core_->isPortOpen(2));
    QVERIFY(core_->isPortOpen(6));
    core_->readDataString(dataString());
    QCOMPARE(row2.readAtLeast(kGauges.size()), kGauges);
    QCOMPARE(row6.readAtLeast(kLights.size() + kGauges.size()), kLights + kGauges);
    QCOMPARE(row1.readAvailable(), QByteArray());
}

void TestServerCore::failedOpenOnRow1BlocksRows2And6()
{
    Pty row2, row6;
    core_->setPortName(2, row2.slavePath());
    core_->setPortName(6, row6.slavePath());
    core_->switchRow(2, true);
    core_->switchRow(6, true);
    row2.readAtLeast(72);
    row6.readAtLeast(72);
    core_->setPortName(1, dir_->filePath("no-such-port"));
    QVERIFY_THROWS_EXCEPTION(Error, core_->switchRow(1, true));
    QVERIFY(core_->isSwitchedOn(1));
    QCOMPARE(core_->rowStatus(1), QStringLiteral("connect"));

    core_->readDataString(dataString());
    core_->readDataString(dataString("A1", "u1"));
    QCOMPARE(core_->monitor(2), QByteArray("A1"));
    QCOMPARE(row2.readAtLeast(1, 300), QByteArray());
    QCOMPARE(row6.readAvailable(), QByteArray());

    core_->switchRow(1, false);
    core_->readDataString(dataString("A2", "u2"));
    QCOMPARE(row2.readAtLeast(2), QByteArray("u2"));
    QCOMPARE(row6.readAtLeast(4), QByteArray("A2u2"));
}

void TestServerCore::openErrors_data()
{
    QTest::addColumn<QString>("portName");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty box") << QString() << QStringLiteral("Unable to open com port (Error: 2)");
    QTest::newRow("no such port") << QStringLiteral("/dev/veska-no-such-port") << QStringLiteral("Unable to open com port (Error: 2)");
}

void TestServerCore::openErrors()
{
    QFETCH(QString, portName);
    QFETCH(QString, error);
    core_->setPortName(2, portName);
    try {
        core_->switchRow(2, true);
        QFAIL("switch-on did not fail");
    } catch (const Error &e) {
        QCOMPARE(QString::fromStdString(e.message()), error);
    }
    QCOMPARE(core_->rowStatus(2), QStringLiteral("connect"));
    QVERIFY(!core_->isPortOpen(2));
    // Switching off again only sets the status.
    core_->switchRow(2, false);
    QCOMPARE(core_->rowStatus(2), QStringLiteral("disabled"));
}

void TestServerCore::samePortOnRows2And6()
{
    Pty board;
    core_->setPortName(2, board.slavePath());
    core_->setPortName(6, board.slavePath());
    core_->switchRow(2, true);
    try {
        core_->switchRow(6, true);
        QFAIL("second switch-on of the same port did not fail");
    } catch (const Error &e) {
        QCOMPARE(QString::fromStdString(e.message()), QStringLiteral("Unable to open com port (Error: 5)"));
    }
    QCOMPARE(board.readAtLeast(73, 300).size(), 72);
    core_->readDataString(dataString());
    QCOMPARE(board.readAtLeast(kGauges.size()), kGauges);
}

void TestServerCore::writesWithoutOpenPort()
{
    try {
        core_->writeLightsToRow1();
        QFAIL("write to a closed port did not fail");
    } catch (const Error &e) {
        QCOMPARE(QString::fromStdString(e.message()), QStringLiteral("Port Not Open"));
    }
}

void TestServerCore::ibisTimerText()
{
    Pty ibis;
    core_->setPortName(3, ibis.slavePath());
    core_->setIntervalText(13, "40");
    core_->switchRow(3, true);
    QCOMPARE(core_->ibisTimer().interval(), 40);
    QVERIFY(core_->ibisTimer().isActive());
    const QByteArray blanks = QByteArray(49, ' ') + ',';
    QByteArray got = collect(ibis, 2 * blanks.size());
    QVERIFY(got.startsWith(blanks + blanks));

    core_->readDataString(dataString(kLights, kGauges, "L12"));
    QTRY_VERIFY_WITH_TIMEOUT((got += ibis.readAvailable()).contains("L12,L12,"), 10000);
    QVERIFY(got.startsWith(blanks + blanks));

    core_->switchRow(3, false);
    QVERIFY(!core_->ibisTimer().isActive());
    QVERIFY(!core_->isPortOpen(3));
    QCOMPARE(core_->monitor(3), QByteArray("nicht aktiv"));
}

void TestServerCore::intervalFields_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ticking");
    QTest::addColumn<QString>("error");
    QTest::newRow("row 3, 0 stays idle") << 3 << QByteArray("0") << false << QString();
    QTest::newRow("row 3, hex") << 3 << QByteArray("$1F4") << true << QString();
    QTest::newRow("row 3, not a number") << 3 << QByteArray("Edit13") << false
                                         << QStringLiteral("'Edit13' ist kein gültiger Integerwert");
    QTest::newRow("row 5, 0 stays idle") << 5 << QByteArray("0") << false << QString();
    QTest::newRow("row 5, trailing blank") << 5 << QByteArray("500 ") << false
                                           << QStringLiteral("'500 ' ist kein gültiger Integerwert");
    QTest::newRow("row 5, 500") << 5 << QByteArray("500") << true << QString();
}

void TestServerCore::intervalFields()
{
    QFETCH(int, row);
    QFETCH(QByteArray, text);
    QFETCH(bool, ticking);
    QFETCH(QString, error);
    Pty board;
    core_->setPortName(row, board.slavePath());
    core_->setIntervalText(row == 3 ? 13 : 15, text);
    QTimer &timer = row == 3 ? core_->ibisTimer() : core_->displayTimer();
    try {
        core_->switchRow(row, true);
        QVERIFY(error.isEmpty());
    } catch (const Error &e) {
        QCOMPARE(QString::fromStdString(e.message()), error);
    }
    QCOMPARE(timer.isActive(), ticking);
    QCOMPARE(core_->rowStatus(row), QStringLiteral("connect"));
    if (row == 3) {
        // The port is open before the interval is read; the label changes after.
        QVERIFY(core_->isPortOpen(3));
        QCOMPARE(core_->monitor(3), error.isEmpty() ? QByteArray(49, ' ') : QByteArray("nicht aktiv"));
    }
    core_->switchRow(row, false);
    QVERIFY(!timer.isActive());
}

void TestServerCore::failingTickShownOnce()
{
    // The printer timer writes to row 3's port, which is closed.
    Pty printer;
    core_->setPortName(4, printer.slavePath());
    core_->switchRow(4, true);
    QVERIFY(core_->printerTimer().isActive());
    QCOMPARE(core_->printerTimer().interval(), 1000);
    core_->Timer1Timer();
    core_->Timer1Timer();
    core_->Timer1Timer();
    QCOMPARE(boxes_->errors(), QStringList{"Port Not Open."});

    Pty ibis;
    core_->setPortName(3, ibis.slavePath());
    core_->setIntervalText(13, "0");
    core_->switchRow(3, true);
    core_->Timer1Timer();
    QCOMPARE(ibis.readAtLeast(50), QByteArray(49, ' ') + ',');
    core_->switchRow(3, false);
    core_->Timer1Timer();
    core_->Timer1Timer();
    QCOMPARE(boxes_->errors(), (QStringList{"Port Not Open.", "Port Not Open."}));
    QCOMPARE(printer.readAvailable(), QByteArray());
}

void TestServerCore::tavoserArguments_data()
{
    QTest::addColumn<bool>("onPath");
    QTest::newRow("program folder") << false;
    QTest::newRow("PATH") << true;
}

void TestServerCore::tavoserArguments()
{
    QFETCH(bool, onPath);
    // A stand-in that records its working folder and each argument.
    QTemporaryDir pathDir;
    const QString folder = onPath ? pathDir.path() : dir_->path();
    const QString record = dir_->filePath("args.txt");
    {
        QFile script(QDir(folder).filePath("Tavoser.exe"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\npwd > '" + record.toUtf8() + ".tmp'\n"
                     "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '" + record.toUtf8() + ".tmp'; done\n"
                     "mv '" + record.toUtf8() + ".tmp' '" + record.toUtf8() + "'\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QByteArray oldPath = qgetenv("PATH");
    if (onPath)
        qputenv("PATH", pathDir.path().toUtf8() + ":" + oldPath);
    auto restore = qScopeGuard([&] { qputenv("PATH", oldPath); });

    core_->setPortName(5, QStringLiteral("/dev/ttyUSB3"));
    // Windows-1252 bytes and shell characters, as they came over TCP.
    const QByteArray display = "M\xfcnchen \x80; $(touch pwned) & x' \"y";
    core_->readDataString(dataString(kLights, kGauges, "i", "\"" + display + "\""));
    QCOMPARE(core_->monitor(5), QByteArray("M\xfcnchen \x80; $(touch pwned) & x' "));
    core_->startInteriorDisplay();
    QCOMPARE(core_->tavoserCommandLine(), QByteArray("/dev/ttyUSB3 \"zI6M\xfcnchen \x80; $(touch pwned) & x' \""));

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    QFile f(record);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(),
             QDir(dir_->path()).canonicalPath().toUtf8() + "\n[/dev/ttyUSB3]\n[zI6M\xfcnchen \x80; $(touch pwned) & x' ]\n");
    QVERIFY(!QFile::exists(dir_->filePath("pwned")));
}

void TestServerCore::listenerStartStop()
{
    QCOMPARE(core_->statusText(), QStringLiteral("not connect"));
    core_->stopListening();
    QCOMPARE(core_->statusText(), QStringLiteral("not connect"));
    core_->startListening();
    const quint16 port = core_->listeningPort();
    core_->startListening();   // a second "connect" changes nothing
    QCOMPARE(core_->listeningPort(), port);

    QTcpSocket a, b;
    a.connectToHost(QHostAddress::LocalHost, port);
    b.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(a.waitForConnected(5000));
    QVERIFY(b.waitForConnected(5000));
    QTRY_COMPARE_WITH_TIMEOUT(core_->clientCount(), 2, 5000);
    b.write(dataString("B", "v"));
    QTRY_COMPARE_WITH_TIMEOUT(core_->monitor(2), QByteArray("B"), 5000);
    a.write(dataString("A", "u"));
    QTRY_COMPARE_WITH_TIMEOUT(core_->monitor(2), QByteArray("A"), 5000);

    // Stopping closes every client connection with the listener.
    core_->stopListening();
    QCOMPARE(core_->statusText(), QStringLiteral("not connect"));
    QVERIFY(!core_->isListening());
    QTRY_COMPARE_WITH_TIMEOUT(a.state(), QAbstractSocket::UnconnectedState, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(b.state(), QAbstractSocket::UnconnectedState, 5000);
    QVERIFY(boxes_->boxes.isEmpty());
}

void TestServerCore::addressInUse()
{
    QTcpServer other;
    QVERIFY(other.listen(QHostAddress::Any, 0));
    ServerCore core(dir_->path(), other.serverPort());
    try {
        core.startListening();
        QFAIL("listening on a taken port did not fail");
    } catch (const Error &e) {
        QVERIFY2(e.message().starts_with("Windows-Socket-Fehler: "), e.what());
        QVERIFY2(e.message().ends_with(" (10048), auf API 'bind'"), e.what());
    }
    QVERIFY(!core.isListening());
    QCOMPARE(core.statusText(), QStringLiteral("not connect"));
    other.close();
    core.startListening();
    QVERIFY(core.isListening());
}

QTEST_GUILESS_MAIN(TestServerCore)
#include "tst_server_core.moc"
