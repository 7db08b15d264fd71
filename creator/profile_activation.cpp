#include "creator/profile_activation.h"

#include "common/error.h"
#include "common/line_file.h"
#include "common/platform_errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

namespace veska::creator {
namespace {

[[noreturn]] void copyFailed(int err, int fallback)
{
    throw Error(systemErrorText(windowsCodeFromErrno(err ? err : fallback)));
}

} // namespace

void pluginListCopy(const QString &profilePath, const QString &pluginsFolder)
{
    const QString target = pluginsFolder + QStringLiteral("VESKA.opl");
    QFile source(profilePath);
    errno = 0;
    if (QFileInfo(profilePath).isDir())
        copyFailed(EACCES, EACCES);
    if (!source.open(QIODevice::ReadOnly))
        copyFailed(errno, ENOENT);
    errno = 0;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        copyFailed(errno, EIO);

    // The simulator must never find half a plugin list: write beside it and
    // rename over it.
    QSaveFile out(target);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly)) {
        const int err = errno;
        // A missing plugins folder is a missing path, not a missing file.
        copyFailed(err == ENOENT ? ENOTDIR : err, EACCES);
    }
    errno = 0;
    if (out.write(bytes) != bytes.size()) {
        const int err = errno;
        out.cancelWriting();
        copyFailed(err, EIO);
    }
    errno = 0;
    if (!out.commit())
        copyFailed(errno, EACCES);
}

void designationWrite(const QString &pluginsFolder, const SlotTexts &lamps)
{
    const QString path = pluginsFolder + QStringLiteral("VESKA.cfg");
    LineFile settings;
    settings.load(path);
    for (int k = 0; k < kLampSlots; ++k)
        settings.setLine(kFirstDesignationLine + k, lamps[k]);
    settings.save(path);
}

QString designationMessage(Language language)
{
    return language == Language::German ? QStringLiteral("Feldnamen nach VESKA Client übernommen")
                                        : QStringLiteral("copy field names to VESKA Client finished");
}

} // namespace veska::creator
