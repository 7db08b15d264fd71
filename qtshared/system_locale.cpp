/*
 * Reads the system locale's decimal and time separators through Qt and returns them as
 * Windows-1252.
 */
#include "qtshared/system_locale.h"

#include "qtshared/qt_text.h"

#include <QLocale>

namespace veska {

char systemDecimalSeparator()
{
    const std::string b = toCp1252(QLocale::system().decimalPoint());
    // An empty conversion falls back to '.'; otherwise only the first byte is kept.
    return b.empty() ? '.' : b[0];
}

std::string systemTimeSeparator()
{
    // The separator is whatever stands between the hour and the minute.
    const QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    qsizetype i = format.indexOf(QLatin1Char('h'), 0, Qt::CaseInsensitive);
    if (i < 0)
        return ":";
    while (i < format.size() && format[i].toLower() == QLatin1Char('h'))
        ++i;
    QString sep;
    // For the format "HH:mm", i stops just after "HH" and sep collects ":" up to the first m.
    while (i < format.size() && format[i].toLower() != QLatin1Char('m'))
        sep += format[i++];
    sep = sep.trimmed();
    return sep.isEmpty() ? std::string(":") : toCp1252(sep);
}

} // namespace veska
