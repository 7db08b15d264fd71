#include "common/value_text.h"

#include "common/error.h"
#include "common/platform_errors.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace veska {
namespace {

constexpr std::uint64_t kPow10[20] = {
    1ull,
    10ull,
    100ull,
    1000ull,
    10000ull,
    100000ull,
    1000000ull,
    10000000ull,
    100000000ull,
    1000000000ull,
    10000000000ull,
    100000000000ull,
    1000000000000ull,
    10000000000000ull,
    100000000000000ull,
    1000000000000000ull,
    10000000000000000ull,
    100000000000000000ull,
    1000000000000000000ull,
    10000000000000000000ull,
};

// The rounded magnitude: q * 10^r, with q below 10^19.
struct Rounded
{
    std::uint64_t q;
    int r;
};

// The number of decimal digits of x (1 for 0), from its bit length.
int digitCount(std::uint64_t x)
{
    const int bits = std::bit_width(x | 1);
    const int guess = (bits * 1233) >> 12;   // floor(bits * log10(2)), at most one short
    return guess + (guess < 20 && x >= kPow10[guess] ? 1 : 0);
}

// Where rounding happens: the place 10^r of the last kept digit, the
// earlier of p significant digits (the first one at 10^e10) and d
// fraction digits.
int roundingPlace(int e10, int p, int d) { return std::max(-d, e10 - p + 1); }

// 128-bit unsigned arithmetic in two halves, the same on 32-bit targets.
struct U128
{
    std::uint64_t hi;
    std::uint64_t lo;
};

U128 multiply(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32;
    const std::uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | (p00 & 0xFFFFFFFFu)};
}

// m * 10^s for s up to 20.
U128 timesPow10(std::uint64_t m, int s)
{
    if (s <= 19)
        return multiply(m, kPow10[s]);
    return multiply(m * 10, kPow10[s - 1]);
}

// The range of the exact integer route: |v| = m * 2^e with a 24-bit m and
// e in [-63, 39], that is |v| in [2^-40, 2^63).
constexpr int kFastMinExponent = -63;
constexpr int kFastMaxExponent = 39;

// Whether m * 2^e >= 10^j, exactly; e in the fast range, j in [-19, 19].
bool atLeastPow10(std::uint64_t m, int e, int j)
{
    if (j >= 0) {
        if (e >= 0)
            return (m << e) >= kPow10[j];
        // m >= 10^j * 2^k
        const int k = -e;
        const std::uint64_t p = kPow10[j];
        if (k >= 64)
            return false;
        const std::uint64_t hi = p >> (64 - k);
        return hi == 0 && m >= (p << k);
    }
    if (e >= 0)
        return true;
    // m * 10^t >= 2^k
    const int k = -e;
    const U128 n = timesPow10(m, -j);
    return n.hi > 0 || n.lo >= (std::uint64_t(1) << k);
}

// The short route, for the values a simulator delivers: with |v| = m * 2^e,
// m * 10^d fits 64 bits (d <= 12) and so does the shifted product. Then
// n = floor(|v| * 10^d) and the first bit behind it are exact, and they
// settle everything: rounding at d fraction digits adds that bit; rounding
// at p significant digits, where n has more digits than p, drops whole
// digits of n, and the rest below them never reaches the half of 10^cut.
bool roundShort(float magnitude, int p, int d, Rounded &out)
{
    std::uint32_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biased = int((bits >> 23) & 0xFF);
    if (bits == 0) {
        out = {0, -d};
        return true;
    }
    if (biased == 0 || biased == 0xFF || d > 12)
        return false;
    const std::uint64_t scaled = ((bits & 0x7FFFFFu) | 0x800000u) * kPow10[d];
    const int e = biased - 150;
    std::uint64_t n;
    bool half;
    if (e >= 0) {
        if (e >= 64 || std::bit_width(scaled) + e > 64)
            return false;
        n = scaled << e;
        half = false;
    } else {
        const int k = -e;
        if (k >= 64)
            return false;
        n = scaled >> k;
        half = ((scaled >> (k - 1)) & 1) != 0;
    }
    const int cut = digitCount(n) - p;
    if (n == 0 || cut <= 0) {
        out = {n + (half ? 1 : 0), -d};
        return true;
    }
    const std::uint64_t unit = kPow10[cut];
    const std::uint64_t q = n / unit;
    out = {q + (n - q * unit >= unit / 2 ? 1 : 0), cut - d};
    return true;
}

// The exact integer route; false for magnitudes outside its range.
bool roundFast(float magnitude, int p, int d, Rounded &out)
{
    std::uint32_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biased = int((bits >> 23) & 0xFF);
    if (biased == 0 || biased == 0xFF)
        return false;
    const std::uint64_t m = (bits & 0x7FFFFFu) | 0x800000u;
    const int e = biased - 150;
    if (e < kFastMinExponent || e > kFastMaxExponent)
        return false;

    // floor(log10 |v|): one of the two values around the estimate from the
    // binary exponent, settled by exact comparison.
    int e10 = ((e + 23) * 78913) >> 18;
    while (!atLeastPow10(m, e, e10))
        --e10;
    while (e10 < 19 && atLeastPow10(m, e, e10 + 1))
        ++e10;

    const int r = roundingPlace(e10, p, d);
    std::uint64_t q;
    bool up;
    if (r <= 0) {
        const int s = -r;
        if (e >= 0) {
            // An integer times 10^s: nothing to round, and below 10^p.
            q = (m << e) * kPow10[s];
            up = false;
        } else {
            const int k = -e;
            const U128 n = timesPow10(m, s);
            q = (n.lo >> k) | (n.hi << (64 - k));
            up = ((n.lo >> (k - 1)) & 1) != 0;
        }
    } else {
        // |v| >= 10^p: whole tens, hundreds, ... at the place 10^r.
        std::uint64_t divisor = kPow10[r];
        std::uint64_t x = m;
        if (e >= 0)
            x = m << e;
        else
            divisor <<= -e;
        q = x / divisor;
        const std::uint64_t rem = x % divisor;
        up = rem >= divisor - rem;
    }
    out = {q + (up ? 1 : 0), r};
    return true;
}

// The exact route for every finite float: all decimal digits of the value
// widened to double, then rounded by hand.
Rounded roundByDigits(float magnitude, int p, int d)
{
    const double exact = static_cast<double>(magnitude);
    // With 24 mantissa bits and v = f * 2^e (0.5 <= f < 1), 24 - e fraction
    // digits hold every digit there is.
    int e = 0;
    std::frexp(exact, &e);
    const int fractionNeeded = std::clamp(24 - e, 0, 160);
    char text[256];
    const auto res = std::to_chars(text, text + sizeof text, exact, std::chars_format::fixed, fractionNeeded);
    char digits[256];
    int count = 0;
    int pointLen = -1;
    for (const char *c = text; c != res.ptr; ++c) {
        if (*c == '.')
            pointLen = count;
        else
            digits[count++] = *c;
    }
    if (pointLen < 0)
        pointLen = count;

    int first = 0;
    while (first < count && digits[first] == '0')
        ++first;
    if (first == count)
        return {0, 0};
    const int e10 = pointLen - 1 - first;
    const int r = roundingPlace(e10, p, d);
    // digits[0 .. keep) reach down to the place 10^r.
    const int keep = pointLen - r;
    std::uint64_t q = 0;
    for (int i = first; i < keep; ++i)
        q = q * 10 + std::uint64_t(i < count ? digits[i] - '0' : 0);
    if (keep < count && digits[keep] >= '5')
        ++q;
    return {q, r};
}

char *writeZero(char *out, int d, char sep)
{
    *out++ = '0';
    if (d > 0) {
        *out++ = sep;
        out = std::fill_n(out, d, '0');
    }
    return out;
}

std::size_t writeRounded(char *const start, bool negative, Rounded v, int p, int d, char sep)
{
    char *out = start;
    if (v.q == 0)
        return std::size_t(writeZero(out, d, sep) - start);

    char qd[20];
    const int nq = digitCount(v.q);
    {
        std::uint64_t x = v.q;
        for (int i = nq - 1; i >= 0; --i, x /= 10)
            qd[i] = char('0' + x % 10);
    }
    const int intDigits = std::max(nq + v.r, 0);
    if (negative)
        *out++ = '-';

    if (intDigits <= p) {
        if (v.r >= 0) {
            out = std::copy(qd, qd + nq, out);
            out = std::fill_n(out, v.r, '0');
            if (d > 0) {
                *out++ = sep;
                out = std::fill_n(out, d, '0');
            }
        } else {
            const int s = -v.r;   // fraction digits held in q, s <= d
            if (intDigits == 0)
                *out++ = '0';
            else
                out = std::copy(qd, qd + intDigits, out);
            if (d > 0) {
                *out++ = sep;
                if (nq < s)
                    out = std::fill_n(out, s - nq, '0');
                const int from = std::max(nq - s, 0);
                out = std::copy(qd + from, qd + nq, out);
                out = std::fill_n(out, d - s, '0');
            }
        }
        return std::size_t(out - start);
    }

    int sig = nq;
    while (sig > 1 && qd[sig - 1] == '0')
        --sig;
    *out++ = qd[0];
    if (sig > 1) {
        *out++ = sep;
        out = std::copy(qd + 1, qd + sig, out);
    }
    *out++ = 'E';
    char exponent[12];
    const auto res = std::to_chars(exponent, exponent + sizeof exponent, intDigits - 1);
    const int len = int(res.ptr - exponent);
    if (d >= 1 && d <= 4 && len < d)
        out = std::fill_n(out, d - len, '0');
    out = std::copy(exponent, res.ptr, out);
    return std::size_t(out - start);
}

// q units of 10^-d, right to left: d fraction digits, the separator, the
// integer digits ("0" when there are none). 32-bit arithmetic where q fits:
// the 32-bit DLL would call a helper for each 64-bit division.
template<typename Unsigned>
char *writeUnitsBackwards(char *w, Unsigned x, int d, char sep)
{
    for (int i = 0; i < d; ++i, x /= 10)
        *--w = char('0' + x % 10);
    if (d > 0)
        *--w = sep;
    do
        *--w = char('0' + x % 10);
    while ((x /= 10) != 0);
    return w;
}

// The fixed form of q at the place 10^-d, q above 0, written in place.
std::size_t writeUnits(char *out, bool negative, std::uint64_t q, int d, char sep)
{
    const int nq = digitCount(q);
    const std::size_t width = std::size_t((nq > d ? nq : d + 1) + (d > 0 ? 1 : 0) + (negative ? 1 : 0));
    if (q <= 0xFFFFFFFFu)
        writeUnitsBackwards(out + width, std::uint32_t(q), d, sep);
    else
        writeUnitsBackwards(out + width, q, d, sep);
    if (negative)
        out[0] = '-';
    return width;
}

template<typename Round>
std::size_t format(char *out, float v, int precision, int fractionDigits, char sep, Round round)
{
    if (std::isnan(v)) {
        std::memcpy(out, "NAN", 3);
        return 3;
    }
    if (std::isinf(v)) {
        if (v < 0) {
            std::memcpy(out, "-INF", 4);
            return 4;
        }
        std::memcpy(out, "INF", 3);
        return 3;
    }
    const int p = std::clamp(precision, 2, 18);
    const int d = std::clamp(fractionDigits, 0, kMaxFractionDigits);
    const float magnitude = std::fabs(v);
    const Rounded rounded = magnitude == 0.0f ? Rounded{0, 0} : round(magnitude, p, d);
    return writeRounded(out, std::signbit(v), rounded, p, d, sep);
}

// Every value the short route does not take: not finite, subnormal, or
// too wide for 64 bits.
[[gnu::noinline]] std::size_t formatWide(char *out, float v, int precision, int fractionDigits, char sep)
{
    return format(out, v, precision, fractionDigits, sep, [](float magnitude, int p, int d) {
        Rounded r;
        if (roundFast(magnitude, p, d, r))
            return r;
        return roundByDigits(magnitude, p, d);
    });
}

} // namespace

std::size_t formatValueText(char *out, float v, int precision, int fractionDigits, char decimalSeparator)
{
    // The short routes, and the fixed form rounded at the fraction digits
    // written directly: the values a simulator delivers take them.
    const int p = std::clamp(precision, 2, 18);
    const int d = std::clamp(fractionDigits, 0, kMaxFractionDigits);
    if (d == 0) {
        if (const std::size_t length = formatWholeValueText(out, v, p))
            return length;
    }
    Rounded r;
    if (!roundShort(std::fabs(v), p, d, r))
        return formatWide(out, v, precision, fractionDigits, decimalSeparator);
    if (r.q == 0)
        return std::size_t(writeZero(out, d, decimalSeparator) - out);
    if (r.r == -d && (p + d >= 20 || r.q < kPow10[p + d]))
        return writeUnits(out, std::signbit(v), r.q, d, decimalSeparator);
    return writeRounded(out, std::signbit(v), r, p, d, decimalSeparator);
}

std::size_t formatValueTextByDigits(char *out, float v, int precision, int fractionDigits, char decimalSeparator)
{
    return format(out, v, precision, fractionDigits, decimalSeparator, roundByDigits);
}

std::string valueText(float v, int precision, int fractionDigits, char decimalSeparator)
{
    char buf[kValueTextMax];
    return std::string(buf, formatValueText(buf, v, precision, fractionDigits, decimalSeparator));
}

std::optional<std::int32_t> wholeNumberOf(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return std::nullopt;
    std::uint64_t value = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * std::uint64_t(base) + std::uint64_t(digit);
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (base == 10) {
        const std::uint64_t limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
        if (value > limit)
            return std::nullopt;
        return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(value))
                        : static_cast<std::int32_t>(value);
    }
    // A hex number covers the whole 32 bits, as the platform reads it.
    const auto bits = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(bits)) : bits;
}

std::int32_t toWholeNumber(std::string_view text)
{
    if (auto v = wholeNumberOf(text))
        return *v;
    throw Error(notAnIntegerText(text));
}

} // namespace veska
