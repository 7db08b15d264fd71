/*
 * Reads the lamp database lines and looks records up in them. listNames walks the name lines
 * record by record; lineMatch finds a line by its text, case ignored; variableOf and nameOf step
 * from a match by the language offset to the other line of the same record.
 */
#include "creator/lamp_database.h"

#include "qtshared/qt_text.h"

namespace veska::creator {

void LampDatabase::load(const QString &path) { lines_.load(toPath(path)); }

QList<QByteArray> LampDatabase::listNames(Language language, int cap) const
{
    QList<QByteArray> names;
    // English names sit on a record's first line and German ones one line later; each step then
    // jumps one whole record.
    qsizetype line = kFirstRecord + (language == Language::German ? 1 : 0);
    while (names.size() < cap) {
        const QByteArray name = toByteArray(lines_.line(static_cast<long long>(line)));
        if (name.isEmpty())
            break;
        names.append(name);
        line += kRecordLines;
    }
    return names;
}

qsizetype LampDatabase::lineMatch(QByteArrayView text) const
{
    const std::vector<std::string> &all = lines_.lines();
    qsizetype n = qsizetype(all.size());
    // The empty line after a final line break is no line of the data.
    if (n > 0 && all.back().empty())
        --n;
    const QString wanted = fromCp1252(bytesView(text));
    for (qsizetype i = 0; i < n; ++i) {
        // The byte length is checked first, so only lines of the same length are decoded and
        // compared.
        if (qsizetype(all[i].size()) == text.size() && fromCp1252(all[i]).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QByteArray LampDatabase::variableOf(QByteArrayView name, Language language) const
{
    return toByteArray(lines_.line(static_cast<long long>(lineMatch(name) + languageOffset(language))));
}

QByteArray LampDatabase::nameOf(QByteArrayView variable, Language language) const
{
    const qsizetype p = lineMatch(variable);
    if (p < 0)
        return {};
    // A variable is a record's third line, so stepping back by the offset reaches the German name
    // (1) or the English name (2).
    return toByteArray(lines_.line(static_cast<long long>(p - languageOffset(language))));
}

} // namespace veska::creator
