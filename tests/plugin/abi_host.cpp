// A host without Qt that loads the plugin library the way the simulator
// does, drives one frame of deliveries and exits, with or without
// PluginFinalize. Prints what it observed.
#include "simhost/plugin_exports.h"

#include <cstdio>
#include <string>
#include <cstring>
#include <dlfcn.h>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: abi_host LIBRARY finalize|exit\n");
        return 2;
    }
    void *lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "cannot load: %s\n", dlerror());
        return 3;
    }
    veska::simhost::PluginExports plugin;
    if (const char *missing = plugin.resolve(lib)) {
        std::fprintf(stderr, "missing export %s\n", missing);
        return 4;
    }

    plugin.start(nullptr);
    // QCoreApplication::self, reached through the library's own Qt.
    auto self = reinterpret_cast<void **>(dlsym(lib, "_ZN16QCoreApplication4selfE"));
    std::printf("application: %s\n", self && *self ? "created" : "missing");

    for (int frame = 0; frame < 3; ++frame) {
        for (unsigned short i = 55; i-- > 0;) {
            float v = float(i % 3);
            bool write = true;
            plugin.accessVariable(i, &v, &write);
        }
        std::string cleared;
        for (unsigned short i = 0; i < 8; ++i) {
            bool write = true;
            plugin.accessStringVariable(i, u"Stra\u00dfe", &write);
            if (!write)
                cleared += " " + std::to_string(i);
        }
        float v = 1;
        bool write = true;
        plugin.accessSystemVariable(0, &v, &write);
        bool active = true;
        plugin.accessTrigger(0, &active);
        if (cleared.empty())
            std::printf("frame %d: write flags kept\n", frame);
        else
            std::printf("frame %d: write flags cleared at%s\n", frame, cleared.c_str());
    }

    if (std::strcmp(argv[2], "finalize") == 0)
        plugin.finalize();
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
