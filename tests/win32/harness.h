#pragma once

// The plugin's Windows test programs: the cases and checks of
// harness_cases.h, and a main that first moves the program into a simulator
// folder of its own (see simulator_folder.h), since the plugin takes its
// folder from the host program's path.
#include "tests/win32/harness_cases.h"
#include "tests/win32/simulator_folder.h"

namespace veska::wintest {

inline int main(int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    if (!takeInsideFlag(args))
        return runInSimulatorFolder(args);
    return runAll(int(args.size()), args.data());
}

} // namespace veska::wintest

#define VESKA_TEST_MAIN()                                                                                         \
    int main(int argc, char **argv) { return ::veska::wintest::main(argc, argv); }
