#include "common/error.h"
#include "creator/profile_file.h"
#include "creator_fixture.h"

#include <QTest>

using namespace veska;
using namespace veska::creator;

namespace {

LampDatabase standardDatabase()
{
    return LampDatabase(LineFile::fromBytes(bytesView(Installation::lampDatabase(Installation::standardLamps(), 2))));
}

SlotTexts allSlots(const QByteArray &text)
{
    SlotTexts s;
    s.fill(text);
    return s;
}

// The expected file: the given lines, CR LF after each, padded with empty
// lines to 150.
QByteArray profileBytes(const char *text)
{
    QList<QByteArray> lines = QByteArray(text).split('\n');
    while (lines.size() < 150)
        lines << QByteArray();
    return Installation::crlfLines(lines);
}

// Lamp lines 5 to 36 of the template for a German fill of the slots below.
const char *const kGermanProfile = R"([dll]
veska.dll

[varlist]
55
lm_blinker_l
lm_blinker_r
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
bremse_halte
head0
door_0
door_2
door_4
lm_blinker_l
cockpit_light_tuerkontrolle
IBIS_LinieKurs
IBIS_Route
IBIS_busstop
Cabinair_temp
cockpit_uhr_min
to_late_min
ticketprinter_ticket_selection
ticketprinter_ticket_preselection
waskostetdasticket
GetTicketValue
bremse_p_Tank01
bremse_p_Tank02
engine_temperature
cockpit_oeldruck
tank_percent
Velocity
engine_temperature
engine_n
elec_busbar_main
engine_kuehlwasser_freq
IBIS_busstop_entwerter_ist
IBIS_TerminusCode
IBIS_RouteIndex

[stringvarlist]
6
IBIS_busstop_name
IBIS_Delay_min
IBIS_Delay_sec
IBIS_Delay_state
ticketprinter_display
IBIS_Complex_Line

[systemvarlist]
1
IBIS_terminus_name

[triggers]
1
bus_doorfront0
IBIS_busstop)";

} // namespace

class TestProfileFile : public QObject
{
    Q_OBJECT
private slots:
    void germanTemplateByteForByte();
    void englishLooksUpEnglishNames();
    void olderLayoutLeavesNoMarkOnLaterFills();
    void profilePathStaysInDataFolder_data();
    void profilePathStaysInDataFolder();
    void saveReplacesExistingFile();
};

void TestProfileFile::germanTemplateByteForByte()
{
    SlotTexts s = allSlots("Frei");
    s[0] = "Blinker links";
    s[1] = "blinker RECHTS";
    s[25] = "Blinker links";       // fixed slot: written as bremse_halte
    s[30] = "Blinker links";
    s[31] = "Fix";
    ProfileBuffer buffer;
    buffer.fillTemplate(s, standardDatabase(), Language::German);
    const QByteArray bytes = buffer.toBytes();
    QCOMPARE(bytes, profileBytes(kGermanProfile));
    QVERIFY(bytes.endsWith("\r\n\r\n"));
}

void TestProfileFile::englishLooksUpEnglishNames()
{
    SlotTexts s = allSlots("free");
    s[0] = "Front door";
    s[1] = "Blinker links";         // a German name in English: two lines on, the next record
    s[2] = "head12";                // header line: two lines on, the first record
    s[27] = "Front door";
    ProfileBuffer buffer;
    buffer.fillTemplate(s, standardDatabase(), Language::English);
    QCOMPARE(buffer.line(5), QByteArray("door_0"));
    QCOMPARE(buffer.line(6), QByteArray("Right indicator"));
    QCOMPARE(buffer.line(7), QByteArray("Left indicator"));
    QCOMPARE(buffer.line(8), QByteArray("head1"));
    QCOMPARE(buffer.line(32), QByteArray("door_0"));
    QCOMPARE(buffer.line(36), QByteArray("cockpit_light_tuerkontrolle"));
}

void TestProfileFile::olderLayoutLeavesNoMarkOnLaterFills()
{
    ProfileBuffer buffer;
    SlotTexts s = allSlots("Frei");
    s[25] = "Haltestellenbremse";   // the older layout looks the fixed slots up too
    buffer.fillOlderLayout(s, standardDatabase());
    QCOMPARE(buffer.line(4), QByteArray("54"));
    QCOMPARE(buffer.line(30), QByteArray("bremse_halte"));
    QCOMPARE(buffer.line(32), QByteArray("head0"));
    QCOMPARE(buffer.line(57), QByteArray("Driver_Seat_VertTransl"));
    QCOMPARE(buffer.line(60), QByteArray("[stringvarlist]"));
    QCOMPARE(buffer.line(61), QByteArray("5"));
    QCOMPARE(buffer.line(75), QByteArray("IBIS_busstop"));

    s = allSlots("Frei");
    s[0] = "Blinker links";
    s[1] = "Blinker rechts";
    s[30] = "Blinker links";
    buffer.fillTemplate(s, standardDatabase(), Language::German);
    QCOMPARE(buffer.toBytes(), profileBytes(kGermanProfile));
}

void TestProfileFile::profilePathStaysInDataFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");   // empty: refused
    QTest::newRow("plain") << QStringLiteral("Citaro") << QStringLiteral("/d/Tesselo Files/Citaro.opl");
    QTest::newRow("empty") << QString() << QStringLiteral("/d/Tesselo Files/.opl");
    QTest::newRow("backslash subfolder") << QStringLiteral("sub\\x") << QStringLiteral("/d/Tesselo Files/sub/x.opl");
    QTest::newRow("dots in a name") << QStringLiteral("..") << QStringLiteral("/d/Tesselo Files/...opl");
    QTest::newRow("up and back in") << QStringLiteral("a/../b") << QStringLiteral("/d/Tesselo Files/a/../b.opl");
    QTest::newRow("up") << QStringLiteral("../x") << QString();
    QTest::newRow("up with backslashes") << QStringLiteral("..\\..\\VESKA") << QString();
    QTest::newRow("up from a subfolder") << QStringLiteral("a/../../x") << QString();
}

void TestProfileFile::profilePathStaysInDataFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    const QString data = QStringLiteral("/d/Tesselo Files/");
    if (!path.isEmpty()) {
        QCOMPARE(profilePath(data, name), path);
        return;
    }
    try {
        profilePath(data, name);
        QFAIL("a name leading out of the data folder must be refused");
    } catch (const Error &e) {
        QVERIFY2(QString::fromStdString(e.message()).contains(QStringLiteral("kann nicht erstellt werden. Zugriff verweigert")),
                 e.what());
    }
}

void TestProfileFile::saveReplacesExistingFile()
{
    Installation inst;
    const QString path = inst.data + QStringLiteral("p.opl");
    Installation::write(path, QByteArray(4000, 'x'));
    ProfileBuffer buffer;
    buffer.fillTemplate(allSlots("Frei"), standardDatabase(), Language::German);
    buffer.save(path);
    QCOMPARE(Installation::read(path), buffer.toBytes());
    QCOMPARE(buffer.toBytes().count("\r\n"), 150);
}

QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profile_file.moc"
