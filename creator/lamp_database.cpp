#include "creator/lamp_database.h"

#include "common/cp1252.h"

namespace veska::creator {

QList<QByteArray> LampDatabase::listNames(Language language, int cap) const
{
    QList<QByteArray> names;
    qsizetype line = kFirstRecord + (language == Language::German ? 1 : 0);
    while (names.size() < cap) {
        const QByteArray name = lines_.line(line);
        if (name.isEmpty())
            break;
        names.append(name);
        line += kRecordLines;
    }
    return names;
}

qsizetype LampDatabase::lineMatch(QByteArrayView text) const
{
    const QList<QByteArray> &all = lines_.lines();
    qsizetype n = all.size();
    // The empty line after a final line break is no line of the data.
    if (n > 0 && all.back().isEmpty())
        --n;
    const QString wanted = fromCp1252(text);
    for (qsizetype i = 0; i < n; ++i) {
        if (all[i].size() == text.size() && fromCp1252(all[i]).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QByteArray LampDatabase::variableOf(QByteArrayView name, Language language) const
{
    return lines_.line(lineMatch(name) + languageOffset(language));
}

QByteArray LampDatabase::nameOf(QByteArrayView variable, Language language) const
{
    const qsizetype p = lineMatch(variable);
    if (p < 0)
        return {};
    return lines_.line(p - languageOffset(language));
}

} // namespace veska::creator
