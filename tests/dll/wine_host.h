#pragma once

// Running the Windows builds' programs under Wine from a native test: a
// simulator folder laid out from data/OMSI with the 64-bit twin of the
// plugin, and the programs started through tools/wine-run on the build's
// prefix. The build names the files (tests/dll/CMakeLists.txt).
#include "tests/support/child_process.h"
#include "tests/support/files.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace veska::test {

// The default installation in `folder`, the twin DLL as Plugins/VESKA.dll,
// and each Windows program of `programs` at the top, since the plugin takes
// its folder from the host program's path.
inline bool layOutSimulatorFolder(const std::filesystem::path &folder, const std::vector<std::filesystem::path> &programs)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!copyTree(VESKA_DATA_OMSI, folder))
        return false;
    if (!fs::copy_file(VESKA_WIN64_DLL, folder / "Plugins" / "VESKA.dll", fs::copy_options::overwrite_existing, ec))
        return false;
    for (const fs::path &program : programs)
        if (!fs::copy_file(program, folder / program.filename(), ec))
            return false;
    return true;
}

inline bool startUnderWine(ChildProcess &process, const std::filesystem::path &program,
                           const std::vector<std::string> &args = {}, bool takeErrors = false)
{
    std::vector<std::string> all{"--prefix", VESKA_WINEPREFIX, program.string()};
    all.insert(all.end(), args.begin(), args.end());
    return process.start(VESKA_WINE_RUN, all, takeErrors);
}

} // namespace veska::test
