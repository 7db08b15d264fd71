// The Windows binaries read from their files with the MinGW objdump: the
// shipped 32-bit VESKA.dll can be built here but never run, so its format,
// its exports, their stack cleanup and its imports are checked this way.
#include "tests/support/child_process.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>

using veska::test::ChildProcess;

namespace {

// The 32-bit objdump reads the pei-i386 files and the 64-bit one reads the pei-x86-64 files, as
// kBinaries pairs them.
const char *const kObjdump32 = "i686-w64-mingw32-objdump";
const char *const kObjdump64 = "x86_64-w64-mingw32-objdump";

// The set of names each DLL must export, with nothing missing and nothing extra.
const std::set<std::string> kExports = {"PluginStart",          "PluginFinalize",       "AccessVariable",
                                        "AccessStringVariable", "AccessSystemVariable", "AccessTrigger"};

// Windows' own DLLs: a binary that imports anything else (the compiler's
// runtime: libstdc++, libgcc, libwinpthread) does not start on a plain
// Windows installation.
const std::set<std::string> kWindowsDlls = {
    "kernel32.dll", "user32.dll",  "gdi32.dll",  "comctl32.dll", "ws2_32.dll", "msvcrt.dll",
    "advapi32.dll", "shell32.dll", "ole32.dll",  "oleaut32.dll", "comdlg32.dll", "uxtheme.dll",
    "winmm.dll",    "imm32.dll",   "version.dll", "shlwapi.dll", "bcrypt.dll"};

// Waits up to 120 s. A failed start, a timeout or a nonzero exit code gives an empty string, and
// each caller then finds nothing in it.
std::string objdump(const std::string &program, const std::vector<std::string> &args)
{
    ChildProcess p;
    if (!p.start(program, args) || !p.waitForExit(120000) || p.exitCode() != 0)
        return {};
    return p.output();
}

// Splits on '\n' alone, so a '\r' would stay at the end of a line.
std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Each byte passes through unsigned char, so bytes above 127 never reach tolower as negative
// values.
std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Prints hex digits with no prefix and no leading zeros; 0x10001000 gives "10001000", and callers
// add the "0x".
std::string hex(std::uint64_t v)
{
    std::ostringstream out;
    out << std::hex << v;
    return out.str();
}

// Export name -> address, from the export table of `objdump -p`.
std::map<std::string, std::uint64_t> exportTable(const std::string &headers)
{
    // Gathers three things from the text: ImageBase, the export RVAs keyed by their table index,
    // and the (index, name) pairs of the name table. It then joins them by index.
    std::uint64_t imageBase = 0;
    std::map<int, std::uint64_t> rvas;
    std::map<std::string, std::uint64_t> exports;
    const std::regex base(R"(^ImageBase\s+([0-9a-fA-F]+)$)");
    const std::regex rva(R"(^\s*\[\s*(\d+)\] \+base\[\s*\d+\]\s+([0-9a-fA-F]+) Export RVA)");
    const std::regex name(R"(^\s*\[\s*(\d+)\] (\S+)$)");
    bool inNames = false;
    std::vector<std::pair<int, std::string>> names;
    for (const std::string &line : linesOf(headers)) {
        std::smatch m;
        if (std::regex_match(line, m, base))
            imageBase = std::stoull(m[1], nullptr, 16);
        // The name table begins after its heading and ends at the next blank line. Only lines
        // inside it are read as "[n] name", so lines of the same shape elsewhere are not taken as
        // names.
        if (line.starts_with("[Ordinal/Name Pointer] Table")) {
            inNames = true;
            continue;
        }
        if (inNames && line.find_first_not_of(" \t\r") == std::string::npos)
            inNames = false;
        // RVA lines are recognised wherever they appear, by their "+base[...] ... Export RVA"
        // form.
        if (std::regex_search(line, m, rva))
            rvas[std::stoi(m[1])] = std::stoull(m[2], nullptr, 16);
        else if (inNames && std::regex_match(line, m, name))
            names.emplace_back(std::stoi(m[1]), m[2]);
    }
    // Each address is ImageBase plus the RVA of the name's index. For example, ImageBase 10000000
    // and an RVA of 1a30 at index 0 named PluginStart give 0x10001a30. A name whose index has no
    // RVA gets ImageBase alone.
    for (const auto &[ordinal, n] : names)
        exports[n] = imageBase + (rvas.count(ordinal) ? rvas[ordinal] : 0);
    // An entry without a name would be an export by ordinal only.
    if (rvas.size() != exports.size())
        exports["(exports without a name)"] = 0;
    // The marker entry, when present, makes the name set differ from kExports, so the export test
    // fails and shows it.
    return exports;
}

// The value of a field line of `objdump -p` ("Name<white space>value").
std::string fieldOf(const std::string &headers, const std::string &field)
{
    // The field must be followed by white space, so a longer field that starts with the same name
    // does not match. The value starts at the first non-blank character after it. A missing field
    // gives "<no Field>", which matches no expected value.
    for (const std::string &line : linesOf(headers))
        if (line.starts_with(field) && line.size() > field.size() && std::isspace((unsigned char)line[field.size()]))
            return line.substr(line.find_first_not_of(" \t", field.size()));
    return "<no " + field + ">";
}

// One checked file: a label for the traces, the objdump that reads it, its path, and the file
// format and Magic text expected.
struct Binary
{
    const char *name;
    const char *objdump;
    const char *file;
    const char *format;
    const char *magic;
};

// Rows 0 and 1 are the two DLLs, and they alone are used by the export tests. Each Magic text
// holds the tab that objdump prints between the number and its name.
const Binary kBinaries[] = {
    {"VESKA.dll", kObjdump32, VESKA_WIN32_DLL, "pei-i386", "010b\t(PE32)"},
    {"VESKA.dll, 64-bit twin", kObjdump64, VESKA_WIN64_DLL, "pei-x86-64", "020b\t(PE32+)"},
    {"simhost.exe", kObjdump32, VESKA_WIN32_SIMHOST, "pei-i386", "010b\t(PE32)"},
    {"simhost.exe, 64-bit", kObjdump64, VESKA_WIN64_SIMHOST, "pei-x86-64", "020b\t(PE32+)"},
};

} // namespace

TEST(DllFiles, FileFormat)
{
    // The format is matched together with its newline, so a longer format name that begins with
    // the same text does not pass.
    for (const Binary &b : kBinaries) {
        SCOPED_TRACE(b.name);
        const std::string headers = objdump(b.objdump, {"-p", b.file});
        ASSERT_FALSE(headers.empty()) << b.objdump << " -p " << b.file << " failed";
        EXPECT_NE(headers.find(std::string("file format ") + b.format + "\n"), std::string::npos);
        EXPECT_EQ(fieldOf(headers, "Magic"), b.magic) << headers.substr(0, 600);
    }
}

TEST(DllFiles, ExportsExactlyTheSixNames)
{
    // Only the two DLLs export the plugin's names; the simhost programs are skipped.
    for (const Binary &b : {kBinaries[0], kBinaries[1]}) {
        SCOPED_TRACE(b.name);
        std::set<std::string> names;
        for (const auto &[n, address] : exportTable(objdump(b.objdump, {"-p", b.file})))
            names.insert(n);
        EXPECT_EQ(names, kExports);
    }
}

TEST(DllFiles, ImportsOnlyWindowsDlls)
{
    // Matches each import line of objdump -p and captures the DLL name.
    const std::regex dllName(R"(^\s*DLL Name: (\S+)$)");
    for (const Binary &b : kBinaries) {
        SCOPED_TRACE(b.name);
        std::vector<std::string> imports;
        for (const std::string &line : linesOf(objdump(b.objdump, {"-p", b.file})))
            if (std::smatch m; std::regex_match(line, m, dllName))
                imports.push_back(m[1]);
        std::string all;
        for (const std::string &dll : imports)
            all += dll + ' ';
        // kernel32.dll must be among the imports, which also stops an empty import list from
        // passing.
        EXPECT_NE(std::find_if(imports.begin(), imports.end(), [](const std::string &d) { return lower(d) == "kernel32.dll"; }),
                  imports.end())
            << all;
        for (const std::string &dll : imports)
            EXPECT_TRUE(kWindowsDlls.count(lower(dll))) << dll << " is no Windows DLL";
    }
}

TEST(DllFiles, ExportsCleanUpTheirArguments)
{
    // Standard call: the export removes its arguments, 4 bytes each.
    const std::pair<const char *, const char *> rows[] = {
        {"PluginStart", "ret    $0x4"},           {"PluginFinalize", "ret"},
        {"AccessVariable", "ret    $0xc"},        {"AccessStringVariable", "ret    $0xc"},
        {"AccessSystemVariable", "ret    $0xc"}, {"AccessTrigger", "ret    $0x8"},
    };
    // The addresses include ImageBase, as objdump -d prints them, so they can serve directly as
    // start and stop addresses.
    const std::map<std::string, std::uint64_t> exports = exportTable(objdump(kObjdump32, {"-p", VESKA_WIN32_DLL}));
    const std::regex label(R"(^([0-9a-f]+) <(.+)>:$)");
    const std::regex instruction(R"(^\s*[0-9a-f]+:\s+(.*?)\s*$)");
    for (const auto &[name, ret] : rows) {
        SCOPED_TRACE(name);
        const auto found = exports.find(name);
        ASSERT_NE(found, exports.end()) << name << " is not exported";
        const std::uint64_t start = found->second;

        // The export's code runs from its symbol to the next one.
        const std::string code = objdump(kObjdump32, {"-d", "--no-show-raw-insn", "--start-address=0x" + hex(start),
                                                      "--stop-address=0x" + hex(start + 0x4000), VESKA_WIN32_DLL});
        // The first label must sit at the export's address, and the scan stops at the second
        // label. So only the export's own ret instructions are collected, and each must equal its
        // row. For example, AccessVariable takes three 4-byte arguments and returns with ret $0xc.
        std::string symbol;
        std::vector<std::string> rets;
        for (const std::string &line : linesOf(code)) {
            std::smatch m;
            // Instruction lines before the first label are ignored, because symbol is still empty.
            if (std::regex_match(line, m, label)) {
                if (!symbol.empty())
                    break;
                EXPECT_EQ(std::stoull(m[1], nullptr, 16), start);
                symbol = m[2];
            } else if (std::regex_match(line, m, instruction) && !symbol.empty()) {
                const std::string op = m[1];
                // Takes a bare ret or a ret with an operand; the space after "ret" keeps other
                // mnemonics out.
                if (op == "ret" || op.starts_with("ret "))
                    rets.push_back(op);
            }
        }
        // Without any label there is no symbol, so nothing could be checked.
        ASSERT_FALSE(symbol.empty()) << "no symbol at the export's address (a stripped DLL?)";
        ASSERT_FALSE(rets.empty()) << symbol << " has no ret of its own";
        // The comparison is exact, including the spaces objdump puts between ret and its operand.
        for (const std::string &r : rets)
            EXPECT_EQ(r, ret);
    }
}
