// QRW.exe read from its file with the MinGW objdump: a 64-bit program of the
// GUI subsystem that imports only Windows' own libraries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

// Runs objdump -p through the shell and returns its standard output, discarding stderr. The result
// is empty when popen fails or objdump prints nothing.
std::string objdumpHeaders(const std::string &file)
{
    std::string out;
    if (FILE *pipe = popen(("x86_64-w64-mingw32-objdump -p '" + file + "' 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        // Reads until fread returns 0.
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

TEST(QrwFile, SixtyFourBitGuiProgramImportingOnlyWindowsLibraries)
{
    const std::string headers = objdumpHeaders(VESKA_WIN64_QRW);
    // Without headers, the rest of the test is skipped.
    ASSERT_FALSE(headers.empty()) << "objdump -p " << VESKA_WIN64_QRW << " failed";
    EXPECT_NE(headers.find("file format pei-x86-64\n"), std::string::npos);
    // 020b is the PE32+ magic and subsystem 2 is Windows GUI. The regexes require each entry on
    // its own line.
    EXPECT_TRUE(std::regex_search(headers, std::regex("\nMagic\\s+020b\\s+\\(PE32\\+\\)\n")));
    EXPECT_TRUE(std::regex_search(headers, std::regex("\nSubsystem\\s+00000002\\s+\\(Windows GUI\\)\n")));

    const std::vector<std::string> windows = {"kernel32.dll", "user32.dll", "gdi32.dll", "ws2_32.dll",
                                              "comctl32.dll", "msvcrt.dll", "advapi32.dll", "shell32.dll"};
    std::vector<std::string> imports;
    const std::regex dllName(R"(DLL Name: (\S+))");
    // Collects each "DLL Name:" entry in lower case, so differences in case do not matter.
    for (auto it = std::sregex_iterator(headers.begin(), headers.end(), dllName); it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[1];
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        imports.push_back(name);
    }
    // kernel32.dll must be imported, and every import must be one of the listed Windows libraries.
    EXPECT_NE(std::find(imports.begin(), imports.end(), "kernel32.dll"), imports.end());
    for (const std::string &dll : imports)
        EXPECT_NE(std::find(windows.begin(), windows.end(), dll), windows.end()) << dll << " is no Windows library";
}

} // namespace
