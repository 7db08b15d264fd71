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
