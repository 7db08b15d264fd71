#pragma once

#include "common/line_file.h"
#include "creator/core/language.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace veska::creator {

// The lamp database: 14 header lines, then records of three lines each
// (English name, German name, simulator variable). Windows-1252 text.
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
    void load(const std::filesystem::path &path) { lines_.load(path); }

    // Names in file order, up to the first empty name of the language.
    std::vector<std::string> listNames(Language language, int cap) const;

    // Lowest line equal to the text, letter case ignored; -1 for none.
    long long lineMatch(std::string_view text) const;

    // The variable of a name: the line one (German) or two (English) after
    // the match. No match reads from line -1, so header text comes back.
    const std::string &variableOf(std::string_view name, Language language) const;
    // The name of a variable, or empty when none is found.
    const std::string &nameOf(std::string_view variable, Language language) const;

    const LineFile &lines() const { return lines_; }

private:
    LineFile lines_;
};

// Windows-1252 texts equal when letter case is ignored, umlauts included.
bool equalIgnoringCase(std::string_view a, std::string_view b);

} // namespace veska::creator
