// "VESKA Server.exe" as it ships: a 64-bit GUI program that imports only
// Windows' own libraries (no toolkit, no MinGW runtime DLL).
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// Runs the MinGW objdump with args, stderr merged into its output, and returns the whole output
// read in 4096-byte chunks; the result is empty if popen fails.
std::string objdump(const std::string &args)
{
    std::string out;
    FILE *p = popen(("x86_64-w64-mingw32-objdump " + args + " 2>&1").c_str(), "r");
    if (!p)
        return out;
    std::array<char, 4096> buf;
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p))
        out.append(buf.data(), n);
    pclose(p);
    return out;
}

} // namespace

TEST(ServerExe, Pe32PlusGuiWithWindowsImportsOnly)
{
    const std::string headers = objdump("-p '" VESKA_SERVER_EXE "'");
    EXPECT_NE(headers.find("file format pei-x86-64"), std::string::npos) << headers.substr(0, 400);
    EXPECT_NE(headers.find("(PE32+)"), std::string::npos);
    EXPECT_NE(headers.find("(Windows GUI)"), std::string::npos);
    const std::set<std::string> allowed{"ADVAPI32.dll", "COMCTL32.dll", "GDI32.dll", "KERNEL32.dll", "msvcrt.dll",
                                        "SHELL32.dll", "USER32.dll", "WS2_32.dll"};
    std::set<std::string> imported;
    // Each import entry is a line starting with DLL Name: and the name runs from just after those
    // 10 characters to the end of that line.
    for (std::size_t at = headers.find("DLL Name: "); at != std::string::npos; at = headers.find("DLL Name: ", at + 1))
        imported.insert(headers.substr(at + 10, headers.find('\n', at) - at - 10));
    // A listing without import lines would otherwise let the loop below pass with nothing checked.
    EXPECT_FALSE(imported.empty());
    for (const std::string &dll : imported)
        EXPECT_TRUE(allowed.count(dll)) << dll;
    EXPECT_TRUE(imported.count("WS2_32.dll"));
}
