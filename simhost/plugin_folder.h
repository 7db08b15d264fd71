#pragma once

// Finding the simulator folder, its plugin list files and the DLLs they
// name, as the simulator does on Windows.
#include <string>
#include <string_view>
#include <vector>

namespace veska::simhost {

// The folder of this program's file, with a trailing separator.
std::wstring programFolder();

// The names of every "*.opl" file in a folder, sorted without regard to case.
std::vector<std::wstring> pluginListFiles(const std::wstring &folder);

// The name of the file in the folder that the list's library name stands
// for, matched without regard to case; empty when there is none.
std::wstring findLibrary(const std::wstring &folder, std::string_view cp1252Name);

std::string toUtf8(std::wstring_view text);
std::wstring fromCp1252(std::string_view bytes);

} // namespace veska::simhost
