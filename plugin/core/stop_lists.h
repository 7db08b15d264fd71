#pragma once

#include "plugin/core/plugin_state.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace veska::plugin {

// The folders inside a folder, in the order the file system lists them,
// without "." and "..". A missing folder has none.
std::vector<std::filesystem::path> ListFolderEntries(const std::filesystem::path &folder);

// The stop list file of a line key (Windows-1252) in a hof set.
std::filesystem::path stopListPath(const PluginContext &context, const std::filesystem::path &hofSet,
                                   std::string_view lineKey);
// The stop list the plugin loads at start, in the hof set Grundorf.
std::filesystem::path startStopListPath(const PluginContext &context);

// The stop name of string index 0 from the first listed hof set. Throws
// veska::Error when the file cannot be read or the stop index is no whole
// number; the stop name then keeps its value.
void lookUpStopName(PluginState &state, const PluginContext &context);

} // namespace veska::plugin
