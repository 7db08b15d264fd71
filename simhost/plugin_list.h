#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace veska::simhost {

// One plugin list file as the simulator reads it: the library to load and
// the four lists whose positions are the variable indices.
struct PluginList
{
    QString path;
    QByteArray library;   // as the file names it, e.g. "veska.dll"
    QList<QByteArray> variables;
    QList<QByteArray> stringVariables;
    QList<QByteArray> systemVariables;
    QList<QByteArray> triggers;
};

// Throws veska::Error when the file cannot be read or a count is no number.
PluginList readPluginList(const QString &path);

// Every "*.opl" file in a folder, by name.
QList<QString> pluginListFiles(const QString &folder);

// The file in the folder that stands for the library the list names: the
// ".dll" suffix mapped to ".so", matched without regard to case. Empty when
// there is none.
QString libraryFile(const QString &folder, const QByteArray &library);

} // namespace veska::simhost
