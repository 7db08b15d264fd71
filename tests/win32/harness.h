#pragma once

// A small test harness for the Windows test programs run under Wine.
//
//   VESKA_TEST(accessLeavesArguments) { CHECK(x); CHECK_EQ(a, b); }
//   VESKA_TEST_MAIN()
//
// Cases run in the order they stand; names given on the command line run
// only those. A failed check reports and the case goes on; an exception ends
// the case. The program prints "N passed, N failed" and exits 1 on failure.
//
// VESKA_TEST_MAIN first moves the program into a simulator folder of its
// own (see simulator_folder.h), since the plugin takes its folder from the
// host program's path; VESKA_TEST_MAIN_HERE runs the cases where the program
// stands (tests of the programs and of the shared Win32 layer).
#include "tests/win32/simulator_folder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>
#include <windows.h>

namespace veska::wintest {

struct Case
{
    const char *name;
    void (*run)();
};

inline std::vector<Case> &cases()
{
    static std::vector<Case> all;
    return all;
}

struct Register
{
    Register(const char *name, void (*run)()) { cases().push_back({name, run}); }
};

struct Progress
{
    const char *currentCase = "";
    std::vector<std::string> rows;   // labels of the table rows being run
    int failedChecks = 0;
};

inline Progress &progress()
{
    static Progress p;
    return p;
}

// Labels the failures of one row of a table of cases.
class Row
{
public:
    explicit Row(std::string label) { progress().rows.push_back(std::move(label)); }
    ~Row() { progress().rows.pop_back(); }
    Row(const Row &) = delete;
    Row &operator=(const Row &) = delete;
};

template<typename T>
std::string show(const T &value)
{
    if constexpr (std::is_same_v<T, std::wstring> || std::is_same_v<T, std::wstring_view>
                  || std::is_same_v<T, const wchar_t *> || std::is_same_v<T, wchar_t *>) {
        const std::wstring_view w(value);
        std::string out = "L\"";
        for (wchar_t c : w)
            out += (c >= 32 && c < 127) ? std::string(1, char(c)) : "\\u" + std::to_string(unsigned(c));
        return out + "\"";
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
        return "\"" + std::string(std::string_view(value)) + "\"";
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else {
        std::ostringstream s;
        s << value;
        return s.str();
    }
}

inline void report(const char *file, int line, const std::string &what)
{
    ++progress().failedChecks;
    std::string where;
    for (const std::string &row : progress().rows)
        where += " [" + row + "]";
    const char *base = std::strrchr(file, '/');
    std::printf("  FAIL %s%s, %s:%d: %s\n", progress().currentCase, where.c_str(), base ? base + 1 : file, line,
                what.c_str());
    std::fflush(stdout);
}

inline bool check(bool ok, const char *expression, const char *file, int line)
{
    if (!ok)
        report(file, line, expression);
    return ok;
}

template<typename A, typename B>
bool checkEqual(const A &actual, const B &expected, const char *actualText, const char *expectedText,
                const char *file, int line)
{
    const bool ok = actual == expected;
    if (!ok)
        report(file, line,
               std::string(actualText) + " == " + expectedText + "\n    actual:   " + show(actual)
                   + "\n    expected: " + show(expected));
    return ok;
}

// A crash ends the program; say in which case it happened.
inline LONG WINAPI reportCrash(EXCEPTION_POINTERS *info)
{
    std::printf("  CRASH in %s: exception 0x%08lx\n", progress().currentCase,
                static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode));
    std::fflush(stdout);
    return EXCEPTION_CONTINUE_SEARCH;
}

inline int runAll(int argc, char **argv)
{
    SetUnhandledExceptionFilter(reportCrash);
    std::vector<std::string_view> wanted(argv + 1, argv + argc);
    int passed = 0;
    int failed = 0;
    for (const Case &c : cases()) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), std::string_view(c.name)) == wanted.end())
            continue;
        progress().currentCase = c.name;
        progress().failedChecks = 0;
        const ULONGLONG began = GetTickCount64();
        try {
            c.run();
        } catch (const std::exception &e) {
            report(__FILE__, __LINE__, std::string("exception: ") + e.what());
        } catch (...) {
            report(__FILE__, __LINE__, "unknown exception");
        }
        const bool ok = progress().failedChecks == 0;
        std::printf("%s %s (%llu ms)\n", ok ? "PASS" : "FAIL", c.name, GetTickCount64() - began);
        std::fflush(stdout);
        (ok ? passed : failed)++;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    return failed == 0 && passed > 0 ? 0 : 1;
}

inline int main(int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    if (!takeInsideFlag(args))
        return runInSimulatorFolder(args);
    return runAll(int(args.size()), args.data());
}

} // namespace veska::wintest

#define VESKA_TEST(name)                                                                                          \
    static void name();                                                                                           \
    static const ::veska::wintest::Register name##Registered(#name, name);                                        \
    static void name()

#define CHECK(condition) ::veska::wintest::check(bool(condition), #condition, __FILE__, __LINE__)
#define CHECK_EQ(actual, expected)                                                                                \
    ::veska::wintest::checkEqual((actual), (expected), #actual, #expected, __FILE__, __LINE__)

#define VESKA_TEST_MAIN()                                                                                         \
    int main(int argc, char **argv) { return ::veska::wintest::main(argc, argv); }
#define VESKA_TEST_MAIN_HERE()                                                                                    \
    int main(int argc, char **argv) { return ::veska::wintest::runAll(argc, argv); }
