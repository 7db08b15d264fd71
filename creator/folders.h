#pragma once

#include <QString>

namespace veska::creator {

// The three folders of the program, each ending in "/" (a drive alone,
// "C:", is left without one).
struct Folders
{
    QString program;
    QString data;
    QString plugins;

    static Folders fromProgramFolder(const QString &programFolder);
};

// The folder two levels above the program folder: twice drop a final
// separator and cut after the last separator or drive colon.
QString pluginsFolderOf(const QString &programFolder);
// The program folder without its final separator, then "/Tesselo Files/".
QString dataFolderOf(const QString &programFolder);

} // namespace veska::creator
