#include "creator/profile_activation.h"

#include "common/error.h"
#include "common/line_file.h"
#include "common/platform_errors.h"
#include "qtshared/qt_text.h"

namespace veska::creator {
namespace {

constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;

} // namespace

void pluginListCopy(const QString &profilePath, const QString &pluginsFolder)
{
    std::string bytes;
    int code = 0;
    if (!readWholeFile(toPath(profilePath), bytes, &code))
        throw Error(systemErrorText(code));
    // The simulator must never find half a plugin list: write beside it and
    // rename over it.
    if (!writeFileAtomically(toPath(pluginsFolder + QStringLiteral("VESKA.opl")), bytes, &code)) {
        // A missing plugins folder is a missing path, not a missing file.
        throw Error(systemErrorText(code == kFileNotFound ? kPathNotFound : code));
    }
}

void designationWrite(const QString &pluginsFolder, const SlotTexts &lamps)
{
    const QString path = pluginsFolder + QStringLiteral("VESKA.cfg");
    LineFile settings;
    settings.load(toPath(path));
    for (int k = 0; k < kLampSlots; ++k)
        settings.setLine(kFirstDesignationLine + k, bytesView(lamps[k]));
    settings.save(toPath(path));
}

QString designationMessage(Language language)
{
    return language == Language::German ? QStringLiteral("Feldnamen nach VESKA Client übernommen")
                                        : QStringLiteral("copy field names to VESKA Client finished");
}

} // namespace veska::creator
