#include "simhost/plugin_list.h"

#include "common/cp1252.h"
#include "common/error.h"
#include "common/line_file.h"

#include <QDir>

namespace veska::simhost {

PluginList readPluginList(const QString &path)
{
    LineFile file;
    file.load(path);
    PluginList list;
    list.path = path;
    const qsizetype n = file.count();
    for (qsizetype i = 0; i < n; ++i) {
        const QByteArray section = file.line(i).trimmed();
        if (section == "[dll]") {
            list.library = file.line(++i).trimmed();
            continue;
        }
        QList<QByteArray> *names = section == "[varlist]"         ? &list.variables
                                   : section == "[stringvarlist]" ? &list.stringVariables
                                   : section == "[systemvarlist]" ? &list.systemVariables
                                   : section == "[triggers]"      ? &list.triggers
                                                                  : nullptr;
        if (!names)
            continue;
        bool ok = false;
        const int count = file.line(++i).trimmed().toInt(&ok);
        if (!ok || count < 0)
            throw Error(QStringLiteral("%1: the count after %2 is no number").arg(path, fromCp1252(section)));
        for (int k = 0; k < count; ++k)
            names->append(file.line(++i).trimmed());
    }
    return list;
}

QList<QString> pluginListFiles(const QString &folder)
{
    QList<QString> files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.opl")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        files.append(dir.filePath(name));
    return files;
}

QString libraryFile(const QString &folder, const QByteArray &library)
{
    QString wanted = fromCp1252(library);
    if (wanted.endsWith(QStringLiteral(".dll"), Qt::CaseInsensitive))
        wanted.chop(4);
    wanted += QStringLiteral(".so");
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files))
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return {};
}

} // namespace veska::simhost
