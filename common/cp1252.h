#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace veska {

// Files and the TCP link carry Windows-1252 text on every platform. A
// character outside the code page becomes "?".
QByteArray toCp1252(QStringView text);
QString fromCp1252(QByteArrayView bytes);

// UTF-16 as the simulator hands it over: zero-terminated, read up to the NUL.
QByteArray utf16ToCp1252(const char16_t *text);

} // namespace veska
