#pragma once

#include "creator/core/folders.h"
#include "creator/core/lamp_database.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace veska::creator {

inline constexpr int kLampSlots = 32;
// Windows-1252 texts of lamp slots 1 to 32.
using SlotTexts = std::array<std::string, kLampSlots>;

// Slot numbers 1..32 that always carry their fixed variable.
bool isFixedSlot(int slot);

// The hidden buffer a profile file is built in: 150 lines, all empty at
// first. The template fill writes all 150 lines; the older layout only its
// own, the rest keep their text.
class ProfileBuffer
{
public:
    static constexpr int kLines = 150;

    ProfileBuffer() : lines_(kLines) {}

    // The plugin list layout: lamp variables through the lamp database,
    // the fixed channels, gauges, IBIS and power variables.
    void fillTemplate(const SlotTexts &lamps, const LampDatabase &db, Language language);
    // The older layout with 54 float variables, every slot looked up.
    void fillOlderLayout(const SlotTexts &lamps, const LampDatabase &db);

    const std::string &line(int i) const { return lines_[static_cast<std::size_t>(i)]; }
    // Every line followed by CR LF.
    std::string toBytes() const;
    // Throws the file-create error; an existing file stays whole.
    void save(const std::filesystem::path &path) const;

private:
    void set(int line, std::string_view text) { lines_[static_cast<std::size_t>(line)].assign(text); }
    std::vector<std::string> lines_;
};

// The file a typed name (Windows-1252) stands for in a folder: folder +
// name, and the extension when given. "\" and "/" in the name lead into
// subfolders; a name that would lead out of the folder is refused with the
// file-create error.
std::filesystem::path fileInFolder(const Folders::Text &folder, std::string_view name, const char *extension = "");
// A profile name as saved: data folder + name + ".opl".
inline std::filesystem::path profilePath(const Folders::Text &dataFolder, std::string_view name)
{
    return fileInFolder(dataFolder, name, ".opl");
}

} // namespace veska::creator
