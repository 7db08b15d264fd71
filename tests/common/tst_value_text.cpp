#include "common/error.h"
#include "common/value_text.h"

#include <QTest>

using namespace veska;

class TestValueText : public QObject
{
    Q_OBJECT
private slots:
    void valueText_data();
    void valueText();
    void separatorFollowsLocale();
    void wholeNumber_data();
    void wholeNumber();
    void failingConversionNamesTheText();
};

void TestValueText::valueText_data()
{
    QTest::addColumn<float>("v");
    QTest::addColumn<int>("p");
    QTest::addColumn<int>("d");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("0") << 0.0f << 1 << 0 << QByteArray("0");
    QTest::newRow("1") << 1.0f << 1 << 0 << QByteArray("1");
    QTest::newRow("0.5 rounds up") << 0.5f << 1 << 0 << QByteArray("1");
    QTest::newRow("0.49") << 0.49f << 1 << 0 << QByteArray("0");
    QTest::newRow("99.4") << 99.4f << 1 << 0 << QByteArray("99");
    QTest::newRow("99.5 carries into exponent") << 99.5f << 1 << 0 << QByteArray("1E2");
    QTest::newRow("100") << 100.0f << 1 << 0 << QByteArray("1E2");
    QTest::newRow("123") << 123.0f << 1 << 0 << QByteArray("1,2E2");
    QTest::newRow("87.5") << 87.5f << 5 << 2 << QByteArray("87,50");
    QTest::newRow("0 with fraction") << 0.0f << 5 << 2 << QByteArray("0,00");
    QTest::newRow("10112") << 10112.0f << 3 << 0 << QByteArray("1,01E4");
    QTest::newRow("1.5e5 padded exponent") << 1.5e5f << 5 << 2 << QByteArray("1,5E05");
    QTest::newRow("-0.4 no minus") << -0.4f << 5 << 0 << QByteArray("0");
    QTest::newRow("-0.6") << -0.6f << 5 << 0 << QByteArray("-1");
    QTest::newRow("17") << 17.0f << 4 << 0 << QByteArray("17");
    QTest::newRow("-3") << -3.0f << 4 << 0 << QByteArray("-3");
    QTest::newRow("10000") << 10000.0f << 4 << 0 << QByteArray("1E4");
    // Edge cases: precision 1 acts as 2, ties on the exact float value.
    QTest::newRow("p1 keeps 99 fixed") << 99.0f << 1 << 0 << QByteArray("99");
    QTest::newRow("-0 is 0") << -0.0f << 5 << 0 << QByteArray("0");
    QTest::newRow("2.5 tie away from zero") << 2.5f << 5 << 0 << QByteArray("3");
    QTest::newRow("-2.5 tie away from zero") << -2.5f << 5 << 0 << QByteArray("-3");
    QTest::newRow("0.125 exact tie") << 0.125f << 5 << 2 << QByteArray("0,13");
    QTest::newRow("1.005 below tie as float") << 1.005f << 5 << 2 << QByteArray("1,00");
    QTest::newRow("0.35 below tie as float") << 0.35f << 5 << 1 << QByteArray("0,3");
    QTest::newRow("0.15 above tie as float") << 0.15f << 5 << 1 << QByteArray("0,2");
    QTest::newRow("small rounds to zero") << 0.004f << 5 << 2 << QByteArray("0,00");
    QTest::newRow("-0.001 with fraction") << -0.001f << 5 << 2 << QByteArray("0,00");
    QTest::newRow("fraction filled") << 3.0f << 5 << 5 << QByteArray("3,00000");
    QTest::newRow("exponent no padding above 4") << 1.0e6f << 5 << 5 << QByteArray("1E6");
    QTest::newRow("negative exponent form") << -123456.0f << 5 << 0 << QByteArray("-1,2346E5");
    QTest::newRow("exponent padded to 4") << 2.0e7f << 5 << 4 << QByteArray("2E0007");
    QTest::newRow("carry adds integer digit") << 9.96f << 5 << 1 << QByteArray("10,0");
}

void TestValueText::valueText()
{
    QFETCH(float, v);
    QFETCH(int, p);
    QFETCH(int, d);
    QFETCH(QByteArray, text);
    QCOMPARE(veska::valueText(v, p, d, ','), text);
}

void TestValueText::separatorFollowsLocale()
{
    QCOMPARE(veska::valueText(87.5f, 5, 2, ','), QByteArray("87,50"));
    QCOMPARE(veska::valueText(87.5f, 5, 2, '.'), QByteArray("87.50"));
}

void TestValueText::wholeNumber_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");

    QTest::newRow("digits") << QByteArray("12") << true << 12;
    QTest::newRow("leading blank") << QByteArray(" 12") << true << 12;
    QTest::newRow("many leading blanks") << QByteArray("   -7") << true << -7;
    QTest::newRow("plus") << QByteArray("+5") << true << 5;
    QTest::newRow("$1F") << QByteArray("$1F") << true << 31;
    QTest::newRow("0x10") << QByteArray("0x10") << true << 16;
    QTest::newRow("X10") << QByteArray("X10") << true << 16;
    QTest::newRow("max") << QByteArray("2147483647") << true << 2147483647;
    QTest::newRow("min") << QByteArray("-2147483648") << true << int(-2147483648LL);
    QTest::newRow("trailing blank") << QByteArray("12 ") << false << 0;
    QTest::newRow("empty") << QByteArray("") << false << 0;
    QTest::newRow("blanks only") << QByteArray("  ") << false << 0;
    QTest::newRow("sign only") << QByteArray("-") << false << 0;
    QTest::newRow("letters") << QByteArray("Edit89") << false << 0;
    QTest::newRow("decimal separator") << QByteArray("1,5") << false << 0;
    QTest::newRow("exponent form") << QByteArray("1E4") << false << 0;
    QTest::newRow("too large") << QByteArray("2147483648") << false << 0;
    QTest::newRow("hex without digits") << QByteArray("$") << false << 0;
}

void TestValueText::wholeNumber()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const auto got = wholeNumberOf(text);
    QCOMPARE(got.has_value(), ok);
    if (ok)
        QCOMPARE(*got, value);
}

void TestValueText::failingConversionNamesTheText()
{
    try {
        toWholeNumber("abc");
        QFAIL("no error");
    } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("'abc' ist kein gültiger Integerwert"));
    }
}

QTEST_APPLESS_MAIN(TestValueText)
#include "tst_value_text.moc"
