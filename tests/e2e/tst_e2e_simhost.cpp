// The whole road: simhost under Wine drives the plugin's 64-bit twin in a
// copy of the default installation, the plugin sends to the real VESKA
// Server, and the server writes the lamps and gauges to a board behind a
// pseudo-terminal on its row 6 ("indicator lights and gauges").
#include "common/data_string.h"
#include "tests/dll/wine_host.h"
#include "tests/support/pty.h"
#include "tests/support/server_on_display.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace veska;

namespace {

constexpr int kLongWait = 20000;
constexpr int kDriveMs = 6000;

// The plugin's teardown string as row 6 forwards it: all lights off, every
// gauge at data/OMSI's servo minimum.
const QByteArray kTeardown = QByteArray(kInitPattern.data(), qsizetype(kInitPattern.size())) + "u10v10w10x10y10z10t10";

bool boardGot(test::Pty &board, QByteArray &got, const QByteArray &wanted)
{
    got += board.readAvailable();
    return got.contains(wanted);
}

// One data string as row 6 writes it: the 32 lamp values, then the gauges.
struct Record
{
    QList<int> lamps;    // channels 0..31
    QList<int> gauges;   // u, v, w, x, y, z, t
};

QList<Record> records(const QByteArray &board)
{
    QString pattern = QStringLiteral("A(\\d+)");
    for (int k = 1; k < 32; ++k)
        pattern += QChar(lightLetter(k)) + QStringLiteral("(\\d+)");
    for (char g : kGaugeLetters)
        pattern += QChar(g) + QStringLiteral("(\\d+)");
    const QRegularExpression record(pattern);
    QList<Record> all;
    for (auto it = record.globalMatch(QString::fromLatin1(board)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        Record r;
        for (int i = 1; i <= 32; ++i)
            r.lamps << m.captured(i).toInt();
        for (int i = 33; i <= 39; ++i)
            r.gauges << m.captured(i).toInt();
        all << r;
    }
    return all;
}

} // namespace

class SimhostEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void boardFollowsTheDemoDrive();

private:
    test::Pty board_;
    test::ServerOnDisplay server_;
    QByteArray got_;
};

void SimhostEndToEnd::initTestCase()
{
    const QString failure = server_.start(QStringLiteral(VESKA_SERVER_BINARY), board_, got_);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void SimhostEndToEnd::cleanupTestCase()
{
    server_.stop();
}

void SimhostEndToEnd::boardFollowsTheDemoDrive()
{
    QTemporaryDir simulator;
    QVERIFY(test::layOutSimulatorFolder(simulator.path(), {QStringLiteral(VESKA_WIN64_SIMHOST)}));

    // simhost on Wine's own display, not the server's.
    QProcess simhost;
    simhost.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    got_.clear();
    test::startUnderWine(simhost, simulator.filePath(QStringLiteral("simhost.exe")),
                         {"--quit-after-ms", QString::number(kDriveMs)});
    const bool ended = QTest::qWaitFor(
        [&] {
            got_ += board_.readAvailable();
            return simhost.state() == QProcess::NotRunning;
        },
        180000);
    if (!ended)
        test::stop(simhost);
    QVERIFY(ended);
    // A Windows program's text output ends its lines with CR LF.
    const QByteArray out = simhost.readAllStandardOutput().replace("\r\n", "\n");
    QCOMPARE(simhost.exitStatus(), QProcess::NormalExit);
    QCOMPARE(simhost.exitCode(), 0);
    QVERIFY2(out.startsWith("simhost: loaded VESKA.dll for veska.dll from VESKA.opl (55 variables, 6 string "
                            "variables, 1 system variables, 1 triggers)\n"),
             out.constData());
    QVERIFY2(QRegularExpression("\nsimhost: finalized VESKA.dll after \\d+ frames\n$").match(QString::fromLatin1(out)).hasMatch(),
             out.constData());

    // The teardown string is the last that reaches the board.
    QTRY_VERIFY2_WITH_TIMEOUT(boardGot(board_, got_, kTeardown), qPrintable(QString::fromLatin1(got_.right(300))),
                              kLongWait);
    QVERIFY2(got_.endsWith(kTeardown), got_.right(300).constData());

    // The drive starts at a stop (doors open, brake on, oil pressure 1.5)
    // and then moves (doors shut, oil pressure 4, some speed).
    const QList<Record> all = records(got_);
    QVERIFY2(all.size() > 10, got_.left(400).constData());
    bool sawStop = false;
    bool sawDriving = false;
    int mixed = 0;
    for (const Record &r : all.first(all.size() - 1)) {
        for (int g : r.gauges)
            QVERIFY2(g >= 10 && g <= 170, "a gauge beyond its servo range");
        const bool doors = r.lamps[25] == 1 && r.lamps[27] == 1 && r.lamps[28] == 1 && r.lamps[29] == 1;
        const bool shut = r.lamps[25] == 0 && r.lamps[27] == 0 && r.lamps[28] == 0 && r.lamps[29] == 0;
        // Channel 31: the collective light of brake, doors and door lamp.
        if (!(doors && r.lamps[31] == 5) && !(shut && r.lamps[31] == 0)) {
            // A run may catch the one frame where the drive leaves the stop
            // half delivered; only that.
            ++mixed;
            continue;
        }
        sawStop = sawStop || (doors && r.gauges[2] == 58 && r.gauges[4] == 10);
        sawDriving = sawDriving || (shut && r.gauges[2] == 138 && r.gauges[4] > 10);
    }
    QVERIFY2(mixed <= 2, got_.left(2000).constData());
    QVERIFY(sawStop);
    QVERIFY(sawDriving);
}

QTEST_MAIN(SimhostEndToEnd)
#include "tst_e2e_simhost.moc"
