/*
 * Runs a built simulator host against the VESKA plugin and checks what the plugin sends over TCP.
 * The test listens locally, builds a throwaway installation for the host to load, and reads every
 * byte until the host exits and the socket closes. The received stream must hold several live
 * strings and end with the teardown string.
 */
#include "common/data_string.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

class TestPluginRoad : public QObject
{
    Q_OBJECT
private slots:
    void defaultInstallationSendsUntilTeardown();
};

void TestPluginRoad::defaultInstallationSendsUntilTeardown()
{
    QTcpServer server;
    // The listen must succeed before the host starts, or its connection attempt would find no
    // listener.
    QVERIFY2(server.listen(QHostAddress::LocalHost, 44044), qPrintable(server.errorString()));

    QTemporaryDir dir;
    const QString plugins = dir.path() + "/Plugins/";
    QVERIFY(QDir().mkpath(plugins + "Hofdaten/Grundorf"));
    // The installation copies only the host, the plugin library and the three plugin files it
    // reads at start.
    QVERIFY(QFile::copy(SIMHOST, dir.path() + "/simhost"));
    QVERIFY(QFile::copy(VESKA_LIBRARY, plugins + "VESKA.so"));
    for (const char *f : {"VESKA.opl", "VESKA.cfg", "Hofdaten/Grundorf/0000000.txt"})
        QVERIFY(QFile::copy(QStringLiteral(DATA_OMSI "/Plugins/") + f, plugins + f));

    QProcess sim;
    sim.setWorkingDirectory(dir.path());
    // The host is asked to quit on its own after 2000 ms, so the teardown is driven by the host's
    // shutdown and not by the test.
    sim.start(dir.path() + "/simhost", {"--quit-after-ms", "2000"});
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 60000);
    QTcpSocket *peer = server.nextPendingConnection();
    QByteArray got;
    // The QTRY macros below spin the event loop, so readyRead is delivered while they wait.
    connect(peer, &QTcpSocket::readyRead, peer, [&] { got += peer->readAll(); });
    QTRY_COMPARE_WITH_TIMEOUT(sim.state(), QProcess::NotRunning, 60000);
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(peer->state(), QAbstractSocket::UnconnectedState, 15000);
    // Picks up any bytes still buffered when the connection closed without a further readyRead.
    got += peer->readAll();

    // Live strings while the demo drive runs, then the teardown string:
    // all lights off and every gauge at the default servo minimum.
    const QByteArray disabled = veska::quoted(veska::kForNowDisabled);
    const QByteArray teardown = veska::composeDataString("\"u10v10w10x10y10z10t10\"", veska::quoted(veska::kInitPattern),
                                                         disabled, disabled, disabled, "ZX");
    // More than two "BX;" markers means live strings were sent, not only the teardown.
    QVERIFY2(got.count("BX;") > 2, got.left(400).constData());
    QVERIFY2(got.endsWith(teardown), got.right(400).constData());
    QVERIFY2(got.startsWith("BX;\"u"), got.left(400).constData());
}

QTEST_GUILESS_MAIN(TestPluginRoad)
#include "tst_plugin_road.moc"
