// Any bytes as a plugin list file: the reader either reads it or throws its
// own error, and a list it read, written out again, reads back the same.
#include "simhost/plugin_list.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using veska::simhost::PluginList;
using veska::simhost::PluginListError;

namespace {

void write(std::string &out, const char *section, const std::vector<std::string> &names)
{
    out += section;
    out += "\r\n" + std::to_string(names.size()) + "\r\n";
    for (const std::string &name : names)
        out += name + "\r\n";
}

bool operator==(const PluginList &a, const PluginList &b)
{
    return a.library == b.library && a.variables == b.variables && a.stringVariables == b.stringVariables
           && a.systemVariables == b.systemVariables && a.triggers == b.triggers;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    PluginList list;
    try {
        list = veska::simhost::parsePluginList(std::string_view(reinterpret_cast<const char *>(data), size));
    } catch (const PluginListError &) {
        return 0;
    }
    std::string again = "[dll]\r\n" + list.library + "\r\n";
    write(again, "[varlist]", list.variables);
    write(again, "[stringvarlist]", list.stringVariables);
    write(again, "[systemvarlist]", list.systemVariables);
    write(again, "[triggers]", list.triggers);
    if (!(veska::simhost::parsePluginList(again) == list))
        __builtin_trap();
    return 0;
}
