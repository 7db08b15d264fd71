// The real program started from a copy of the default installation folder:
// it loads the shipped settings file and listens on 44044 while its splash
// window is up.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

class TestServerProgram : public QObject
{
    Q_OBJECT
private slots:
    void startsAndListens();
};

void TestServerProgram::startsAndListens()
{
    QTemporaryDir dir;
    const QString program = dir.filePath("VESKA Server");
    QVERIFY(QFile::copy(QStringLiteral(VESKA_SERVER_BINARY), program));
    QVERIFY(QFile::copy(QStringLiteral(VESKA_SOURCE_DIR "/data/VESKA Server/VESKA Server.cfg"),
                        dir.filePath("VESKA Server.cfg")));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess server;
    server.setWorkingDirectory(dir.path());
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(program, {});
    QVERIFY(server.waitForStarted(10000));
    auto stop = qScopeGuard([&] {
        server.kill();
        server.waitForFinished(10000);
    });

    QTcpSocket client;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            client.abort();
            client.connectToHost(QHostAddress::LocalHost, 44044);
            return client.waitForConnected(500);
        }(),
        20000);
    client.write("BX;\"u1\";\"A1\";i;p;\"d\";ZX");
    QVERIFY(client.waitForBytesWritten(5000));
    // Nothing comes back, and the program goes on.
    QVERIFY(!client.waitForReadyRead(500));
    QCOMPARE(server.state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestServerProgram)
#include "tst_server_program.moc"
