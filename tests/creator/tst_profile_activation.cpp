#include "common/error.h"
#include "common/line_file.h"
#include "creator/folders.h"
#include "creator/profile_activation.h"
#include "creator_fixture.h"

#include <QTest>

using namespace veska;
using namespace veska::creator;

namespace {

SlotTexts namedSlots()
{
    SlotTexts s;
    for (int k = 0; k < kLampSlots; ++k)
        s[k] = "lamp" + QByteArray::number(k + 1);
    s[3] = "T\xfcr";
    s[4] = QByteArray();
    return s;
}

} // namespace

class TestProfileActivation : public QObject
{
    Q_OBJECT
private slots:
    void folders_data();
    void folders();
    void copyReplacesPluginList();
    void copyFailures_data();
    void copyFailures();
    void designationsGoToLines18To49();
    void shortSettingsFileGetsNoLines();
    void missingSettingsFileIsNotCreated();
};

void TestProfileActivation::folders_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("plugins");
    QTest::newRow("installation") << QStringLiteral("C:/Sim/Plugins/Tool/Bin/")
                                  << QStringLiteral("C:/Sim/Plugins/Tool/Bin/Tesselo Files/")
                                  << QStringLiteral("C:/Sim/Plugins/");
    QTest::newRow("below a drive root") << QStringLiteral("C:/Tool/") << QStringLiteral("C:/Tool/Tesselo Files/")
                                        << QStringLiteral("C:");
    QTest::newRow("drive root") << QStringLiteral("C:/") << QStringLiteral("C:/Tesselo Files/")
                                << QStringLiteral("C:");
    QTest::newRow("without final separator") << QStringLiteral("/opt/OMSI/Plugins/VESKA/Tesselo")
                                             << QStringLiteral("/opt/OMSI/Plugins/VESKA/Tesselo/Tesselo Files/")
                                             << QStringLiteral("/opt/OMSI/Plugins/");
}

void TestProfileActivation::folders()
{
    QFETCH(QString, program);
    QFETCH(QString, data);
    QFETCH(QString, plugins);
    const Folders f = Folders::fromProgramFolder(program);
    QCOMPARE(f.data, data);
    QCOMPARE(f.plugins, plugins);
}

void TestProfileActivation::copyReplacesPluginList()
{
    Installation inst;
    const QString profile = inst.data + QStringLiteral("p.opl");
    const QByteArray bytes("[dll]\r\nveska.dll\r\n\r\n\xe4\x00z", 23);
    Installation::write(profile, bytes);
    pluginListCopy(profile, inst.plugins);   // created when missing
    QCOMPARE(Installation::read(inst.plugins + QStringLiteral("VESKA.opl")), bytes);
    Installation::write(inst.plugins + QStringLiteral("VESKA.opl"), QByteArray(5000, 'o'));
    pluginListCopy(profile, inst.plugins);   // replaced without a question
    QCOMPARE(Installation::read(inst.plugins + QStringLiteral("VESKA.opl")), bytes);
}

void TestProfileActivation::copyFailures_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("plugins");
    QTest::addColumn<QString>("message");
    QTest::newRow("no profile file") << QStringLiteral("Verarbeitung wurde abgebrochen") << QString()
                                     << QStringLiteral("Systemfehler.  Code: 2.\nDas System kann die angegebene "
                                                       "Datei nicht finden");
    QTest::newRow("no plugins folder") << QStringLiteral("p.opl") << QStringLiteral("missing/")
                                       << QStringLiteral("Systemfehler.  Code: 3.\nDas System kann den angegebenen "
                                                         "Pfad nicht finden");
    QTest::newRow("a folder") << QStringLiteral("dir.opl") << QString()
                              << QStringLiteral("Systemfehler.  Code: 5.\nZugriff verweigert");
}

void TestProfileActivation::copyFailures()
{
    QFETCH(QString, source);
    QFETCH(QString, plugins);
    QFETCH(QString, message);
    Installation inst;
    Installation::write(inst.data + QStringLiteral("p.opl"), "new");
    QDir().mkpath(inst.data + QStringLiteral("dir.opl"));
    Installation::write(inst.plugins + QStringLiteral("VESKA.opl"), "old");
    try {
        pluginListCopy(inst.data + source, inst.plugins + plugins);
        QFAIL("the copy must fail");
    } catch (const Error &e) {
        QCOMPARE(QString::fromStdString(e.message()), message);
    }
    QCOMPARE(Installation::read(inst.plugins + QStringLiteral("VESKA.opl")), QByteArray("old"));
}

void TestProfileActivation::designationsGoToLines18To49()
{
    Installation inst;
    const QString cfg = inst.plugins + QStringLiteral("VESKA.cfg");
    Installation::write(cfg, Installation::pluginSettings(178));
    designationWrite(inst.plugins, namedSlots());
    const LineFile after = LineFile::fromBytes(bytesView(Installation::read(cfg)));
    QCOMPARE(after.count(), std::size_t(179));   // 178 lines and the empty one after the final break
    QCOMPARE(toByteArray(after.line(17)), QByteArray("cfg17"));
    QCOMPARE(toByteArray(after.line(18)), QByteArray("lamp1"));
    QCOMPARE(toByteArray(after.line(21)), QByteArray("T\xfcr"));
    QCOMPARE(toByteArray(after.line(22)), QByteArray());
    QCOMPARE(toByteArray(after.line(43)), QByteArray("lamp26"));
    QCOMPARE(toByteArray(after.line(49)), QByteArray("lamp32"));
    QCOMPARE(toByteArray(after.line(50)), QByteArray("cfg50"));
    QCOMPARE(toByteArray(after.line(177)), QByteArray("cfg177"));
    QVERIFY(Installation::read(cfg).endsWith("cfg177\r\n"));
}

void TestProfileActivation::shortSettingsFileGetsNoLines()
{
    Installation inst;
    const QString cfg = inst.plugins + QStringLiteral("VESKA.cfg");
    QByteArray bytes = Installation::pluginSettings(30);
    bytes.chop(2);   // no final line break: lines 0 to 29
    Installation::write(cfg, bytes);
    designationWrite(inst.plugins, namedSlots());
    const QByteArray after = Installation::read(cfg);
    QCOMPARE(LineFile::fromBytes(bytesView(after)).count(), std::size_t(30));
    QVERIFY(after.endsWith("cfg17\r\nlamp1\r\nlamp2\r\nlamp3\r\nT\xfcr\r\n\r\nlamp6\r\nlamp7\r\nlamp8\r\nlamp9\r\n"
                           "lamp10\r\nlamp11\r\nlamp12"));
}

void TestProfileActivation::missingSettingsFileIsNotCreated()
{
    Installation inst;
    try {
        designationWrite(inst.plugins, namedSlots());
        QFAIL("a missing settings file must fail");
    } catch (const Error &e) {
        QVERIFY(QString::fromStdString(e.message()).startsWith(QStringLiteral("Datei %1VESKA.cfg kann nicht geöffnet werden.").arg(inst.plugins)));
    }
    QVERIFY(!QFile::exists(inst.plugins + QStringLiteral("VESKA.cfg")));
}

QTEST_GUILESS_MAIN(TestProfileActivation)
#include "tst_profile_activation.moc"
