// simhost: stands in for the simulator. It lives in the simulator folder,
// reads every plugin list file in Plugins/, loads the DLLs they name and
// drives their exports once a frame with a demo drive.
//
//   simhost [--quit-after-ms N]

#include "simhost/host_window.h"
#include "simhost/plugin_folder.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <windows.h>

using namespace veska::simhost;

namespace {

// Set just before the console handler is installed, so the handler posts WM_QUIT to the thread
// that then calls host.run rather than to the handler's own thread.
DWORD mainThread = 0;

// Flushes stdout first so the "loaded" lines printed so far come out before the error on stderr;
// always returns 1, so callers return it directly as the exit code.
int fail(const std::string &line)
{
    std::fflush(stdout);
    std::fprintf(stderr, "simhost: %s\n", line.c_str());
    return 1;
}

// Ctrl+C in the console ends the drive as closing the window does.
BOOL WINAPI consoleControl(DWORD)
{
    // The system calls this handler on a thread of its own, so it can only post the quit to the
    // main thread's queue; returning TRUE marks the event handled, so the default handler does not
    // end the process.
    PostThreadMessageW(mainThread, WM_QUIT, 0, 0);
    return TRUE;
}

} // namespace

int main(int argc, char **argv)
{
    // -1 means no time limit.
    long long quitAfterMs = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The flag must have a value after it; "--quit-after-ms" as the last argument falls
        // through to the unknown-argument error.
        if (arg == "--quit-after-ms" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), quitAfterMs);
            // from_chars reads "-5" as a number, so the sign check rejects it; the end check
            // rejects "100ms", whose leading "100" would otherwise parse.
            if (ec != std::errc() || end != value.data() + value.size() || quitAfterMs < 0)
                return fail("--quit-after-ms takes a whole number of milliseconds");
        } else {
            return fail("unknown argument " + std::string(arg) + " (usage: simhost [--quit-after-ms N])");
        }
    }

    const std::wstring plugins = programFolder() + L"Plugins/";
    const std::vector<std::wstring> listFiles = pluginListFiles(plugins);
    if (listFiles.empty())
        return fail("no plugin list file (*.opl) in " + toUtf8(plugins));

    std::vector<LoadedPlugin> loaded;
    for (const std::wstring &listFile : listFiles) {
        const std::string listName = toUtf8(listFile);
        LoadedPlugin p;
        try {
            p.list = readPluginList(std::filesystem::path(plugins + listFile));
        } catch (const PluginListError &e) {
            return fail(e.what());
        }
        // Empty when the file has no [dll] section or the line after it is blank.
        if (p.list.library.empty())
            return fail(listName + " names no DLL under [dll]");
        // The match ignores case, and the name comes back as it is spelled on disk, so the load
        // path uses the folder's spelling.
        p.fileName = findLibrary(plugins, p.list.library);
        if (p.fileName.empty())
            return fail("cannot load " + toUtf8(fromCp1252(p.list.library)) + " named by " + listName
                        + ": no such DLL in " + toUtf8(plugins));
        p.module = LoadLibraryW((plugins + p.fileName).c_str());
        if (!p.module)
            return fail("cannot load " + toUtf8(p.fileName) + " named by " + listName + ": Windows error "
                        + std::to_string(GetLastError()));
        // resolve reports only the first missing export, so a DLL lacking several exports names
        // just one of them.
        if (const char *missing = p.exports.resolve(p.module))
            return fail("cannot load " + toUtf8(p.fileName) + " named by " + listName + ": it lacks " + missing);
        std::printf("simhost: loaded %s for %s from %s (%zu variables, %zu string variables, %zu system variables, "
                    "%zu triggers)\n",
                    toUtf8(p.fileName).c_str(), toUtf8(fromCp1252(p.list.library)).c_str(), listName.c_str(),
                    p.list.variables.size(), p.list.stringVariables.size(), p.list.systemVariables.size(),
                    p.list.triggers.size());
        loaded.push_back(std::move(p));
    }
    std::fflush(stdout);

    mainThread = GetCurrentThreadId();
    SetConsoleCtrlHandler(consoleControl, TRUE);

    // The loaded plugins are moved into the host, which drives them for the whole run.
    HostWindow host(std::move(loaded));
    host.run(quitAfterMs);
    return 0;
}
