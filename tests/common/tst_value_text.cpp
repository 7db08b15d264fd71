/*
 * Checks the float formatting of valueText, which writes a value with a precision of significant
 * digits and a count of fraction digits. It switches to an exponent form once the integer digits
 * outgrow the precision: 17 stays fixed with precision 4, 10000 becomes 1E4. formatValueText
 * writes into a caller's buffer of kValueTextMax characters. formatValueTextByDigits writes the
 * same text by a route over all the digits, and the comparison test holds the first to it over
 * edge values and random bit patterns. wholeNumberOf and toWholeNumber parse decimal and
 * hexadecimal integers, and the tests pin which texts they refuse.
 */
#include "common/error.h"
#include "common/value_text.h"
#include "tests/support/allocation_counter.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

using namespace veska;

namespace {

// The comma default matches the separator in the expected texts of the tables.
std::string text(float v, int p, int d, char sep = ',') { return veska::valueText(v, p, d, sep); }

std::string byDigits(float v, int p, int d)
{
    char buf[kValueTextMax];
    // The returned count is the length written; no terminating NUL is read.
    return std::string(buf, formatValueTextByDigits(buf, v, p, d, ','));
}

float fromBits(std::uint32_t bits)
{
    float v;
    // memcpy reinterprets the bits without breaking aliasing rules, so any 32-bit pattern becomes
    // a float, subnormals and NaNs included.
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The floats where the integer route has its corners: powers of ten and
// of two with their neighbours, the ends of its range, exact ties of the
// fraction digits and of the significant digits.
std::vector<float> edgeValues()
{
    std::vector<float> out;
    // Each value goes in with both float neighbours, since rounding mistakes show up one step
    // either side of a boundary.
    const auto around = [&out](float v) {
        out.push_back(v);
        out.push_back(std::nextafter(v, 0.0f));
        out.push_back(std::nextafter(v, std::numeric_limits<float>::infinity()));
    };
    // 10^j for j from -45 to 38 covers the decimal magnitudes of the whole float range, the
    // subnormal end included.
    for (int j = -45; j <= 38; ++j)
        around(std::pow(10.0f, float(j)));
    // Every power of two from the smallest subnormal, 2^-149, up to 2^127.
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
    // Ties where rounding carries into a new integer digit, as in the row where 99.5 with
    // precision 1 becomes 1E2.
    around(99.5f);
    around(9.5f);
    around(999999.5f);
    return out;
}

} // namespace

TEST(ValueText, Texts)
{
    struct Row
    {
        const char *name;
        float v;
        int p;
        int d;
        const char *text;
    };
    // Ties round away from zero, but on the float's exact binary value, so 1.005f, stored just
    // below 1.005, gives 1,00. A minus stays only when a nonzero digit is shown, precision is
    // clamped to 18, and negative fraction digits act as 0. The exponent is zero-padded to the
    // fraction digit count up to 4: 1.5e5 with d 2 gives E05, 2e7 with d 4 gives E0007, 1e6 with d
    // 5 gives E6.
    const Row rows[] = {
        {"0", 0.0f, 1, 0, "0"},
        {"1", 1.0f, 1, 0, "1"},
        {"0.5 rounds up", 0.5f, 1, 0, "1"},
        {"0.49", 0.49f, 1, 0, "0"},
        {"99.4", 99.4f, 1, 0, "99"},
        {"99.5 carries into exponent", 99.5f, 1, 0, "1E2"},
        {"100", 100.0f, 1, 0, "1E2"},
        {"123", 123.0f, 1, 0, "1,2E2"},
        {"87.5", 87.5f, 5, 2, "87,50"},
        {"0 with fraction", 0.0f, 5, 2, "0,00"},
        {"10112", 10112.0f, 3, 0, "1,01E4"},
        {"1.5e5 padded exponent", 1.5e5f, 5, 2, "1,5E05"},
        {"-0.4 no minus", -0.4f, 5, 0, "0"},
        {"-0.6", -0.6f, 5, 0, "-1"},
        {"17", 17.0f, 4, 0, "17"},
        {"-3", -3.0f, 4, 0, "-3"},
        {"10000", 10000.0f, 4, 0, "1E4"},
        // Edge cases: precision 1 acts as 2, ties on the exact float value.
        {"p1 keeps 99 fixed", 99.0f, 1, 0, "99"},
        {"-0 is 0", -0.0f, 5, 0, "0"},
        {"2.5 tie away from zero", 2.5f, 5, 0, "3"},
        {"-2.5 tie away from zero", -2.5f, 5, 0, "-3"},
        {"0.125 exact tie", 0.125f, 5, 2, "0,13"},
        {"1.005 below tie as float", 1.005f, 5, 2, "1,00"},
        {"0.35 below tie as float", 0.35f, 5, 1, "0,3"},
        {"0.15 above tie as float", 0.15f, 5, 1, "0,2"},
        {"small rounds to zero", 0.004f, 5, 2, "0,00"},
        {"-0.001 with fraction", -0.001f, 5, 2, "0,00"},
        {"fraction filled", 3.0f, 5, 5, "3,00000"},
        {"exponent no padding above 4", 1.0e6f, 5, 5, "1E6"},
        {"negative exponent form", -123456.0f, 5, 0, "-1,2346E5"},
        {"exponent padded to 4", 2.0e7f, 5, 4, "2E0007"},
        {"carry adds integer digit", 9.96f, 5, 1, "10,0"},
        // Beyond the integer route: tiny, huge and subnormal values.
        {"tiny rounds at its precision", 1e-13f, 5, 20, "0,00000000000010000000"},
        {"tiny rounds up at its digit", 6e-20f, 18, 19, "0,0000000000000000001"},
        {"subnormal is 0", 1e-45f, 18, 20, "0,00000000000000000000"},
        {"largest float", std::numeric_limits<float>::max(), 18, 0, "3,4028234663852886E38"},
        {"2^63 with 18 digits", 9223372036854775808.0f, 18, 3, "9,22337203685477581E018"},
        {"18 digits stay fixed", 999999999999999999.0f, 18, 0, "999999984306749440"},
        {"precision above 18 acts as 18", 123456789012345678901.0f, 25, 0, "1,2345678955701443E20"},
        {"negative fraction digits act as 0", 2.5f, 5, -3, "3"},
        {"exponent padded to 1", 5.0e5f, 5, 1, "5E5"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(text(row.v, row.p, row.d), row.text);
        // Both formatters must match the table, so the all-digits route is itself pinned before it
        // serves as the reference below.
        EXPECT_EQ(byDigits(row.v, row.p, row.d), row.text);
    }
}

TEST(ValueText, SeparatorFollowsLocale)
{
    EXPECT_EQ(text(87.5f, 5, 2, ','), "87,50");
    EXPECT_EQ(text(87.5f, 5, 2, '.'), "87.50");
    EXPECT_EQ(text(1.5e5f, 5, 2, '.'), "1.5E05");
}

TEST(ValueText, NotFinite)
{
    // Non-finite values ignore precision and fraction digits, and infinity keeps its sign.
    EXPECT_EQ(text(std::numeric_limits<float>::quiet_NaN(), 5, 2), "NAN");
    EXPECT_EQ(text(std::numeric_limits<float>::infinity(), 5, 2), "INF");
    EXPECT_EQ(text(-std::numeric_limits<float>::infinity(), 5, 2), "-INF");
}

TEST(ValueText, IntegerRouteMatchesAllDigits)
{
    // Every precision and fraction digit count over the edge values, then
    // random bit patterns (half of them inside the integer route's range)
    // with random ones. The first difference ends the test.
    int compared = 0;
    const auto check = [&compared](float v, int p, int d) {
        char fast[kValueTextMax + 8];
        // Eight '#' bytes beyond kValueTextMax act as a sentinel. A returned length past the
        // limit, or a '#' overwritten at the returned end, means the formatter wrote more than it
        // reported.
        std::memset(fast, '#', sizeof fast);
        const std::size_t n = formatValueText(fast, v, p, d, ',');
        if (n > kValueTextMax || fast[n] != '#') {
            ADD_FAILURE() << v << ", p " << p << ", d " << d << ": " << n << " characters, beyond the buffer";
            return false;
        }
        const std::string got(fast, n);
        const std::string want = byDigits(v, p, d);
        if (got != want) {
            ADD_FAILURE() << std::setprecision(12) << v << " (bits " << std::hex << std::bit_cast<std::uint32_t>(v)
                          << std::dec << "), p " << p << ", d " << d << ": " << got << ", all digits give " << want;
            return false;
        }
        ++compared;
        return true;
    };
    // Every precision from 1 to 19 and every fraction digit count up to kMaxFractionDigits, for
    // each edge value and its negation. Precision 19 exercises the clamp to 18.
    for (float v : edgeValues())
        for (int p = 1; p <= 19; ++p)
            for (int d = 0; d <= kMaxFractionDigits; ++d)
                if (!check(v, p, d) || !check(-v, p, d))
                    return;

    // A fixed seed gives the same patterns on every run, so a failure can be repeated.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::uint32_t> bitsOf;
    std::uniform_int_distribution<std::uint32_t> exponent(0, 102);
    std::uniform_int_distribution<int> precision(1, 18);
    std::uniform_int_distribution<int> fewDigits(0, 6);
    std::uniform_int_distribution<int> anyDigits(0, kMaxFractionDigits);
    for (int i = 0; i < 300000; ++i) {
        std::uint32_t bits = bitsOf(random);
        if (i % 2) {
            // Exponent field 87..189: |v| in [2^-40, 2^63).
            bits = (bits & 0x807FFFFFu) | ((87 + exponent(random)) << 23);
        }
        const float v = fromBits(bits);
        // Random bits can form NaN or infinity, which are skipped.
        if (!std::isfinite(v))
            continue;
        if (!check(v, precision(random), fewDigits(random)) || !check(v, precision(random), anyDigits(random)))
            return;
    }
    // The edge grid plus two checks per random round must exceed this count, which catches a loop
    // that ended early or skipped most rounds.
    EXPECT_GT(compared, 600000);
}

TEST(ValueText, FormatsWithoutAllocating)
{
    char buf[kValueTextMax];
    const float values[] = {87.5f, -0.6f, 1.5e5f, 1e-30f, 3e38f, 1e-45f, 0.0f};
    // The count taken across these calls must stay zero, for ordinary, tiny, huge, subnormal and
    // zero values alike.
    test::AllocationCounter allocations;
    for (float v : values)
        for (int d : {0, 2, 5, 20})
            formatValueText(buf, v, 5, d, ',');
    EXPECT_EQ(allocations.count(), std::size_t(0));
}

TEST(ValueText, WholeNumber)
{
    struct Row
    {
        const char *name;
        const char *text;
        bool ok;
        int value;
    };
    // Leading blanks and a sign are allowed, trailing blanks are not. "$", "0x" and "X" mark
    // hexadecimal, which may fill all 32 bits, so $FFFFFFFF wraps to -1, while decimal text must
    // fit an int exactly.
    const Row rows[] = {
        {"digits", "12", true, 12},
        {"leading blank", " 12", true, 12},
        {"many leading blanks", "   -7", true, -7},
        {"plus", "+5", true, 5},
        {"$1F", "$1F", true, 31},
        {"0x10", "0x10", true, 16},
        {"X10", "X10", true, 16},
        {"max", "2147483647", true, 2147483647},
        {"min", "-2147483648", true, int(-2147483648LL)},
        {"hex covers all 32 bits", "$FFFFFFFF", true, -1},
        {"trailing blank", "12 ", false, 0},
        {"empty", "", false, 0},
        {"blanks only", "  ", false, 0},
        {"sign only", "-", false, 0},
        {"letters", "Edit89", false, 0},
        {"decimal separator", "1,5", false, 0},
        {"exponent form", "1E4", false, 0},
        {"too large", "2147483648", false, 0},
        {"hex beyond 32 bits", "$100000000", false, 0},
        {"hex without digits", "$", false, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto got = wholeNumberOf(row.text);
        ASSERT_EQ(got.has_value(), row.ok);
        if (row.ok) {
            EXPECT_EQ(*got, row.value);
        }
    }
}

TEST(ValueText, ExponentFormIsNoWholeNumber)
{
    const std::string hundred = veska::valueText(100.0f, 1, 0, ',');
    EXPECT_EQ(hundred, "1E2");
    // The exponent form written for 100 is refused as a whole number, so a value shown in that
    // form cannot be read back as an integer.
    EXPECT_FALSE(wholeNumberOf(hundred));
}

TEST(ValueText, FailingConversionNamesTheText)
{
    try {
        // The text is Windows-1252, and the expected message shows it as UTF-8.
        toWholeNumber("K\xfchler");
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), "'Kühler' ist kein gültiger Integerwert");
    }
}
