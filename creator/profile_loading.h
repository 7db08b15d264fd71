#pragma once

#include "creator/lamp_database.h"
#include "creator/profile_file.h"

#include <QStringList>

namespace veska::creator {

// The entries of a folder that match a mask, in the order the folder
// search delivers them; "." and ".." are skipped. A missing folder gives
// an empty list.
QStringList ListFolderEntries(const QString &folder, const QString &mask, bool includeFolders, bool includeFiles,
                              bool withPath);

// Reads a profile file whole and gives each lamp slot j the name of the
// variable on line 4 + j. Throws the file-open error and then changes
// nothing.
struct SlotFill
{
    LineFile file;
    SlotTexts lamps;
};
SlotFill lampSlotFill(const QString &path, const LampDatabase &db, Language language);

// Message box text after a profile was read into the lamps.
QString loadMessage(Language language);

} // namespace veska::creator
