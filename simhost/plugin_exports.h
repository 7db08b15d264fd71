#pragma once

// The six functions of the simulator's plugin interface, as a host resolves
// them from a loaded library. Plain C++, so hosts without Qt can use it.
#include <dlfcn.h>
#include <type_traits>

namespace veska::simhost {

struct PluginExports
{
    using Start = void (*)(void *owner);
    using Finalize = void (*)();
    using Access = void (*)(unsigned short index, float *value, bool *write);
    using AccessString = void (*)(unsigned short index, const char16_t *value, bool *write);
    using Trigger = void (*)(unsigned short index, bool *active);

    Start start = nullptr;
    Finalize finalize = nullptr;
    Access accessVariable = nullptr;
    AccessString accessStringVariable = nullptr;
    Access accessSystemVariable = nullptr;
    Trigger accessTrigger = nullptr;

    // Returns the name of the first export the library lacks, or nullptr.
    const char *resolve(void *library)
    {
        const char *missing = nullptr;
        auto find = [&](auto &fn, const char *name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(library, name));
            if (!fn && !missing)
                missing = name;
        };
        find(start, "PluginStart");
        find(finalize, "PluginFinalize");
        find(accessVariable, "AccessVariable");
        find(accessStringVariable, "AccessStringVariable");
        find(accessSystemVariable, "AccessSystemVariable");
        find(accessTrigger, "AccessTrigger");
        return missing;
    }
};

} // namespace veska::simhost
