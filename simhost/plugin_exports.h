#pragma once

// The six functions of the simulator's plugin interface, as a Windows host
// resolves them from a loaded DLL: standard call on 32-bit Windows, the one
// calling convention on 64-bit.
#include <type_traits>
#include <windows.h>

#if defined(__i386__) || defined(_M_IX86)
#define VESKA_PLUGIN_CALL __stdcall
#else
#define VESKA_PLUGIN_CALL
#endif

namespace veska::simhost {

struct PluginExports
{
    using Start = void(VESKA_PLUGIN_CALL *)(void *owner);
    using Finalize = void(VESKA_PLUGIN_CALL *)();
    using Access = void(VESKA_PLUGIN_CALL *)(unsigned short index, float *value, bool *write);
    using AccessString = void(VESKA_PLUGIN_CALL *)(unsigned short index, wchar_t *value, bool *write);
    using Trigger = void(VESKA_PLUGIN_CALL *)(unsigned short index, bool *active);

    Start start = nullptr;
    Finalize finalize = nullptr;
    Access accessVariable = nullptr;
    AccessString accessStringVariable = nullptr;
    Access accessSystemVariable = nullptr;
    Trigger accessTrigger = nullptr;

    // Returns the name of the first export the DLL lacks, or nullptr.
    const char *resolve(HMODULE library)
    {
        const char *missing = nullptr;
        auto find = [&](auto &fn, const char *name) {
            using Fn = std::remove_reference_t<decltype(fn)>;
            fn = reinterpret_cast<Fn>(reinterpret_cast<void *>(GetProcAddress(library, name)));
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
