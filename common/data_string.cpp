#include "common/data_string.h"

namespace veska {

QByteArray quoted(QByteArrayView value)
{
    QByteArray out;
    out.reserve(value.size() + 2);
    out += '"';
    out += value;
    out += '"';
    return out;
}

namespace {

// A double quote, each trigger letter directly followed by its value text, a double quote.
template<std::size_t N, typename LetterOf>
QByteArray pairField(const std::array<QByteArray, N> &values, LetterOf letterOf)
{
    QByteArray out;
    out.reserve(2 + 3 * N);
    out += '"';
    for (std::size_t i = 0; i < N; ++i) {
        out += letterOf(int(i));
        out += values[i];
    }
    out += '"';
    return out;
}

} // namespace

QByteArray gaugeField(const std::array<QByteArray, kGaugeChannels> &uvwxyzt)
{
    return pairField(uvwxyzt, [](int i) { return kGaugeLetters[i]; });
}

QByteArray lightField(const std::array<QByteArray, kLightChannels> &values)
{
    return pairField(values, lightLetter);
}

QByteArray composeDataString(QByteArrayView gauge, QByteArrayView lights, QByteArrayView field3,
                             QByteArrayView field4, QByteArrayView field5, QByteArrayView endTag)
{
    QByteArray out;
    out.reserve(16 + gauge.size() + lights.size() + field3.size() + field4.size() + field5.size());
    out += "BX;";
    out += gauge;
    out += ';';
    out += lights;
    out += ';';
    out += field3;
    out += ';';
    out += field4;
    out += ';';
    out += field5;
    out += ';';
    out += endTag;
    return out;
}

QList<QByteArray> splitFields(QByteArrayView input)
{
    const qsizetype nul = input.indexOf('\0');
    const QByteArrayView text = nul < 0 ? input : input.first(nul);
    const qsizetype n = text.size();
    auto isBlank = [](char c) { return c >= 1 && c <= 32; };

    QList<QByteArray> fields;
    qsizetype i = 0;
    while (i < n && isBlank(text[i]))
        ++i;
    while (i < n) {
        QByteArray field;
        if (text[i] == '"') {
            const qsizetype open = ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                field += text[i++];
            }
            // An unclosed quote takes the rest of the text but its last byte.
            if (!closed) {
                field = text.sliced(open).toByteArray();
                field.chop(1);
                field.replace("\"\"", "\"");
            }
        } else {
            const qsizetype start = i;
            while (i < n && !isBlank(text[i]) && text[i] != ';')
                ++i;
            field = text.sliced(start, i - start).toByteArray();
        }
        fields.append(field);
        while (i < n && isBlank(text[i]))
            ++i;
        if (i < n && text[i] == ';') {
            if (i == n - 1)
                fields.append(QByteArray());
            ++i;
            while (i < n && isBlank(text[i]))
                ++i;
        }
    }
    return fields;
}

} // namespace veska
