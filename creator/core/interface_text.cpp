/*
 * Reads the current language's line of a text from the table and appends its second line directly
 * when that number is not negative.
 */
#include "creator/core/interface_text.h"

namespace veska::creator {

std::string tableText(const LineFile &table, Language language, TextLines t)
{
    const bool german = language == Language::German;
    const int second = german ? t.germanSecond : t.englishSecond;
    std::string out = table.line(german ? t.german : t.english);
    if (second >= 0)
        out += table.line(second);
    return out;
}

} // namespace veska::creator
