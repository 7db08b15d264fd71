/*
 * Runs the simhost program inside a throwaway simulator folder and checks what it prints and how
 * it exits. SimulatorFolder makes the temporary folder with a copy of simhost and an empty Plugins
 * folder, and installPlugin adds the library as VESKA.so, its .opl list and one data file. Each
 * test starts simhost there through QProcess. One run quits by itself after 1500 ms and one is
 * ended by terminate; both must exit with code 0 and report the finalize. The data-driven failures
 * write a broken list or library and expect exit code 1 with one simhost line on standard error.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A simulator folder with simhost in it and a Plugins folder.
struct SimulatorFolder
{
    QTemporaryDir dir;
    // Members are initialised in declaration order, so dir exists before this path is built from
    // it.
    QString plugins = dir.path() + "/Plugins/";

    SimulatorFolder()
    {
        QDir().mkpath(plugins);
        QFile::copy(SIMHOST, dir.path() + "/simhost");
    }
    void copy(const QString &from, const QString &relative) { QFile::copy(from, plugins + relative); }
    // Creates the subfolders a relative path needs, such as Hofdaten/Grundorf for the data file,
    // before writing.
    void write(const QString &relative, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(plugins + relative).absolutePath());
        QFile f(plugins + relative);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    void installPlugin()
    {
        copy(VESKA_LIBRARY, "VESKA.so");
        copy(DATA_OMSI "/Plugins/VESKA.opl", "VESKA.opl");
        write("Hofdaten/Grundorf/0000000.txt", "Grundorf Betriebshof\r\n");
    }
    void start(QProcess &p, const QStringList &args)
    {
        p.setWorkingDirectory(dir.path());
        p.start(dir.path() + "/simhost", args);
    }
};

} // namespace

class TestSimhost : public QObject
{
    Q_OBJECT
private slots:
    void loadsThePluginTheListNames();
    void finalizesOnTerminate();
    void failures_data();
    void failures();
};

void TestSimhost::loadsThePluginTheListNames()
{
    SimulatorFolder sim;
    sim.installPlugin();
    QProcess p;
    // Quits by itself after 1500 ms, which leaves time for frames to run before the finalize.
    sim.start(p, {"--quit-after-ms", "1500"});
    QVERIFY(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    // "veska.dll" in the list is found as VESKA.so.
    QVERIFY2(out.contains("simhost: loaded VESKA.so for veska.dll from VESKA.opl (55 variables, 6 string variables, "
                          "1 system variables, 1 triggers)\n"),
             qPrintable(out));
    const auto m = QRegularExpression("simhost: finalized VESKA.so after (\\d+) frames\n").match(out);
    QVERIFY2(m.hasMatch(), qPrintable(out));
    // At least one frame ran between the load and the finalize.
    QVERIFY(m.captured(1).toInt() > 0);
}

void TestSimhost::finalizesOnTerminate()
{
    SimulatorFolder sim;
    sim.installPlugin();
    QProcess p;
    sim.start(p, {});
    QByteArray out;
    // readAllStandardOutput consumes what it returns, so the output is gathered across retries
    // until the load line shows.
    QTRY_VERIFY_WITH_TIMEOUT((out += p.readAllStandardOutput()).contains("simhost: loaded"), 60000);
    // On Unix terminate sends SIGTERM; simhost must still finalize and exit normally with code 0.
    p.terminate();
    QVERIFY(p.waitForFinished(60000));
    out += p.readAllStandardOutput();
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(out.contains("simhost: finalized VESKA.so after "), out.constData());
}

void TestSimhost::failures_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QByteArray>("library");   // what stands in Plugins/VESKA.so
    QTest::addColumn<QString>("line");
    // With no list bytes no .opl file is written, so simhost finds none in the Plugins folder.
    QTest::newRow("no plugin list file") << QByteArray() << QByteArray() << "simhost: no plugin list file (*.opl) in ";
    QTest::newRow("library missing") << QByteArray("[dll]\r\nandere.dll\r\n") << QByteArray()
                                     << "simhost: cannot load andere.dll named by Test.opl: no such library";
    // Veska.DLL is matched to VESKA.so despite its case, but these bytes are no loadable library.
    QTest::newRow("library not loadable") << QByteArray("[dll]\r\nVeska.DLL\r\n") << QByteArray("kein Programm")
                                          << "simhost: cannot load ";
    QTest::newRow("count is no number") << QByteArray("[dll]\r\nveska.dll\r\n\r\n[varlist]\r\nviele\r\n")
                                        << QByteArray() << "the count after [varlist] is no number";
}

void TestSimhost::failures()
{
    QFETCH(QByteArray, list);
    QFETCH(QByteArray, library);
    QFETCH(QString, line);
    SimulatorFolder sim;
    // Empty bytes leave the file out entirely instead of writing an empty one.
    if (!list.isEmpty())
        sim.write("Test.opl", list);
    if (!library.isEmpty())
        sim.write("VESKA.so", library);
    QProcess p;
    sim.start(p, {"--quit-after-ms", "0"});
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(err.contains(line), qPrintable(err));
    // The failure is reported once, and simhost prints no other line with its prefix.
    QCOMPARE(err.count("simhost: "), 1);
}

QTEST_GUILESS_MAIN(TestSimhost)
#include "tst_simhost.moc"
