#pragma once

// The bare models the plugin's deliveries are measured against: the work
// each delivery has to do, written plainly and apart from the plugin's own
// code. The simulator's thread keeps fixed texts; a float delivery writes
// the value text (P, D) of its item (half away from zero on the float's
// exact value, exponent form past P integer digits) after the enable
// switch, the collective light and the servo scaling in 32-bit floats; a
// string delivery converts UTF-16 to Windows-1252 into a text that keeps
// its capacity. The settings come from a started plugin, the servo texts
// already read into whole numbers, as a settings load would leave them.
//
// The models cover the values a simulator delivers: magnitudes below 2^31,
// at most 5 fraction digits; a test holds their texts equal to the
// plugin's for the benchmarks' inputs.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace veska::bench {

// Value text (P, D) of v: at most 5 fraction digits and |v| below 2^31.
// |v| * 10^D is exact in a double there (24 bits times 5^D), so its whole
// part and the rest decide the rounding without error.
inline std::size_t bareValueText(char *out, float v, int precision, int fractionDigits, char sep)
{
    if (v != v) {
        std::memcpy(out, "NAN", 3);
        return 3;
    }
    if (std::isinf(v)) {
        std::memcpy(out, v < 0 ? "-INF" : "INF", v < 0 ? 4 : 3);
        return v < 0 ? 4 : 3;
    }
    static constexpr std::uint64_t tens[] = {1,         10,         100,         1000,         10000,
                                             100000,    1000000,    10000000,    100000000,    1000000000,
                                             10000000000ull, 100000000000ull, 1000000000000ull,
                                             10000000000000ull, 100000000000000ull, 1000000000000000ull};
    const int p = precision < 2 ? 2 : precision > 18 ? 18 : precision;
    const int d = fractionDigits;
    const double scaled = std::fabs(double(v)) * double(tens[d]);
    const std::uint64_t whole = std::uint64_t(scaled);
    const double rest = scaled - double(whole);

    // Digits of the unrounded whole part decide where rounding happens.
    int wholeDigits = 0;
    while (wholeDigits < 15 && whole >= tens[wholeDigits])
        ++wholeDigits;
    std::uint64_t q;   // the rounded number in units of 10^place
    int place = -d;
    const int cut = wholeDigits - p;   // digits to drop for p significant ones
    if (cut > 0) {
        place += cut;
        q = whole / tens[cut];
        q += whole % tens[cut] >= tens[cut] / 2 ? 1 : 0;
    } else {
        q = whole + (rest >= 0.5 ? 1 : 0);
    }

    char *w = out;
    if (q == 0) {
        *w++ = '0';
        if (d > 0) {
            *w++ = sep;
            for (int i = 0; i < d; ++i)
                *w++ = '0';
        }
        return std::size_t(w - out);
    }
    if (v < 0)
        *w++ = '-';
    char digits[20];
    int n = 0;
    for (std::uint64_t x = q; x; x /= 10)
        digits[n++] = char('0' + x % 10);   // lowest first
    const int intDigits = n + place > 0 ? n + place : 0;
    if (intDigits <= p) {
        // Fixed form: the digits at place 10^place, zeros to fill.
        for (int pos = intDigits - 1; pos >= 0; --pos) {
            const int i = pos - place;
            *w++ = i >= 0 && i < n ? digits[i] : '0';
        }
        if (intDigits == 0)
            *w++ = '0';
        if (d > 0) {
            *w++ = sep;
            for (int pos = -1; pos >= -d; --pos) {
                const int i = pos - place;
                *w++ = i >= 0 && i < n ? digits[i] : '0';
            }
        }
        return std::size_t(w - out);
    }
    // Exponent form: the first digit, the others without trailing zeros.
    int last = 0;
    while (last < n - 1 && digits[last] == '0')
        ++last;
    *w++ = digits[n - 1];
    if (last < n - 1) {
        *w++ = sep;
        for (int i = n - 2; i >= last; --i)
            *w++ = digits[i];
    }
    *w++ = 'E';
    char e[4];
    int en = 0;
    for (int x = intDigits - 1; x; x /= 10)
        e[en++] = char('0' + x % 10);
    if (en == 0)
        e[en++] = '0';
    for (int i = en; d >= 1 && d <= 4 && i < d; ++i)
        *w++ = '0';
    while (en)
        *w++ = e[--en];
    return std::size_t(w - out);
}

// Whole number of a decimal text (the settings' servo texts).
inline std::optional<std::int32_t> bareWholeNumber(std::string_view t)
{
    std::size_t i = t.find_first_not_of(' ');
    if (i == std::string_view::npos)
        return std::nullopt;
    const bool negative = t[i] == '-';
    if (t[i] == '-' || t[i] == '+')
        ++i;
    if (i == t.size())
        return std::nullopt;
    std::int64_t x = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9' || x > 0x80000000ll)
            return std::nullopt;
        x = x * 10 + (t[i] - '0');
    }
    x = negative ? -x : x;
    if (x < INT32_MIN || x > INT32_MAX)
        return std::nullopt;
    return std::int32_t(x);
}

// One byte of Windows-1252 for a UTF-16 text at i (a surrogate pair is one
// character, "?" as is everything outside the code page).
inline char bareCp1252(const char16_t *s, std::size_t &i)
{
    static constexpr char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    const char16_t c = s[i++];
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    if (c >= 0xD800 && c <= 0xDBFF && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
        ++i;
        return '?';
    }
    for (int k = 0; k < 32; ++k)
        if (high[k] == c)
            return char(0x80 + k);
    return '?';
}

inline void bareUtf16ToCp1252(const char16_t *s, std::string &out)
{
    std::size_t units = 0;
    while (s[units])
        ++units;
    out.resize(units);   // a pair gives one byte, so the bytes never outgrow the units
    std::size_t n = 0;
    for (std::size_t i = 0; i < units;)
        out[n++] = bareCp1252(s, i);
    out.resize(n);
}

struct BareText
{
    std::uint8_t size = 0;
    char data[63] = {};

    void set(float v, int p, int d, char sep) { size = std::uint8_t(bareValueText(data, v, p, d, sep)); }
    void set(std::string_view s)
    {
        size = std::uint8_t(s.size() < sizeof data ? s.size() : sizeof data);
        std::memcpy(data, s.data(), size);
    }
    std::string_view view() const { return {data, size}; }
};

// Settings a delivery reads, as a settings load leaves them.
struct BareSettings
{
    bool enabled[32] = {};
    bool factorSwitch = false;
    bool hofFileSwitch = false;
    bool delaySwitch = false;
    bool experimentalMode = false;
    bool gateOpen = false;
    // Gauge slot s at [s - 1]; a text that is no whole number fails each delivery.
    std::optional<std::int32_t> servoMin[8], servoMax[8], fullScale[8];
    std::string servoMinText[8];
    char decimalSeparator = ',';
    char timeSeparator = ':';
};

// The simulator's side of a delivery: the items with their value texts.
class BareDeliveries
{
public:
    explicit BareDeliveries(const BareSettings &s) : set_(s)
    {
        for (BareText &t : lights)
            t.set("0");
        for (BareText &t : gauges)
            t.set("Edit49");
        for (BareText *t : {&line, &route, &stop, &clock})
            t->set("0");
        power.set("Edit89");
    }

    // False where the delivery fails (the item keeps its text).
    bool deliver(int index, float v)
    {
        const char sep = set_.decimalSeparator;
        if (index < 32) {
            if (index < 0)
                return true;
            if (index == 27 || index == 28 || index == 29)
                terms_[index - 27] = v;
            if (!set_.enabled[index]) {
                lights[index].set("0");
                return true;
            }
            if (index == 25)
                terms_[4] = v;
            if (index == 31) {
                terms_[3] = v;
                float sum = terms_[0] + terms_[1];
                sum += terms_[2];
                sum += terms_[3];
                sum += terms_[4];
                lights[31].set(sum, 5, 0, sep);
            } else {
                lights[index].set(v, 1, 0, sep);
            }
            return true;
        }
        if (index >= 42 && index < 50)
            return deliverGauge(index - 41, v);
        switch (index) {
        case 32:
            rememberedKey_.assign(line.view()).append(route.view());
            line.set(v, 3, 0, sep);
            break;
        case 33: route.set(v, 1, 0, sep); break;
        case 34: stop.set(v, 1, 0, sep); break;
        case 35: cabin.set(v, 5, 5, sep); break;
        case 36: return deliverClock(v);
        case 50: power.set(v, 5, 0, sep); break;
        case 52: zone.set(v, 3, 0, sep); break;
        case 53: target.set(v, 3, 0, sep); break;
        case 54: direction.set(v, 3, 0, sep); break;
        default: break;
        }
        return true;
    }

    // Gauge slot s (1 to 8).
    bool deliverGauge(int s, float v)
    {
        if (set_.experimentalMode)
            return true;
        if (s >= 3 && !set_.factorSwitch) {
            gauges[s - 1].set(v, 5, 2, set_.decimalSeparator);
            return true;
        }
        const auto &lo = set_.servoMin[s - 1], &hi = set_.servoMax[s - 1], &full = set_.fullScale[s - 1];
        if (!lo || !hi || !full || *full == 0)
            return false;
        const float x = s <= 2 ? v / 100000.0f : s == 5 ? v * 100.0f : v;
        const float range = float(*hi) - float(*lo);
        const float scaled = x * range;
        const float part = scaled / float(*full);
        gauges[s - 1].set(part + float(*lo), 5, 0, set_.decimalSeparator);
        return true;
    }

    bool deliverClock(float minutes)
    {
        const double days = double(minutes) / 60.0 / 24.0;
        if (!std::isfinite(days))
            return false;
        const long long ms = std::llround(std::fabs(days - std::trunc(days)) * 86400000.0) % 86400000;
        const int h = int(ms / 3600000), m = int(ms / 60000 % 60);
        const char text[5] = {char('0' + h / 10), char('0' + h % 10), set_.timeSeparator, char('0' + m / 10),
                              char('0' + m % 10)};
        clock.set({text, 5});
        return true;
    }

    // Returns whether the simulator's write flag is to be cleared.
    bool deliverString(int index, const char16_t *s)
    {
        switch (index) {
        case 0:
            // With the hof file switch off the name comes from the run's
            // stop lists: the benchmarks run with it on.
            if (!set_.hofFileSwitch)
                return false;
            bareUtf16ToCp1252(s, scratch_);
            if (scratch_ == stopName)
                return true;
            stopName.swap(scratch_);
            return true;
        case 1: bareUtf16ToCp1252(s, delayMinutes); break;
        case 2: bareUtf16ToCp1252(s, delaySeconds); break;
        case 3:
            if (set_.delaySwitch) {
                bareUtf16ToCp1252(s, delayText);
                delayText.append(delayMinutes).append(1, '.').append(delaySeconds);
            }
            break;
        case 4: bareUtf16ToCp1252(s, printer); break;
        case 5: bareUtf16ToCp1252(s, complexLine); break;
        default: break;
        }
        return false;
    }

    const BareSettings &settings() const { return set_; }

    BareText lights[32];
    BareText gauges[8];
    BareText line, route, stop, cabin, clock, power, zone, target, direction;
    std::string stopName = "kein Halte ausgew\xe4hlt";
    std::string delayMinutes = "0", delaySeconds = "0", delayText = "0", printer = "Edit48", complexLine = "Edit92";

private:
    const BareSettings set_;
    float terms_[5] = {};   // collective light A, B, C, D, E
    std::string rememberedKey_;
    std::string scratch_;
};

} // namespace veska::bench
