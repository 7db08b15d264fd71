#pragma once

#include <filesystem>
#include <string>

namespace veska::creator {

// The three folders of the program as the system's own path text, each
// ending in a separator (a drive alone, "C:", is left without one). File
// names are appended to them as text.
struct Folders
{
    using Text = std::filesystem::path::string_type;

    Text program;
    Text data;
    Text plugins;

    static Folders fromProgramFolder(const std::filesystem::path &programFolder);
};

// The folder two levels above the program folder: twice drop a final
// separator and cut after the last separator or drive colon.
Folders::Text pluginsFolderOf(Folders::Text programFolder);
// The program folder without its final separator, then "Tesselo Files" and
// a separator.
Folders::Text dataFolderOf(Folders::Text programFolder);

// A folder text followed by a plain ASCII file name.
std::filesystem::path inFolder(const Folders::Text &folder, const char *asciiName);

} // namespace veska::creator
