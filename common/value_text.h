#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veska {

// The longest value text: sign, 18 digits, separator, up to 20 fraction
// digits, or the exponent form. Callers pass fraction digits of 20 at most.
inline constexpr std::size_t kValueTextMax = 48;
inline constexpr int kMaxFractionDigits = 20;

// Text of a 32-bit float with precision p (clamped to 2..18) and d fraction
// digits (0..20), rounded half away from zero on the float's exact decimal
// value. Numbers with more integer digits than the precision take the
// exponent form. Writes at most kValueTextMax bytes, no NUL; returns the
// length. Allocates nothing.
std::size_t formatValueText(char *out, float v, int precision, int fractionDigits, char decimalSeparator);
std::string valueText(float v, int precision, int fractionDigits, char decimalSeparator);
// The same with no fraction digits, for the common case alone: |v| below
// 10^p with p (clamped below to 2) up to 9 and no carry past p digits.
// Returns 0, writing nothing, for every other value. Inline, so the items
// that the simulator sets every frame format without a call.
inline std::size_t formatWholeValueText(char *out, float v, int precision)
{
    static constexpr std::uint32_t kTens[10] = {1,      10,      100,      1000,      10000,
                                                100000, 1000000, 10000000, 100000000, 1000000000};
    static constexpr float kLimit[10] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f};
    const int p = precision < 2 ? 2 : precision;
    const float magnitude = v < 0 ? -v : v;
    if (p > 9 || !(magnitude < kLimit[p]))
        return 0;
    // Below 10^p the whole part is the float cut to 32 bits, and what it cut
    // off is exact (Sterbenz), so one comparison with a half rounds.
    const auto whole = static_cast<std::uint32_t>(magnitude);
    std::uint32_t q = whole + (magnitude - static_cast<float>(whole) >= 0.5f ? 1u : 0u);
    if (q >= kTens[p])
        return 0;   // the carry reaches the exponent form
    if (q == 0) {
        out[0] = '0';
        return 1;
    }
    const bool negative = v < 0;
    int digits = 1;
    while (digits < 10 && q >= kTens[digits])
        ++digits;
    const std::size_t length = std::size_t(digits) + (negative ? 1 : 0);
    char *w = out + length;
    do
        *--w = char('0' + q % 10);
    while ((q /= 10) != 0);
    if (negative)
        out[0] = '-';
    return length;
}
// The same text made from all decimal digits of the value, for every float:
// the reference that the integer route of formatValueText must match.
std::size_t formatValueTextByDigits(char *out, float v, int precision, int fractionDigits, char decimalSeparator);

// A text read as a 32-bit signed integer: leading blanks, optional sign,
// decimal digits or a hex number behind "$", "x", "X", "0x" or "0X", and
// nothing after the digits. Anything else gives no value. A hex number
// covers all 32 bits ("$FFFFFFFF" is -1); a decimal one outside the range
// fails.
std::optional<std::int32_t> wholeNumberOf(std::string_view text);

// The same, throwing veska::Error with the platform's conversion text.
std::int32_t toWholeNumber(std::string_view text);

} // namespace veska
