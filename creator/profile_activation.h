#pragma once

#include "creator/lamp_database.h"
#include "creator/profile_file.h"

#include <QString>

namespace veska::creator {

inline constexpr int kFirstDesignationLine = 18;

// Copies a profile file over "VESKA.opl" in the plugins folder, replacing
// it whole or not at all. Throws the system error with its code.
void pluginListCopy(const QString &profilePath, const QString &pluginsFolder);

// Puts the slot texts into lines 18 to 49 of "VESKA.cfg" in the plugins
// folder: loaded whole, lines set where the file has them, saved whole.
// Throws the file-open or file-create error; the file is never created.
void designationWrite(const QString &pluginsFolder, const SlotTexts &lamps);

// Message box text after the designation write.
QString designationMessage(Language language);

} // namespace veska::creator
