#include "creator/core/lamp_database.h"

#include <array>

namespace veska::creator {
namespace {

// Small letter of each Windows-1252 byte: A-Z, the accented capitals from
// 0xC0 (not the multiplication sign), and the four capitals placed below
// 0xA0.
constexpr std::array<unsigned char, 256> makeFold()
{
    std::array<unsigned char, 256> fold{};
    for (int c = 0; c < 256; ++c)
        fold[c] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c)
        fold[c] = static_cast<unsigned char>(c + 32);
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7)
            fold[c] = static_cast<unsigned char>(c + 32);
    fold[0x8A] = 0x9A;
    fold[0x8C] = 0x9C;
    fold[0x8E] = 0x9E;
    fold[0x9F] = 0xFF;
    return fold;
}
constexpr std::array<unsigned char, 256> kFold = makeFold();

} // namespace

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (kFold[static_cast<unsigned char>(a[i])] != kFold[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

std::vector<std::string> LampDatabase::listNames(Language language, int cap) const
{
    std::vector<std::string> names;
    long long line = kFirstRecord + (language == Language::German ? 1 : 0);
    while (static_cast<int>(names.size()) < cap) {
        const std::string &name = lines_.line(line);
        if (name.empty())
            break;
        names.push_back(name);
        line += kRecordLines;
    }
    return names;
}

long long LampDatabase::lineMatch(std::string_view text) const
{
    const std::vector<std::string> &all = lines_.lines();
    std::size_t n = all.size();
    // The empty line after a final line break is no line of the data.
    if (n > 0 && all.back().empty())
        --n;
    for (std::size_t i = 0; i < n; ++i)
        if (equalIgnoringCase(all[i], text))
            return static_cast<long long>(i);
    return -1;
}

const std::string &LampDatabase::variableOf(std::string_view name, Language language) const
{
    return lines_.line(lineMatch(name) + languageOffset(language));
}

const std::string &LampDatabase::nameOf(std::string_view variable, Language language) const
{
    const long long p = lineMatch(variable);
    // A line before line 0 reads as empty as well.
    return lines_.line(p < 0 ? -1 : p - languageOffset(language));
}

} // namespace veska::creator
