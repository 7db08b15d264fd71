#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace veska {

// Text of a 32-bit float with precision p (clamped to 2..18) and d fraction
// digits, rounded half away from zero on the float's exact decimal value.
// Numbers with more integer digits than the precision take the exponent form.
QByteArray valueText(float v, int precision, int fractionDigits, char decimalSeparator);

// A text read as a 32-bit signed integer: leading blanks, optional sign,
// decimal digits or a hex number behind "$", "x", "X", "0x" or "0X", and
// nothing after the digits. Anything else gives no value.
std::optional<qint32> wholeNumberOf(QByteArrayView text);

// The same, throwing the platform's conversion error for a failing text.
qint32 toWholeNumber(QByteArrayView text);

// Decimal separator of the system locale, as one Windows-1252 byte.
char systemDecimalSeparator();

// Time separator of the system locale (":" in German and English locales).
QByteArray systemTimeSeparator();

} // namespace veska
