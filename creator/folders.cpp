/*
 * Derives the program's three folders from the program folder text, working with both slash kinds
 * and with a bare drive prefix. fromProgramFolder first gives the text a final separator, then
 * builds the data folder below it and the plugins folder two levels above it.
 */
#include "creator/folders.h"

namespace veska::creator {
namespace {

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

QString withoutFinalSeparator(QString path)
{
    if (!path.isEmpty() && isSeparator(path.back()))
        path.chop(1);
    return path;
}

// Keeps the text up to and including its last separator or drive colon.
QString folderPart(const QString &path)
{
    // Scanning from the end makes the last separator win; a colon counts only at index 1 after a
    // letter, as in "C:".
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSeparator(path[i]) || (i == 1 && path[i] == QLatin1Char(':') && path[0].isLetter()))
            return path.left(i + 1);
    }
    return QString();
}

QString withFinalSeparator(QString path)
{
    if (path.isEmpty() || !isSeparator(path.back()))
        path += QLatin1Char('/');
    return path;
}

} // namespace

QString dataFolderOf(const QString &programFolder)
{
    return withoutFinalSeparator(programFolder) + QStringLiteral("/Tesselo Files/");
}

QString pluginsFolderOf(const QString &programFolder)
{
    QString path = withoutFinalSeparator(programFolder);
    // Example: "C:/A/B/Prog/" loses its final "/", then becomes "C:/A/B/" and, on the second pass,
    // "C:/A/".
    for (int i = 0; i < 2; ++i)
        path = folderPart(withoutFinalSeparator(path));
    return path;
}

Folders Folders::fromProgramFolder(const QString &programFolder)
{
    const QString program = withFinalSeparator(programFolder);
    return {program, dataFolderOf(program), pluginsFolderOf(program)};
}

} // namespace veska::creator
