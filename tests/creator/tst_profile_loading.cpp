#include "common/error.h"
#include "creator/profile_loading.h"
#include "creator_fixture.h"

#include <QTest>

using namespace veska;
using namespace veska::creator;

class TestProfileLoading : public QObject
{
    Q_OBJECT
private slots:
    void listFolderEntries_data();
    void listFolderEntries();
    void missingFolderListsNothing();
    void slotFillLooksUpLines5To36();
    void slotFillOfUnreadableFileChangesNothing();
};

void TestProfileLoading::listFolderEntries_data()
{
    QTest::addColumn<bool>("folders");
    QTest::addColumn<bool>("files");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("files and folders") << true << true
                                       << QStringList{".hidden.opl", "a.opl", "b.OPL", "dir.opl"};
    QTest::newRow("files only") << false << true << QStringList{".hidden.opl", "a.opl", "b.OPL"};
    QTest::newRow("folders only") << true << false << QStringList{"a.opl", "b.OPL", "dir.opl"};
    QTest::newRow("neither") << false << false << QStringList{};
}

void TestProfileLoading::listFolderEntries()
{
    QFETCH(bool, folders);
    QFETCH(bool, files);
    QFETCH(QStringList, entries);
    Installation inst;
    for (const char *name : {"a.opl", "b.OPL", ".hidden.opl", "c.txt", "a.opl.bak"})
        Installation::write(inst.data + QLatin1String(name), "x");
    QDir().mkpath(inst.data + QStringLiteral("dir.opl"));
    QStringList got = ListFolderEntries(inst.data, QStringLiteral("*.opl"), folders, files, false);
    got.sort();
    QCOMPARE(got, entries);

    QString folder = inst.data;
    folder.chop(1);   // the separator is added when missing
    const QStringList withPath = ListFolderEntries(folder, QStringLiteral("a.opl"), folders, files, true);
    if (!entries.isEmpty())
        QCOMPARE(withPath, QStringList{inst.data + QStringLiteral("a.opl")});
}

void TestProfileLoading::missingFolderListsNothing()
{
    Installation inst;
    QVERIFY(ListFolderEntries(inst.data + QStringLiteral("missing/"), QStringLiteral("*.opl"), true, true, false)
                .isEmpty());
}

void TestProfileLoading::slotFillLooksUpLines5To36()
{
    const LampDatabase db(LineFile::fromBytes(bytesView(Installation::lampDatabase(Installation::standardLamps(), 2))));
    QList<QByteArray> lines(37, "lm_unknown");
    lines[5] = "lm_blinker_l";     // slot 1
    lines[30] = "bremse_halte";    // fixed slot 26 takes the name too
    lines[36] = "DOOR_0";          // slot 32
    Installation inst;
    const QString path = inst.data + QStringLiteral("p.opl");
    Installation::write(path, Installation::crlfLines(lines));

    SlotFill german = lampSlotFill(path, db, Language::German);
    QCOMPARE(german.lamps[0], QByteArray("Blinker links"));
    QCOMPARE(german.lamps[1], QByteArray());
    QCOMPARE(german.lamps[25], QByteArray("Haltestellenbremse"));
    QCOMPARE(german.lamps[31], QByteArray("T\xfcr vorne"));
    QCOMPARE(toByteArray(german.file.line(36)), QByteArray("DOOR_0"));
    QCOMPARE(lampSlotFill(path, db, Language::English).lamps[31], QByteArray("Front door"));

    // A short file: the missing lines read empty, and the empty text finds
    // the first blank record, whose German line -1 is the last variable.
    Installation::write(path, Installation::crlfLines({"[dll]", "veska.dll", "", "[varlist]", "55", "lm_blinker_r"}));
    german = lampSlotFill(path, db, Language::German);
    QCOMPARE(german.lamps[0], QByteArray("Blinker rechts"));
    QCOMPARE(german.lamps[1], QByteArray("door_0"));
    QCOMPARE(german.lamps[31], QByteArray("door_0"));
}

void TestProfileLoading::slotFillOfUnreadableFileChangesNothing()
{
    Installation inst;
    const LampDatabase db;
    const QString path = inst.data + QStringLiteral("gone.opl");
    try {
        lampSlotFill(path, db, Language::German);
        QFAIL("a missing profile must fail");
    } catch (const Error &e) {
        QVERIFY(QString::fromStdString(e.message()).startsWith(QStringLiteral("Datei %1 kann nicht geöffnet werden.").arg(path)));
    }
}

QTEST_GUILESS_MAIN(TestProfileLoading)
#include "tst_profile_loading.moc"
