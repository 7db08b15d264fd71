#include "common/error.h"
#include "creator/lamp_database.h"
#include "creator_fixture.h"

#include <QTest>

using namespace veska;
using namespace veska::creator;

Q_DECLARE_METATYPE(veska::creator::Language)

namespace {

// Records chosen for the line match's corners: capitals with an umlaut,
// a name used in both languages, a variable shared by two records, an
// empty German name, and variables equal to header lines 0 and 1.
LampDatabase fixture()
{
    return LampDatabase(LineFile::fromBytes(bytesView(Installation::lampDatabase({
        {"Left indicator", "Blinker links", "lm_blinker_l"},
        {"ABS", "ABS", "lm_abs"},
        {"Oil", "\xd6LDRUCK", "lm_oel"},
        {"Door A", "T\xfcr A", "door_x"},
        {"Door B", "T\xfcr B", "door_x"},
        {"Sander", "", "lm_sand"},
        {"Heater", "Heizung", "head0"},
        {"Cooler", "K\xfchler", "head1"},
    }))));
}

constexpr Language De = Language::German;
constexpr Language En = Language::English;

} // namespace

class TestLampDatabase : public QObject
{
    Q_OBJECT
private slots:
    void variableLookup_data();
    void variableLookup();
    void nameLookup_data();
    void nameLookup();
    void lineMatchSkipsOnlyTheLineAfterTheFinalBreak_data();
    void lineMatchSkipsOnlyTheLineAfterTheFinalBreak();
    void listEndsAtFirstEmptyNameOfItsLanguage();
    void listCap();
    void listOfFileWithoutBlankRecords();
    void failedLoadKeepsCopy();
};

void TestLampDatabase::variableLookup_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<Language>("language");
    QTest::addColumn<QByteArray>("variable");
    QTest::newRow("german") << QByteArray("Blinker links") << De << QByteArray("lm_blinker_l");
    QTest::newRow("english") << QByteArray("Left indicator") << En << QByteArray("lm_blinker_l");
    QTest::newRow("small letters") << QByteArray("left INDICATOR") << En << QByteArray("lm_blinker_l");
    QTest::newRow("umlaut case") << QByteArray("\xf6ldruck") << De << QByteArray("lm_oel");
    // The English line of "ABS" matches first: German gets the German name.
    QTest::newRow("same name german") << QByteArray("ABS") << De << QByteArray("ABS");
    QTest::newRow("same name english") << QByteArray("ABS") << En << QByteArray("lm_abs");
    QTest::newRow("no match german") << QByteArray("Frei") << De << QByteArray("head0");
    QTest::newRow("no match english") << QByteArray("free") << En << QByteArray("head1");
    QTest::newRow("blanks count") << QByteArray("Blinker links ") << De << QByteArray("head0");
}

void TestLampDatabase::variableLookup()
{
    QFETCH(QByteArray, name);
    QFETCH(Language, language);
    QFETCH(QByteArray, variable);
    QCOMPARE(fixture().variableOf(name, language), variable);
}

void TestLampDatabase::nameLookup_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<Language>("language");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("german") << QByteArray("lm_blinker_l") << De << QByteArray("Blinker links");
    QTest::newRow("english") << QByteArray("LM_BLINKER_L") << En << QByteArray("Left indicator");
    QTest::newRow("shared variable") << QByteArray("door_x") << De << QByteArray("T\xfcr A");
    QTest::newRow("unknown") << QByteArray("lm_none") << De << QByteArray();
    QTest::newRow("line 0 german") << QByteArray("head0") << De << QByteArray();
    QTest::newRow("line 0 english") << QByteArray("head0") << En << QByteArray();
    QTest::newRow("line 1 german") << QByteArray("head1") << De << QByteArray("head0");
    QTest::newRow("line 1 english") << QByteArray("head1") << En << QByteArray();
}

void TestLampDatabase::nameLookup()
{
    QFETCH(QByteArray, variable);
    QFETCH(Language, language);
    QFETCH(QByteArray, name);
    QCOMPARE(fixture().nameOf(variable, language), name);
}

void TestLampDatabase::lineMatchSkipsOnlyTheLineAfterTheFinalBreak_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("match");
    QTest::newRow("final break") << QByteArray("a\r\nb\r\n") << qsizetype(-1);
    QTest::newRow("empty line inside") << QByteArray("a\r\n\r\nb\r\n") << qsizetype(1);
    QTest::newRow("two breaks at the end") << QByteArray("a\r\n\r\n") << qsizetype(1);
    QTest::newRow("empty copy") << QByteArray() << qsizetype(-1);
}

void TestLampDatabase::lineMatchSkipsOnlyTheLineAfterTheFinalBreak()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, match);
    QCOMPARE(LampDatabase(LineFile::fromBytes(bytesView(bytes))).lineMatch(""), match);
}

void TestLampDatabase::listEndsAtFirstEmptyNameOfItsLanguage()
{
    const LampDatabase db = fixture();
    QCOMPARE(db.listNames(De, 979),
             (QList<QByteArray>{"Blinker links", "ABS", "\xd6LDRUCK", "T\xfcr A", "T\xfcr B"}));
    QCOMPARE(db.listNames(En, 979).size(), 8);
    QCOMPARE(db.listNames(En, 979).back(), QByteArray("Cooler"));
}

void TestLampDatabase::listCap()
{
    QList<QList<QByteArray>> records;
    for (int r = 0; r < 200; ++r)
        records.append({"en" + QByteArray::number(r), "de" + QByteArray::number(r), "v"});
    const LampDatabase db(LineFile::fromBytes(bytesView(Installation::lampDatabase(records, 1))));
    QCOMPARE(db.listNames(De, LampDatabase::kStartCap).size(), 200);
    const QList<QByteArray> afterSwitch = db.listNames(En, LampDatabase::kSwitchCap);
    QCOMPARE(afterSwitch.size(), 179);
    QCOMPARE(afterSwitch.back(), QByteArray("en178"));
}

void TestLampDatabase::listOfFileWithoutBlankRecords()
{
    QList<QList<QByteArray>> records;
    for (int r = 0; r < 10; ++r)
        records.append({"en" + QByteArray::number(r), "de" + QByteArray::number(r), "v"});
    QByteArray bytes = Installation::lampDatabase(records);
    bytes.chop(2);   // ends right after record 9
    const LampDatabase db(LineFile::fromBytes(bytesView(bytes)));
    QCOMPARE(db.listNames(De, 979).size(), 10);
    QCOMPARE(db.listNames(En, 979).size(), 10);
}

void TestLampDatabase::failedLoadKeepsCopy()
{
    QTemporaryDir dir;
    LampDatabase db = fixture();
    const QString path = dir.path() + QStringLiteral("/OPL Content.db");
    try {
        db.load(path);
        QFAIL("a missing file must fail");
    } catch (const Error &e) {
        QCOMPARE(QString::fromStdString(e.message()), QStringLiteral("Datei %1 kann nicht geöffnet werden. Das System kann die angegebene "
                                             "Datei nicht finden")
                                  .arg(path));
    }
    QCOMPARE(db.variableOf("Blinker links", De), QByteArray("lm_blinker_l"));
}

QTEST_GUILESS_MAIN(TestLampDatabase)
#include "tst_lamp_database.moc"
