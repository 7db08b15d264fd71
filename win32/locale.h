#pragma once

#include <string>

// The separators of the user's Windows locale, as the logic takes them.
namespace veska::win32 {

// Decimal separator, one byte of the ANSI code page ("," where unknown).
char decimalSeparator();
// Time separator in the ANSI code page (":" where unknown).
std::string timeSeparator();

} // namespace veska::win32
