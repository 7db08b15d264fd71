#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace veska::simhost {

// One plugin list file as the simulator reads it: the library to load and
// the four lists whose positions are the variable indices. Names are the
// file's bytes (Windows-1252), trimmed.
struct PluginList
{
    std::string library;   // as the file names it, e.g. "veska.dll"
    std::vector<std::string> variables;
    std::vector<std::string> stringVariables;
    std::vector<std::string> systemVariables;
    std::vector<std::string> triggers;
};

class PluginListError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Sections "[dll]", "[varlist]", "[stringvarlist]", "[systemvarlist]" and
// "[triggers]"; each list is a count line and that many names. Other lines
// are skipped. Throws PluginListError on a count that is no number or
// promises more names than the file has.
PluginList parsePluginList(std::string_view bytes);

// The same for a file; the error names the file.
PluginList readPluginList(const std::filesystem::path &path);

} // namespace veska::simhost
