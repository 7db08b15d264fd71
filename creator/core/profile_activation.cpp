#include "creator/core/profile_activation.h"

#include "common/error.h"
#include "common/line_file.h"
#include "common/platform_errors.h"

namespace veska::creator {
namespace {

constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;

} // namespace

void pluginListCopy(const std::filesystem::path &profilePath, const Folders::Text &pluginsFolder)
{
    std::string bytes;
    int code = 0;
    if (!readWholeFile(profilePath, bytes, &code))
        throw Error(systemErrorText(code));
    // The simulator must never find half a plugin list: write beside it and
    // rename over it.
    if (!writeFileAtomically(inFolder(pluginsFolder, "VESKA.opl"), bytes, &code)) {
        // A missing plugins folder is a missing path, not a missing file.
        throw Error(systemErrorText(code == kFileNotFound ? kPathNotFound : code));
    }
}

void designationWrite(const Folders::Text &pluginsFolder, const SlotTexts &lamps)
{
    const std::filesystem::path path = inFolder(pluginsFolder, "VESKA.cfg");
    LineFile settings;
    settings.load(path);
    for (int k = 0; k < kLampSlots; ++k)
        settings.setLine(static_cast<std::size_t>(kFirstDesignationLine + k), lamps[static_cast<std::size_t>(k)]);
    settings.save(path);
}

std::string designationMessage(Language language)
{
    return language == Language::German ? "Feldnamen nach VESKA Client übernommen"
                                        : "copy field names to VESKA Client finished";
}

} // namespace veska::creator
