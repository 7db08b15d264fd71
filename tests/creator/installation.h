#pragma once

#include "common/line_file.h"
#include "creator/core/folders.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace veska::creator::testing {

using Lines = std::vector<std::string>;
using Records = std::vector<Lines>;

// Every line followed by CR LF.
inline std::string crlfLines(const Lines &lines)
{
    std::string out;
    for (const std::string &l : lines)
        out += l + "\r\n";
    return out;
}

// 14 header lines "head0" .. "head13", then the records, then blank
// records; the file ends with a line break.
inline std::string lampDatabase(const Records &records, int blankRecords = 0)
{
    Lines lines;
    for (int i = 0; i < 14; ++i)
        lines.push_back("head" + std::to_string(i));
    for (const Lines &r : records)
        lines.insert(lines.end(), r.begin(), r.end());
    lines.resize(lines.size() + static_cast<std::size_t>(3 * blankRecords));
    return crlfLines(lines);
}

inline Records standardLamps()
{
    return {
        {"Left indicator", "Blinker links", "lm_blinker_l"},
        {"Right indicator", "Blinker rechts", "lm_blinker_r"},
        {"Stop brake", "Haltestellenbremse", "bremse_halte"},
        {"Front door", "T\xfcr vorne", "door_0"},
    };
}

// Line i of the interface text table reads "L<i>"; line 30 carries an
// umlaut.
inline std::string textTable()
{
    Lines lines;
    for (int i = 0; i < 62; ++i)
        lines.push_back(i == 30 ? std::string("L30 m\xf6glich") : "L" + std::to_string(i));
    return crlfLines(lines);
}

// A plugin settings file of `count` lines "cfg<i>".
inline std::string pluginSettings(int count)
{
    Lines lines;
    for (int i = 0; i < count; ++i)
        lines.push_back("cfg" + std::to_string(i));
    return crlfLines(lines);
}

// A folder as the program holds it: its text with a final separator.
inline Folders::Text folderText(const std::filesystem::path &folder) { return (folder / "").native(); }

inline void write(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read(const std::filesystem::path &path)
{
    std::string out;
    return readWholeFile(path, out) ? out : std::string();
}

// A small installation in a fresh temporary folder, laid out as the real
// one: <root>/Plugins/VESKA/Tesselo/ is the program folder, its
// "Tesselo Files" the data folder, <root>/Plugins/ the plugins folder.
struct Installation
{
    std::filesystem::path root, plugins, program, data;

    Installation()
    {
        std::random_device seed;
        root = std::filesystem::temp_directory_path() / ("tesselo-" + std::to_string(seed()) + std::to_string(seed()));
        plugins = root / "Plugins";
        program = plugins / "VESKA" / "Tesselo";
        data = program / "Tesselo Files";
        std::filesystem::create_directories(data);
    }
    ~Installation()
    {
        std::error_code ec;
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(root, ec);
    }
    Installation(const Installation &) = delete;
    Installation &operator=(const Installation &) = delete;

    void writeStandard() const
    {
        write(data / "OPL Content.db", lampDatabase(standardLamps(), 2));
        write(data / "Tesselo.cfg", textTable());
        write(plugins / "VESKA.cfg", pluginSettings(178));
    }
};

} // namespace veska::creator::testing
