#pragma once

#include "common/line_file.h"
#include "creator/core/lamp_database.h"
#include "creator/core/profile_file.h"

#include <filesystem>
#include <string>
#include <vector>

namespace veska::creator {

// The entries of a folder that match a mask ("*" and "?", letter case
// ignored), in the order the folder search delivers them; "." and ".." are
// skipped. Each entry is its name, or with path the folder (with its
// separator) followed by the name. A missing folder gives an empty list.
// Folders alone admit plain files too; hidden and system entries are
// admitted whatever the flags (standard C++ does not see those attributes).
std::vector<std::filesystem::path> ListFolderEntries(const std::filesystem::path &folder,
                                                     const std::filesystem::path &mask, bool includeFolders,
                                                     bool includeFiles, bool withPath);

// Whether a file name matches a folder search mask.
bool maskMatches(const std::filesystem::path &name, const std::filesystem::path &mask);

// The lamp names of the variables on lines 5 to 36 of a profile's text.
SlotTexts slotsFromProfile(const LineFile &profile, const LampDatabase &db, Language language);

// Reads a profile file whole and gives each lamp slot j the name of the
// variable on line 4 + j. Throws the file-open error and then changes
// nothing.
struct SlotFill
{
    LineFile file;
    SlotTexts lamps;
};
SlotFill lampSlotFill(const std::filesystem::path &path, const LampDatabase &db, Language language);

// Message box text (UTF-8) after a profile was read into the lamps.
std::string loadMessage(Language language);

} // namespace veska::creator
