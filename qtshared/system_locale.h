#pragma once

#include <string>

namespace veska {

// Decimal separator of the system locale, as one Windows-1252 byte.
char systemDecimalSeparator();

// Time separator of the system locale, Windows-1252 (":" in German and
// English locales).
std::string systemTimeSeparator();

} // namespace veska
