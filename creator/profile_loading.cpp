/*
 * Reads folder listings and profile files for loading. ListFolderEntries turns the include flags
 * into QDir filters and collects the matching names. lampSlotFill reads a profile file and maps
 * the variable on each slot's line to a lamp name through the lamp database.
 */
#include "creator/profile_loading.h"

#include "qtshared/qt_text.h"

#include <QDir>
#include <QDirIterator>

namespace veska::creator {

QStringList ListFolderEntries(const QString &folder, const QString &mask, bool includeFolders, bool includeFiles,
                              bool withPath)
{
    QStringList out;
    // With neither folders nor files asked for, there is nothing to match, so the search is
    // skipped.
    if (!includeFolders && !includeFiles)
        return out;
    // A trailing separator is added only when missing, so "data" and "data/" both give "data/" and
    // each path result is base plus name.
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/')) && !base.endsWith(QLatin1Char('\\')))
        base += QLatin1Char('/');
    QDir::Filters filters = QDir::NoDotAndDotDot | QDir::System;
    if (includeFiles)
        filters |= QDir::Files | QDir::Hidden;
    if (includeFolders)
        filters |= QDir::Dirs;
    // Folders alone admit plain files too, but nothing hidden or system.
    if (includeFolders && !includeFiles)
        filters = QDir::NoDotAndDotDot | QDir::Dirs | QDir::Files;
    QDirIterator it(base, QStringList{mask}, filters);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (name.isEmpty())
            continue;
        out << (withPath ? base + name : name);
    }
    return out;
}

SlotFill lampSlotFill(const QString &path, const LampDatabase &db, Language language)
{
    SlotFill fill;
    fill.file.load(toPath(path));
    for (int j = 1; j <= kLampSlots; ++j)
        fill.lamps[j - 1] = db.nameOf(toByteArray(fill.file.line(4 + j)), language);
    return fill;
}

QString loadMessage(Language language)
{
    return language == Language::German ? QStringLiteral("Profil wurde geladen") : QStringLiteral("Profil load");
}

} // namespace veska::creator
