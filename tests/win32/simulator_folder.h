#pragma once

#include "common/line_file.h"

// The plugin reads its settings from the Plugins folder beside the host
// program, so each test program runs from a simulator folder of its own: a
// copy of the default installation (data/OMSI) in the temporary folder with
// the DLL under test in Plugins/ and a copy of the program at the top.
// The build names both sources (see tests/win32/CMakeLists.txt).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>
#include <windows.h>

#ifndef VESKA_TEST_DATA_OMSI
#error "VESKA_TEST_DATA_OMSI names the default installation's simulator folder"
#endif
#ifndef VESKA_TEST_DLL
#error "VESKA_TEST_DLL names the plugin DLL under test"
#endif

namespace veska::wintest {

inline constexpr char kInsideFlag[] = "--in-simulator-folder";

inline std::wstring programPath()
{
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), DWORD(path.size())));
    return path;
}

// The simulator folder: this program's folder, with a trailing separator.
inline std::wstring simulatorFolder()
{
    const std::wstring path = programPath();
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

inline std::wstring pluginsFolder() { return simulatorFolder() + L"Plugins/"; }
inline std::wstring pluginDll() { return pluginsFolder() + L"VESKA.dll"; }

// Removes the flag that marks a run inside the simulator folder; true when
// it was there.
inline bool takeInsideFlag(std::vector<char *> &args)
{
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (std::string_view(*it) == kInsideFlag) {
            args.erase(it);
            return true;
        }
    }
    return false;
}

// Lays out a fresh simulator folder, runs this program's copy there with the
// same arguments and returns its exit code. The folder goes afterwards,
// unless the run failed: then it stays for a look and its path is printed.
inline int runInSimulatorFolder(const std::vector<char *> &args)
{
    namespace fs = std::filesystem;
    const fs::path self(programPath());
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    const fs::path folder = fs::path(temp) / (L"veska-" + self.stem().wstring() + L"-"
                                               + std::to_wstring(GetCurrentProcessId()));
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    fs::copy(fs::path(VESKA_TEST_DATA_OMSI), folder, fs::copy_options::recursive, ec);
    if (!ec)
        fs::copy_file(fs::path(VESKA_TEST_DLL), folder / "Plugins" / "VESKA.dll", fs::copy_options::overwrite_existing,
                      ec);
    const fs::path copy = folder / self.filename();
    if (!ec)
        fs::copy_file(self, copy, ec);
    if (ec) {
        std::printf("cannot lay out the simulator folder %ls: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }

    std::wstring commandLine = L"\"" + copy.wstring() + L"\"";
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg(args[i]);
        commandLine += L" \"" + std::wstring(arg.begin(), arg.end()) + L"\"";
    }
    commandLine += L" " + std::wstring(std::begin(kInsideFlag), std::end(kInsideFlag) - 1);
    std::fflush(stdout);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(copy.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        std::printf("cannot start %ls: Windows error %lu\n", copy.c_str(), GetLastError());
        return 1;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (code != 0) {
        std::printf("simulator folder kept: %ls\n", folder.c_str());
        return int(code);
    }
    for (int attempt = 0; attempt < 20; ++attempt) {
        fs::remove_all(folder, ec);
        if (!ec)
            break;
        Sleep(100);
    }
    return 0;
}

// Plugins/VESKA.cfg as lines, read and written as the plugin does.
inline std::filesystem::path settingsFile() { return std::filesystem::path(pluginsFolder() + L"VESKA.cfg"); }

inline std::vector<std::string> settingsLines()
{
    veska::LineFile file;
    file.tryLoad(settingsFile());
    return file.lines();
}

// Sets one line (0-based) of Plugins/VESKA.cfg, Windows-1252 text; the file
// grows to hold it.
inline void setSettingsLine(std::size_t line, std::string_view text)
{
    veska::LineFile file;
    file.tryLoad(settingsFile());
    if (line >= file.count())
        file.lines().resize(line + 1);
    file.setLine(line, text);
    file.save(settingsFile());
}

} // namespace veska::wintest
