#pragma once

#include "creator/core/folders.h"
#include "creator/core/profile_file.h"

#include <filesystem>
#include <string>

namespace veska::creator {

inline constexpr int kFirstDesignationLine = 18;

// Copies a profile file over "VESKA.opl" in the plugins folder, replacing
// it whole or not at all. Throws the system error with its code.
void pluginListCopy(const std::filesystem::path &profilePath, const Folders::Text &pluginsFolder);

// Puts the slot texts into lines 18 to 49 of "VESKA.cfg" in the plugins
// folder: loaded whole, lines set where the file has them, saved whole.
// Throws the file-open or file-create error; the file is never created.
void designationWrite(const Folders::Text &pluginsFolder, const SlotTexts &lamps);

// Message box text (UTF-8) after the designation write.
std::string designationMessage(Language language);

} // namespace veska::creator
