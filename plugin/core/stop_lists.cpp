/*
 * Lists the hof set folders and builds stop list paths of the form hof folder, set, line key plus
 * ".txt". The stop name lookup reloads a list only when the line key differs from the remembered
 * one, then takes the line at the stop index.
 */
#include "plugin/core/stop_lists.h"

#include "common/error.h"
#include "common/platform_errors.h"
#include "common/value_text.h"

#include <system_error>

namespace veska::plugin {

std::vector<std::filesystem::path> ListFolderEntries(const std::filesystem::path &folder)
{
    // The directory iterator keeps the order in which the system lists the
    // entries; it never yields "." or "..".
    std::vector<std::filesystem::path> names;
    std::error_code ec;
    // Any error ends the listing quietly with the names found so far; a missing folder gives an
    // empty list.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // An entry whose type cannot be read counts as not a folder.
        if (it->is_directory(typeError))
            names.push_back(it->path().filename());
    }
    return names;
}

std::filesystem::path stopListPath(const PluginContext &context, const std::filesystem::path &hofSet,
                                   std::string_view lineKey)
{
    std::filesystem::path path = context.hofFolder() / hofSet / pathFromCp1252(lineKey);
    // += extends the file name itself, so the key "0000000" becomes "0000000.txt".
    path += ".txt";
    return path;
}

std::filesystem::path startStopListPath(const PluginContext &context)
{
    return stopListPath(context, "Grundorf", "0000000");
}

void lookUpStopName(PluginState &state, const PluginContext &context)
{
    const LineKey lineKey = lineKeyOf(state.lineText, state.routeText);
    if (lineKey.view() != state.rememberedLineKey.view()) {
        if (state.selectedHofSet < 0 || state.selectedHofSet >= static_cast<int>(state.hofSets.size()))
            throw Error(listIndexText(0));
        state.firstSetStopList.load(stopListPath(context, state.hofSets[state.selectedHofSet], lineKey));
    }
    // toWholeNumber throws when the stop index is no whole number, so stopName keeps its old
    // value.
    const std::string &name = state.firstSetStopList.line(static_cast<long long>(toWholeNumber(state.stopIndexText)));
    if (state.stopName != name)
        state.stopName.assign(name);
}

} // namespace veska::plugin
