// The file a Windows user installs: a PE32+ program for the GUI subsystem
// whose imports are Windows' own DLLs, with the C++ runtime linked in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

// Runs objdump -p on the installed executable through a shell pipe and returns all it printed.
// Both paths are quoted so that spaces in them survive the shell. If popen fails, the pipe is
// null, nothing is read and the result is empty.
std::string objdump()
{
    const std::string command = std::string("\"") + VESKA_OBJDUMP + "\" -p \"" + VESKA_TESSELO_EXE + "\"";
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[4096];
    // fread returns 0 at end of output or on error, which ends the loop.
    for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        out.append(buffer, n);
    return out;
}

} // namespace

TEST(TesseloExe, Pe32PlusGuiWithWindowsImportsOnly)
{
    const std::string dump = objdump();
    // Magic is asserted first and fatally: without it the text is no PE header listing, and the
    // whole dump is shown.
    ASSERT_NE(dump.find("Magic"), std::string::npos) << dump;
    EXPECT_NE(dump.find("(PE32+)"), std::string::npos);
    EXPECT_NE(dump.find("(Windows GUI)"), std::string::npos);
    const std::set<std::string> windows = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "msvcrt.dll"};
    std::istringstream lines(dump);
    int imports = 0;
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find("DLL Name: ");
        if (at == std::string::npos)
            continue;
        // 10 is the length of "DLL Name: ". Lowercasing lets a name such as KERNEL32.dll match its
        // entry in the set.
        std::string name = line.substr(at + 10);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_TRUE(windows.count(name)) << name;
        ++imports;
    }
    // At least one import must have been seen, so an unparsed dump cannot pass the loop with
    // nothing checked.
    EXPECT_GT(imports, 0);
}
