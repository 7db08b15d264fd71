#pragma once

#include "common/line_file.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace veska::creator {

enum class Language { German, English };

// The lamp database: 14 header lines, then records of three lines each
// (English name, German name, simulator variable).
class LampDatabase
{
public:
    static constexpr int kFirstRecord = 14;
    static constexpr int kRecordLines = 3;
    static constexpr int kStartCap = 979;
    static constexpr int kSwitchCap = 179;

    LampDatabase() = default;
    explicit LampDatabase(LineFile lines) : lines_(std::move(lines)) {}

    // Throws the file-open error; the copy then keeps its previous lines.
    void load(const QString &path);

    // Names in file order, up to the first empty name of the language.
    QList<QByteArray> listNames(Language language, int cap) const;

    // Lowest line equal to the text, letter case ignored; -1 for none.
    qsizetype lineMatch(QByteArrayView text) const;

    // The variable of a name: the line one (German) or two (English) after
    // the match. No match reads from line -1, so header text comes back.
    QByteArray variableOf(QByteArrayView name, Language language) const;
    // The name of a variable, or empty when none is found.
    QByteArray nameOf(QByteArrayView variable, Language language) const;

    const LineFile &lines() const { return lines_; }

private:
    LineFile lines_;
};

inline int languageOffset(Language language) { return language == Language::German ? 1 : 2; }

} // namespace veska::creator
