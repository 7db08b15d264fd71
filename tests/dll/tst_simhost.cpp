// simhost's refusals: each ends it with one "simhost: ..." line on standard
// error and exit code 1, before any plugin starts.
#include "tests/dll/wine_host.h"

#include <QTemporaryDir>
#include <QTest>

using namespace veska::test;

class TestSimhost : public QObject
{
    Q_OBJECT
private slots:
    void refuses_data();
    void refuses();
};

void TestSimhost::refuses_data()
{
    QTest::addColumn<QString>("file");       // in Plugins/, replaced or removed
    QTest::addColumn<QByteArray>("content"); // empty: the file is removed
    QTest::addColumn<QByteArray>("error");   // the start of the line

    QTest::newRow("no plugin list") << "VESKA.opl" << QByteArray() << QByteArray("simhost: no plugin list file (*.opl) in ");
    QTest::newRow("no such DLL") << "VESKA.dll" << QByteArray()
                                 << QByteArray("simhost: cannot load veska.dll named by VESKA.opl: no such DLL in ");
    QTest::newRow("a 32-bit DLL") << "VESKA.dll" << QByteArray("32-bit")
                                  << QByteArray("simhost: cannot load VESKA.dll named by VESKA.opl: Windows error 193");
    QTest::newRow("no DLL named") << "VESKA.opl" << QByteArray("[varlist]\r\n0\r\n")
                                  << QByteArray("simhost: VESKA.opl names no DLL under [dll]");
    QTest::newRow("count no number") << "VESKA.opl" << QByteArray("[dll]\r\nveska.dll\r\n[varlist]\r\nzwei\r\n")
                                     << QByteArray("simhost: VESKA.opl: the count after [varlist] is no number");
    QTest::newRow("list cut short") << "VESKA.opl" << QByteArray("[dll]\rveska.dll\r\n[triggers]\n3\nbus_doorfront0\r\n")
                                    << QByteArray("simhost: VESKA.opl: [triggers] announces 3 names, the file ends after 1");
}

void TestSimhost::refuses()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, error);
    QTemporaryDir folder;
    QVERIFY(layOutSimulatorFolder(folder.path(), {QStringLiteral(VESKA_WIN64_SIMHOST)}));
    const QString path = folder.filePath(QStringLiteral("Plugins/") + file);
    QVERIFY(QFile::remove(path));
    if (content == "32-bit") {
        QVERIFY(QFile::copy(QStringLiteral(VESKA_WIN32_DLL), path));
    } else if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    QProcess simhost;
    startUnderWine(simhost, folder.filePath(QStringLiteral("simhost.exe")), {"--quit-after-ms", "0"});
    QVERIFY(simhost.waitForFinished(180000));
    const QByteArray errors = simhost.readAllStandardError().replace("\r\n", "\n");
    QCOMPARE(simhost.exitStatus(), QProcess::NormalExit);
    QCOMPARE(simhost.exitCode(), 1);
    QCOMPARE(simhost.readAllStandardOutput(), QByteArray());
    QVERIFY2(errors.startsWith(error), errors.constData());
    QCOMPARE(errors.count('\n'), 1);
    QVERIFY(errors.endsWith('\n'));
}

QTEST_GUILESS_MAIN(TestSimhost)
#include "tst_simhost.moc"
