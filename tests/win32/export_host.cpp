// A host for the plugin DLL that a native test drives line by line on
// standard input, while its main thread runs a plain message loop as the
// simulator's does (the plugin's windows and socket events live on it).
// It must be started from a simulator folder, its DLL in Plugins/VESKA.dll.
//
// Commands, each answered with "ok COMMAND" (or "error ...") on stdout:
//   start | finalize          PluginStart(nullptr) | PluginFinalize()
//   float I V | string I TEXT set the value delivered for index I (TEXT UTF-8)
//   frame                     deliver every listed variable in list order
//   index I                   AccessVariable(I) alone, with its set value
//   system A-B V              AccessSystemVariable(i, V) for i = A..B
//   trigger A-B 0|1           AccessTrigger(i) for i = A..B
//   exit                      return from main, whether finalized or not
// "system" and "trigger" answer "ok system unchanged" when every argument
// came back as it was handed over.
#include "simhost/plugin_exports.h"
#include "simhost/plugin_list.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

using veska::simhost::PluginExports;

namespace {

std::wstring folderOfThisProgram()
{
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), DWORD(path.size())));
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring fromUtf8(const std::string &text)
{
    if (text.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n);
    return out;
}

// Lines from standard input, handed to the main thread through a queue and
// an event, so a modal loop inside the plugin cannot swallow them.
class Commands
{
public:
    Commands() : ready_(CreateEventW(nullptr, FALSE, FALSE, nullptr))
    {
        // ReadFile, not the C library: a reader blocked inside fgets would
        // hold the stream's lock that exit() takes.
        std::thread([this] {
            const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
            std::string pending;
            char buffer[4096];
            DWORD got = 0;
            while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) {
                pending.append(buffer, got);
                for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                    std::string line = pending.substr(0, end);
                    pending.erase(0, end + 1);
                    if (!line.empty() && line.back() == '\r')
                        line.pop_back();
                    push(std::move(line));
                }
            }
            push("exit");
        }).detach();
    }
    HANDLE ready() const { return ready_; }
    bool take(std::string &line)
    {
        std::lock_guard lock(mutex_);
        if (lines_.empty())
            return false;
        line = std::move(lines_.front());
        lines_.pop_front();
        return true;
    }

private:
    void push(std::string line)
    {
        {
            std::lock_guard lock(mutex_);
            lines_.push_back(std::move(line));
        }
        SetEvent(ready_);
    }
    HANDLE ready_;
    std::mutex mutex_;
    std::deque<std::string> lines_;
};

bool parseRange(const std::string &text, unsigned &from, unsigned &to)
{
    char dash = 0;
    std::istringstream in(text);
    if (!(in >> from))
        return false;
    to = from;
    if (in >> dash && !(dash == '-' && in >> to))
        return false;
    return from <= to && to < 65536;
}

} // namespace

int main()
{
    const std::wstring plugins = folderOfThisProgram() + L"Plugins/";
    veska::simhost::PluginList list;
    try {
        list = veska::simhost::readPluginList(std::filesystem::path(plugins + L"VESKA.opl"));
    } catch (const std::exception &e) {
        std::printf("error %s\n", e.what());
        return 1;
    }
    const HMODULE module = LoadLibraryW((plugins + L"VESKA.dll").c_str());
    PluginExports x;
    const char *missing = module ? x.resolve(module) : "the DLL";
    if (missing) {
        std::printf("error cannot load %s (Windows error %lu)\n", missing, GetLastError());
        return 1;
    }

    std::vector<float> floats(list.variables.size(), 0.0f);
    std::vector<std::wstring> strings(list.stringVariables.size());
    auto setFloat = [&](unsigned i, float v) {
        if (i >= floats.size())
            floats.resize(i + 1);
        floats[i] = v;
    };

    // Never destroyed: its reader thread may still push when main returns.
    Commands &commands = *new Commands;
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        HANDLE ready = commands.ready();
        const DWORD woke = MsgWaitForMultipleObjectsEx(1, &ready, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (woke != WAIT_OBJECT_0)
            continue;
        std::string line;
        while (commands.take(line)) {
            std::istringstream in(line);
            std::string command;
            in >> command;
            std::string answer = "ok " + command;
            unsigned from = 0, to = 0;
            if (command == "start") {
                x.start(nullptr);
            } else if (command == "finalize") {
                x.finalize();
            } else if (command == "float") {
                float v = 0;
                if (in >> from >> v)
                    setFloat(from, v);
                else
                    answer = "error " + line;
            } else if (command == "string") {
                if (in >> from && from < 1024) {
                    std::string text;
                    std::getline(in, text);
                    if (!text.empty() && text.front() == ' ')
                        text.erase(0, 1);
                    if (from >= strings.size())
                        strings.resize(from + 1);
                    strings[from] = fromUtf8(text);
                } else {
                    answer = "error " + line;
                }
            } else if (command == "frame") {
                for (std::size_t i = 0; i < list.variables.size(); ++i) {
                    float value = floats[i];
                    bool write = false;
                    x.accessVariable(static_cast<unsigned short>(i), &value, &write);
                }
                for (std::size_t i = 0; i < list.stringVariables.size(); ++i) {
                    std::wstring value = strings[i];
                    bool write = true;
                    x.accessStringVariable(static_cast<unsigned short>(i), value.data(), &write);
                }
                for (std::size_t i = 0; i < list.systemVariables.size(); ++i) {
                    float value = 0;
                    bool write = false;
                    x.accessSystemVariable(static_cast<unsigned short>(i), &value, &write);
                }
                for (std::size_t i = 0; i < list.triggers.size(); ++i) {
                    bool active = false;
                    x.accessTrigger(static_cast<unsigned short>(i), &active);
                }
            } else if (command == "index") {
                if (in >> from && from < 65536) {
                    float value = from < floats.size() ? floats[from] : 0.0f;
                    bool write = false;
                    x.accessVariable(static_cast<unsigned short>(from), &value, &write);
                } else {
                    answer = "error " + line;
                }
            } else if (command == "system" || command == "trigger") {
                std::string range;
                float v = 0;
                if (in >> range >> v && parseRange(range, from, to)) {
                    bool unchanged = true;
                    for (unsigned i = from; i <= to; ++i) {
                        if (command == "system") {
                            float value = v;
                            bool write = true;
                            x.accessSystemVariable(static_cast<unsigned short>(i), &value, &write);
                            unchanged = unchanged && value == v && write;
                        } else {
                            bool active = v != 0;
                            x.accessTrigger(static_cast<unsigned short>(i), &active);
                            unchanged = unchanged && active == (v != 0);
                        }
                    }
                    answer += unchanged ? " unchanged" : " changed";
                } else {
                    answer = "error " + line;
                }
            } else if (command == "exit") {
                std::printf("ok exit\n");
                std::fflush(stdout);
                return 0;
            } else {
                answer = "error unknown command " + line;
            }
            std::printf("%s\n", answer.c_str());
            std::fflush(stdout);
        }
    }
}
