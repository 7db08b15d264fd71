#include "common/cp1252.h"
#include "common/data_string.h"
#include "common/error.h"
#include "common/message_box.h"

#include <QTest>

using namespace veska;

class TestCommonText : public QObject
{
    Q_OBJECT
private slots:
    void cp1252RoundTrip();
    void cp1252Utf16();
    void composesTheExampleString();
    void allOffLightsAreInitPattern();
    void fullStopRule_data();
    void fullStopRule();
    void guardShowsErrorAndSkipsRest();
};

void TestCommonText::cp1252RoundTrip()
{
    const QString text = QStringLiteral("Kühlung € „x“ Öl");
    const QByteArray bytes = toCp1252(text);
    QCOMPARE(bytes, QByteArray("K\xfchlung \x80 \x84x\x93 \xd6l"));
    QCOMPARE(fromCp1252(bytes), text);
    QCOMPARE(toCp1252(QStringLiteral("Ω")), QByteArray("?"));
}

void TestCommonText::cp1252Utf16()
{
    const char16_t text[] = u"Hauptbahnhof \u00c4 \U0001F68C";
    QCOMPARE(utf16ToCp1252(text), QByteArray("Hauptbahnhof \xc4 ?"));
    QCOMPARE(utf16ToCp1252(nullptr), QByteArray());
}

void TestCommonText::composesTheExampleString()
{
    std::array<QByteArray, kLightChannels> lights;
    lights.fill("0");
    lights[0] = "1";
    lights[5] = "1";
    lights[31] = "2";
    const QByteArray disabled = quoted(kForNowDisabled);
    const QByteArray s = composeDataString(gaugeField({"12", "80", "7", "55", "0", "80", "0"}), lightField(lights),
                                           disabled, disabled, disabled, "ZX");
    QCOMPARE(s.size(), 150);
    QCOMPARE(s, QByteArray("BX;\"u12v80w7x55y0z80t0\";\"A1B0C0D0E0F1G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f2\";"
                           "\"for now disabled\";\"for now disabled\";\"for now disabled\";ZX"));
}

void TestCommonText::allOffLightsAreInitPattern()
{
    std::array<QByteArray, kLightChannels> lights;
    lights.fill("0");
    QCOMPARE(lightField(lights), quoted(kInitPattern));
    QCOMPARE(qstrlen(kInitPattern), 64u);
}

void TestCommonText::fullStopRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Port Not Open" << "Port Not Open.";
    QTest::newRow("digit") << "Fehler 5" << "Fehler 5.";
    QTest::newRow("question mark") << "Wirklich?" << "Wirklich?.";
    QTest::newRow("full stop") << "Fertig." << "Fertig.";
    QTest::newRow("closing paren") << "(Error: 2)" << "(Error: 2)";
    QTest::newRow("empty") << "" << "";
}

void TestCommonText::fullStopRule()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(withFullStop(text), shown);
}

void TestCommonText::guardShowsErrorAndSkipsRest()
{
    RecordingBoxes boxes;
    setProgramTitle(QStringLiteral("QRW - VESKA Test Tool"));
    int steps = 0;
    guarded([&] {
        ++steps;
        throw Error(QStringLiteral("Port Not Open"));
        ++steps;
    });
    QCOMPARE(steps, 1);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].caption, QStringLiteral("QRW - VESKA Test Tool"));
    QCOMPARE(boxes.errors(), QStringList{QStringLiteral("Port Not Open.")});
    showMessage(QStringLiteral("Profil wurde geladen"));
    QCOMPARE(boxes.messages(), QStringList{QStringLiteral("Profil wurde geladen")});
}

QTEST_APPLESS_MAIN(TestCommonText)
#include "tst_common_text.moc"
