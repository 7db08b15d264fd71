#pragma once

#include "common/line_file.h"
#include "creator/core/language.h"

#include <string>

namespace veska::creator {

// Lines of the interface text table for one text; a second line, where
// given, follows the first directly.
struct TextLines
{
    int german;
    int germanSecond;
    int english;
    int englishSecond;
};

constexpr TextLines textLines(int german, int english) { return {german, -1, english, -1}; }

namespace text {
inline constexpr TextLines File1 = textLines(1, 16);
inline constexpr TextLines Profilladen1 = textLines(3, 18);
inline constexpr TextLines Profilspeichern1 = textLines(4, 19);
inline constexpr TextLines Beenden1 = textLines(5, 20);
inline constexpr TextLines Sprache1 = textLines(10, 25);
inline constexpr TextLines Deutsch1 = textLines(11, 26);
inline constexpr TextLines Englisch1 = textLines(12, 27);
inline constexpr TextLines LampListHeading = textLines(30, 34);
inline constexpr TextLines SlotsHeading = textLines(31, 35);
inline constexpr TextLines NameInstruction = {38, 39, 40, 41};
inline constexpr TextLines NameSave = textLines(42, 43);
inline constexpr TextLines NameCancel = textLines(44, 45);
inline constexpr TextLines NameTitle = textLines(47, 48);
inline constexpr TextLines LoadQuestion = {51, 52, 57, -1};
inline constexpr TextLines LoadWarningHead = textLines(53, 58);
inline constexpr TextLines LoadWarning = {54, 55, 59, -1};
inline constexpr TextLines LoadCheckBox = textLines(56, 60);
} // namespace text

// The text of the current language; a missing line reads as empty.
std::string tableText(const LineFile &table, Language language, TextLines lines);

} // namespace veska::creator
