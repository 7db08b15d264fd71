#include "common/value_text.h"

#include "common/cp1252.h"
#include "common/error.h"
#include "common/platform_errors.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace veska {

QByteArray valueText(float v, int precision, int fractionDigits, char sep)
{
    if (std::isnan(v))
        return QByteArrayLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QByteArrayLiteral("-INF") : QByteArrayLiteral("INF");

    const int p = std::clamp(precision, 2, 18);
    const int d = std::max(fractionDigits, 0);
    const bool negative = std::signbit(v);
    const double exact = std::fabs(static_cast<double>(v));

    // A float widened to double is printed exactly with enough fixed digits:
    // with 24 mantissa bits and v = f * 2^e (0.5 <= f < 1) that is 24 - e
    // fraction digits at most.
    int e = 0;
    std::frexp(exact, &e);
    const int fractionNeeded = std::clamp(24 - e, 0, 160);
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, exact, std::chars_format::fixed, fractionNeeded);
    std::string text(buf, res.ptr);
    const auto dot = text.find('.');
    std::string digits = text.substr(0, dot) + (dot == std::string::npos ? std::string() : text.substr(dot + 1));
    int pointLen = static_cast<int>(dot == std::string::npos ? text.size() : dot);

    const auto firstSig = digits.find_first_not_of('0');
    auto zeroText = [&] {
        QByteArray out("0");
        if (d > 0) {
            out += sep;
            out += QByteArray(d, '0');
        }
        return out;
    };
    if (firstSig == std::string::npos)
        return zeroText();

    const int keep = std::min(static_cast<int>(firstSig) + p, pointLen + d);
    std::string kept = digits.substr(0, std::min<std::size_t>(keep, digits.size()));
    if (static_cast<std::size_t>(keep) < digits.size() && digits[keep] >= '5') {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[i] == '9')
            kept[i--] = '0';
        if (i >= 0) {
            ++kept[i];
        } else {
            kept.insert(kept.begin(), '1');
            ++pointLen;
        }
    }
    // Digits behind the rounding position are zero from here on.
    if (static_cast<int>(kept.size()) < pointLen)
        kept.append(pointLen - kept.size(), '0');

    std::string intPart = kept.substr(0, pointLen);
    std::string fracPart = kept.substr(pointLen);
    intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size()));
    if (intPart.empty() && fracPart.find_first_not_of('0') == std::string::npos)
        return zeroText();

    QByteArray out;
    if (negative)
        out += '-';
    const int intDigits = static_cast<int>(intPart.size());
    if (intDigits <= p) {
        out += intPart.empty() ? QByteArray("0") : QByteArray::fromStdString(intPart);
        if (d > 0) {
            fracPart.resize(d, '0');
            out += sep;
            out += QByteArray::fromStdString(fracPart);
        }
        return out;
    }

    std::string sig = intPart + fracPart;
    sig.erase(sig.find_last_not_of('0') + 1);
    out += sig[0];
    if (sig.size() > 1) {
        out += sep;
        out += QByteArray::fromStdString(sig.substr(1));
    }
    out += 'E';
    QByteArray exponent = QByteArray::number(intDigits - 1);
    if (d >= 1 && d <= 4 && exponent.size() < d)
        exponent.prepend(QByteArray(d - exponent.size(), '0'));
    out += exponent;
    return out;
}

std::optional<qint32> wholeNumberOf(QByteArrayView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i < n && (text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return std::nullopt;
    quint64 value = 0;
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
        value = value * base + digit;
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (base == 10) {
        const quint64 limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
        if (value > limit)
            return std::nullopt;
        return negative ? static_cast<qint32>(-static_cast<qint64>(value)) : static_cast<qint32>(value);
    }
    // A hex number covers the whole 32 bits, as the platform reads it.
    const auto bits = static_cast<qint32>(static_cast<quint32>(value));
    return negative ? static_cast<qint32>(-static_cast<qint64>(bits)) : bits;
}

qint32 toWholeNumber(QByteArrayView text)
{
    if (auto v = wholeNumberOf(text))
        return *v;
    throw Error(notAnIntegerText(fromCp1252(text)));
}

char systemDecimalSeparator()
{
    const QByteArray b = toCp1252(QLocale::system().decimalPoint());
    return b.isEmpty() ? '.' : b[0];
}

QByteArray systemTimeSeparator()
{
    // The separator is whatever stands between the hour and the minute.
    const QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    qsizetype i = format.indexOf(QLatin1Char('h'), 0, Qt::CaseInsensitive);
    if (i < 0)
        return QByteArrayLiteral(":");
    while (i < format.size() && format[i].toLower() == QLatin1Char('h'))
        ++i;
    QString sep;
    while (i < format.size() && format[i].toLower() != QLatin1Char('m'))
        sep += format[i++];
    sep = sep.trimmed();
    return sep.isEmpty() ? QByteArrayLiteral(":") : toCp1252(sep);
}

} // namespace veska
