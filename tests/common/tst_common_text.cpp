#include "common/cp1252.h"
#include "common/data_string.h"
#include "common/error.h"
#include "common/platform_errors.h"
#include "tests/support/std_text_debug.h"

#include <QTest>
#include <stdexcept>

using namespace veska;

class TestCommonText : public QObject
{
    Q_OBJECT
private slots:
    void cp1252FromUtf16_data();
    void cp1252FromUtf16();
    void cp1252ToOthers();
    void utf8ToOthers_data();
    void utf8ToOthers();
    void zeroTerminatedUtf16();
    void composesTheExampleString();
    void composeIntoBufferStartsOver();
    void allOffLightsAreInitPattern();
    void fullStopRule_data();
    void fullStopRule();
    void guardShowsErrorAndSkipsRest();
    void messagesWithCodes();
};

void TestCommonText::cp1252FromUtf16_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("umlauts, euro, quotes") << QStringLiteral("Kühlung € „x“ Öl") << QByteArray("K\xfchlung \x80 \x84x\x93 \xd6l");
    QTest::newRow("outside the code page") << QStringLiteral("Ω") << QByteArray("?");
    QTest::newRow("surrogate pair is one character") << QStringLiteral("a\U0001F68Cb") << QByteArray("a?b");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("x") << QByteArray("?x");
    QTest::newRow("undefined bytes keep their code point") << QString(QChar(0x81)) + QChar(0x9D) << QByteArray("\x81\x9d");
    QTest::newRow("C1 control without a byte") << QString(QChar(0x85)) << QByteArray("?");
    QTest::newRow("NUL is a character") << QString(QChar(0)) + QStringLiteral("a") << QByteArray("\0a", 2);
}

void TestCommonText::cp1252FromUtf16()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const std::u16string utf16 = text.toStdU16String();
    QCOMPARE(QByteArray::fromStdString(utf16ToCp1252(std::u16string_view(utf16))), bytes);
    QCOMPARE(QByteArray::fromStdString(utf8ToCp1252(text.toStdString())), bytes);
}

void TestCommonText::cp1252ToOthers()
{
    // Every byte has its character, and back.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const std::u16string utf16 = cp1252ToUtf16(all);
    QCOMPARE(utf16.size(), std::size_t(256));
    QCOMPARE(utf16[0x80], u'\u20AC');
    QCOMPARE(utf16[0x9F], u'\u0178');
    QCOMPARE(utf16[0xFC], u'\u00FC');
    QCOMPARE(utf16ToCp1252(std::u16string_view(utf16)), all);
    const std::string utf8 = cp1252ToUtf8(all);
    QCOMPARE(utf8ToUtf16(utf8), utf16);
    QCOMPARE(utf16ToUtf8(utf16), utf8);
    QCOMPARE(utf8ToCp1252(utf8), all);
    QCOMPARE(cp1252ToUtf8("T\xfcr \x80"), std::string("Tür €"));
}

void TestCommonText::utf8ToOthers_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("cp1252");
    QTest::addColumn<QString>("utf16");
    QTest::newRow("plain") << QByteArray("M\xc3\xbcnchen") << QByteArray("M\xfcnchen") << QStringLiteral("München");
    QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x9a\x8c!") << QByteArray("?!") << QStringLiteral("\U0001F68C!");
    QTest::newRow("lone continuation byte") << QByteArray("a\x80z") << QByteArray("a?z") << QStringLiteral("a\uFFFDz");
    QTest::newRow("cut sequence at the end") << QByteArray("a\xc3") << QByteArray("a?") << QStringLiteral("a\uFFFD");
    QTest::newRow("overlong form") << QByteArray("\xc0\xaf") << QByteArray("??") << QStringLiteral("\uFFFD\uFFFD");
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << QByteArray("???")
                                       << QStringLiteral("\uFFFD\uFFFD\uFFFD");
    QTest::newRow("Windows-1252 byte in UTF-8 text") << QByteArray("K\xfchl") << QByteArray("K?hl")
                                                     << QStringLiteral("K\uFFFDhl");
}

void TestCommonText::utf8ToOthers()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, cp1252);
    QFETCH(QString, utf16);
    const std::string_view in(utf8.constData(), std::size_t(utf8.size()));
    QCOMPARE(QByteArray::fromStdString(utf8ToCp1252(in)), cp1252);
    QCOMPARE(QString::fromStdU16String(utf8ToUtf16(in)), utf16);
}

void TestCommonText::zeroTerminatedUtf16()
{
    const char16_t text[] = u"Hauptbahnhof \u00c4 \U0001F68C";
    QCOMPARE(utf16ToCp1252(text), std::string("Hauptbahnhof \xc4 ?"));
    QCOMPARE(utf16ToCp1252(static_cast<const char16_t *>(nullptr)), std::string());

    std::string out = "old text that is longer";
    const std::size_t capacity = out.capacity();
    utf16ToCp1252(u"Tür", out);
    QCOMPARE(out, std::string("T\xfcr"));
    QCOMPARE(out.capacity(), capacity);
    utf16ToCp1252(nullptr, out);
    QCOMPARE(out, std::string());
}

void TestCommonText::composesTheExampleString()
{
    std::array<std::string_view, kLightChannels> lights;
    lights.fill("0");
    lights[0] = "1";
    lights[5] = "1";
    lights[31] = "2";
    const std::string disabled = quoted(kForNowDisabled);
    QCOMPARE(disabled, std::string(kQuotedForNowDisabled));
    const std::string s = composeDataString(gaugeField({"12", "80", "7", "55", "0", "80", "0"}), lightField(lights),
                                            disabled, disabled, disabled, "ZX");
    QCOMPARE(s.size(), std::size_t(150));
    QCOMPARE(s, std::string("BX;\"u12v80w7x55y0z80t0\";\"A1B0C0D0E0F1G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f2\";"
                            "\"for now disabled\";\"for now disabled\";\"for now disabled\";ZX"));
}

void TestCommonText::composeIntoBufferStartsOver()
{
    std::string out;
    out.reserve(256);
    out = "left over";
    const char *buffer = out.data();
    std::string gauge = "\"";
    appendGaugeField(gauge, {"", "1", "", "", "", "", "9"});
    QCOMPARE(gauge, std::string("\"\"uv1wxyzt9\""));
    composeDataString(out, "\"uv1\"", "\"A1\"", "i", "p", "\"d\"", "");
    QCOMPARE(out, std::string("BX;\"uv1\";\"A1\";i;p;\"d\";"));
    QCOMPARE(static_cast<const char *>(out.data()), buffer);
}

void TestCommonText::allOffLightsAreInitPattern()
{
    std::array<std::string_view, kLightChannels> lights;
    lights.fill("0");
    QCOMPARE(lightField(lights), quoted(kInitPattern));
    QCOMPARE(kInitPattern.size(), std::size_t(64));
    QCOMPARE(lightLetter(25), 'Z');
    QCOMPARE(lightLetter(26), 'a');
}

void TestCommonText::fullStopRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Port Not Open" << "Port Not Open.";
    QTest::newRow("digit") << "Fehler 5" << "Fehler 5.";
    QTest::newRow("question mark") << "Wirklich?" << "Wirklich?.";
    QTest::newRow("umlaut") << "Tür" << "Tür.";
    QTest::newRow("full stop") << "Fertig." << "Fertig.";
    QTest::newRow("closing paren") << "(Error: 2)" << "(Error: 2)";
    QTest::newRow("empty") << "" << "";
}

void TestCommonText::fullStopRule()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(withFullStop(text.toStdString())), shown);
}

void TestCommonText::guardShowsErrorAndSkipsRest()
{
    std::vector<std::string> shown;
    const auto show = [&shown](const std::string &text) { shown.push_back(text); };
    int steps = 0;
    guarded(
        [&] {
            ++steps;
            throw Error("Port Not Open");
            ++steps;
        },
        show);
    guarded([] { throw std::runtime_error("Speicher"); }, show);
    guarded([&] { ++steps; }, show);
    QCOMPARE(steps, 2);
    QCOMPARE(shown, (std::vector<std::string>{"Port Not Open", "Speicher"}));
}

void TestCommonText::messagesWithCodes()
{
    QCOMPARE(QString::fromStdString(notAnIntegerText("K\xfchler ")), QStringLiteral("'Kühler ' ist kein gültiger Integerwert"));
    QCOMPARE(socketApiErrorText(10048, "bind").substr(0, 23), std::string("Windows-Socket-Fehler: "));
    QVERIFY(socketApiErrorText(10048, "bind").ends_with(" (10048), auf API 'bind'"));
    QCOMPARE(systemErrorText(3), std::string("Systemfehler.  Code: 3.\nDas System kann den angegebenen Pfad nicht finden"));
    QCOMPARE(listIndexText(-1), std::string("Listenindex überschreitet das Maximum (-1)"));
}

QTEST_APPLESS_MAIN(TestCommonText)
#include "tst_common_text.moc"
