#include "common/error.h"
#include "common/value_text.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/std_text_debug.h"

#include <QRandomGenerator>
#include <QTest>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace veska;

namespace {

QByteArray text(float v, int p, int d, char sep = ',')
{
    return QByteArray::fromStdString(veska::valueText(v, p, d, sep));
}

QByteArray byDigits(float v, int p, int d)
{
    char buf[kValueTextMax];
    return QByteArray(buf, qsizetype(formatValueTextByDigits(buf, v, p, d, ',')));
}

float fromBits(quint32 bits)
{
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The floats where the integer route has its corners: powers of ten and
// of two with their neighbours, the ends of its range, exact ties of the
// fraction digits and of the significant digits.
std::vector<float> edgeValues()
{
    std::vector<float> out;
    const auto around = [&out](float v) {
        out.push_back(v);
        out.push_back(std::nextafter(v, 0.0f));
        out.push_back(std::nextafter(v, std::numeric_limits<float>::infinity()));
    };
    for (int j = -45; j <= 38; ++j)
        around(std::pow(10.0f, float(j)));
    for (int k = -149; k <= 127; ++k)
        around(std::ldexp(1.0f, k));
    // (2i + 1) / 2^k ends in a 5 at its k-th fraction digit.
    for (int k = 1; k <= 24; ++k)
        for (int i : {0, 1, 7, 12345})
            around(std::ldexp(float(2 * i + 1), -k));
    // Integers with a 5 where p significant digits end.
    for (float t = 5.0f; t < 1e7f; t *= 10.0f)
        for (float lead : {1.0f, 9.0f, 99.0f, 12.0f})
            around(lead * t * 10.0f + t * 1.0f);
    around(std::numeric_limits<float>::max());
    around(std::numeric_limits<float>::denorm_min());
    around(99.5f);
    around(9.5f);
    around(999999.5f);
    return out;
}

} // namespace

class TestValueText : public QObject
{
    Q_OBJECT
private slots:
    void valueText_data();
    void valueText();
    void separatorFollowsLocale();
    void notFinite();
    void integerRouteMatchesAllDigits();
    void formatsWithoutAllocating();
    void wholeNumber_data();
    void wholeNumber();
    void exponentFormIsNoWholeNumber();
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
    // Beyond the integer route: tiny, huge and subnormal values.
    QTest::newRow("tiny rounds at its precision") << 1e-13f << 5 << 20 << QByteArray("0,00000000000010000000");
    QTest::newRow("tiny rounds up at its digit") << 6e-20f << 18 << 19 << QByteArray("0,0000000000000000001");
    QTest::newRow("subnormal is 0") << 1e-45f << 18 << 20 << QByteArray("0,00000000000000000000");
    QTest::newRow("largest float") << std::numeric_limits<float>::max() << 18 << 0
                                   << QByteArray("3,4028234663852886E38");
    QTest::newRow("2^63 with 18 digits") << 9223372036854775808.0f << 18 << 3 << QByteArray("9,22337203685477581E018");
    QTest::newRow("18 digits stay fixed") << 999999999999999999.0f << 18 << 0 << QByteArray("999999984306749440");
    QTest::newRow("precision above 18 acts as 18") << 123456789012345678901.0f << 25 << 0
                                                   << QByteArray("1,2345678955701443E20");
    QTest::newRow("negative fraction digits act as 0") << 2.5f << 5 << -3 << QByteArray("3");
    QTest::newRow("exponent padded to 1") << 5.0e5f << 5 << 1 << QByteArray("5E5");
}

void TestValueText::valueText()
{
    QFETCH(float, v);
    QFETCH(int, p);
    QFETCH(int, d);
    QFETCH(QByteArray, text);
    QCOMPARE(::text(v, p, d), text);
    QCOMPARE(byDigits(v, p, d), text);
}

void TestValueText::separatorFollowsLocale()
{
    QCOMPARE(text(87.5f, 5, 2, ','), QByteArray("87,50"));
    QCOMPARE(text(87.5f, 5, 2, '.'), QByteArray("87.50"));
    QCOMPARE(text(1.5e5f, 5, 2, '.'), QByteArray("1.5E05"));
}

void TestValueText::notFinite()
{
    QCOMPARE(text(std::numeric_limits<float>::quiet_NaN(), 5, 2), QByteArray("NAN"));
    QCOMPARE(text(std::numeric_limits<float>::infinity(), 5, 2), QByteArray("INF"));
    QCOMPARE(text(-std::numeric_limits<float>::infinity(), 5, 2), QByteArray("-INF"));
}

void TestValueText::integerRouteMatchesAllDigits()
{
    // Every precision and fraction digit count over the edge values, then
    // random bit patterns (half of them inside the integer route's range)
    // with random ones.
    int compared = 0;
    const auto check = [&compared](float v, int p, int d) {
        char fast[kValueTextMax + 8];
        std::memset(fast, '#', sizeof fast);
        const std::size_t n = formatValueText(fast, v, p, d, ',');
        QVERIFY(n <= kValueTextMax);
        QCOMPARE(fast[n], '#');
        const QByteArray got(fast, qsizetype(n));
        const QByteArray want = byDigits(v, p, d);
        if (got != want)
            QFAIL(qPrintable(QStringLiteral("%1 (bits %2), p %3, d %4: %5, all digits give %6")
                                 .arg(double(v), 0, 'g', 12)
                                 .arg(QString::number(std::bit_cast<quint32>(v), 16))
                                 .arg(p)
                                 .arg(d)
                                 .arg(QString::fromLatin1(got), QString::fromLatin1(want))));
        ++compared;
    };
    for (float v : edgeValues())
        for (int p = 1; p <= 19; ++p)
            for (int d = 0; d <= kMaxFractionDigits; ++d) {
                check(v, p, d);
                check(-v, p, d);
            }

    QRandomGenerator random(20240611);
    for (int i = 0; i < 300000; ++i) {
        quint32 bits = random.generate();
        if (i % 2) {
            // Exponent field 87..189: |v| in [2^-40, 2^63).
            bits = (bits & 0x807FFFFFu) | (quint32(87 + random.bounded(103)) << 23);
        }
        const float v = fromBits(bits);
        if (!std::isfinite(v))
            continue;
        check(v, int(random.bounded(1, 19)), int(random.bounded(0, 7)));
        check(v, int(random.bounded(1, 19)), int(random.bounded(0, kMaxFractionDigits + 1)));
    }
    QVERIFY(compared > 600000);
}

void TestValueText::formatsWithoutAllocating()
{
    char buf[kValueTextMax];
    const float values[] = {87.5f, -0.6f, 1.5e5f, 1e-30f, 3e38f, 1e-45f, 0.0f};
    test::AllocationCounter allocations;
    for (float v : values)
        for (int d : {0, 2, 5, 20})
            formatValueText(buf, v, 5, d, ',');
    QCOMPARE(allocations.count(), std::size_t(0));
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
    QTest::newRow("hex covers all 32 bits") << QByteArray("$FFFFFFFF") << true << -1;
    QTest::newRow("trailing blank") << QByteArray("12 ") << false << 0;
    QTest::newRow("empty") << QByteArray("") << false << 0;
    QTest::newRow("blanks only") << QByteArray("  ") << false << 0;
    QTest::newRow("sign only") << QByteArray("-") << false << 0;
    QTest::newRow("letters") << QByteArray("Edit89") << false << 0;
    QTest::newRow("decimal separator") << QByteArray("1,5") << false << 0;
    QTest::newRow("exponent form") << QByteArray("1E4") << false << 0;
    QTest::newRow("too large") << QByteArray("2147483648") << false << 0;
    QTest::newRow("hex beyond 32 bits") << QByteArray("$100000000") << false << 0;
    QTest::newRow("hex without digits") << QByteArray("$") << false << 0;
}

void TestValueText::wholeNumber()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const auto got = wholeNumberOf(std::string_view(text.constData(), std::size_t(text.size())));
    QCOMPARE(got.has_value(), ok);
    if (ok)
        QCOMPARE(*got, value);
}

void TestValueText::exponentFormIsNoWholeNumber()
{
    const std::string hundred = veska::valueText(100.0f, 1, 0, ',');
    QCOMPARE(hundred, std::string("1E2"));
    QVERIFY(!wholeNumberOf(hundred));
}

void TestValueText::failingConversionNamesTheText()
{
    try {
        toWholeNumber("K\xfchler");
        QFAIL("no error");
    } catch (const Error &e) {
        QCOMPARE(QString::fromStdString(e.message()), QStringLiteral("'Kühler' ist kein gültiger Integerwert"));
    }
}

QTEST_APPLESS_MAIN(TestValueText)
#include "tst_value_text.moc"
