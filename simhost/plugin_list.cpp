/*
 * Parses a plugin list file into a PluginList. The text is split into lines by LineFile and each
 * line is trimmed before use. A section header line selects its target: "[dll]" takes the next
 * line as the library, and the four list headers take a count line followed by that many names.
 * Any other line is skipped. readPluginList reads the file and rethrows parse errors with the file
 * name in front.
 */
#include "simhost/plugin_list.h"

#include "common/line_file.h"

#include <charconv>

namespace veska::simhost {
namespace {

// The same six characters that isspace accepts in the C locale.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace

PluginList parsePluginList(std::string_view bytes)
{
    const LineFile file = LineFile::fromBytes(bytes);
    // The empty line after a final line break holds no name.
    std::size_t n = file.count();
    // Only the final line is dropped, and only when it is empty; blank lines elsewhere still count
    // as lines.
    if (n > 0 && file.line(n - 1).empty())
        --n;
    auto line = [&](std::size_t i) { return trimmed(file.line(i)); };

    PluginList list;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view section = line(i);
        if (section == "[dll]") {
            // Consumes the next line as the name; a second [dll] section replaces the first.
            list.library = std::string(line(++i));
            continue;
        }
        std::vector<std::string> *names = section == "[varlist]"         ? &list.variables
                                          : section == "[stringvarlist]" ? &list.stringVariables
                                          : section == "[systemvarlist]" ? &list.systemVariables
                                          : section == "[triggers]"      ? &list.triggers
                                                                         : nullptr;
        // Lines outside any known section, including stray names, are skipped one at a time.
        if (!names)
            continue;
        const std::string_view countText = line(++i);
        std::size_t count = 0;
        const auto [end, ec] = std::from_chars(countText.data(), countText.data() + countText.size(), count);
        if (countText.empty() || ec != std::errc() || end != countText.data() + countText.size())
            throw PluginListError("the count after " + std::string(section) + " is no number");
        // The names follow the count line; a list cut short is a broken file.
        if (count > n - i - 1)
            throw PluginListError(std::string(section) + " announces " + std::to_string(count)
                                  + " names, the file ends after " + std::to_string(n - i - 1));
        for (std::size_t k = 0; k < count; ++k)
            names->emplace_back(line(++i));
    }
    return list;
}

PluginList readPluginList(const std::filesystem::path &path)
{
    // The file name as UTF-8 bytes, for use in the error text.
    const std::u8string utf8Name = path.filename().u8string();
    const std::string name(utf8Name.begin(), utf8Name.end());
    std::string bytes;
    if (!readWholeFile(path, bytes))
        throw PluginListError(name + ": cannot be read");
    try {
        return parsePluginList(bytes);
    } catch (const PluginListError &e) {
        // The parse error gets the file name put in front, as in "x.opl: the count after [varlist]
        // is no number".
        throw PluginListError(name + ": " + e.what());
    }
}

} // namespace veska::simhost
