// Boards without hardware: one pseudo-terminal per COM port name, linked in a
// Wine prefix's dosdevices folder (dosdevices/com3 -> /dev/pts/N), so a
// Windows program under Wine opens COM3 and writes to it. What each board
// receives is written to RECORD/board-comN (--record; Windows takes a file
// named like a device, "com3", for the device) or shown on standard output.
//
//   pty_boards --dosdevices DIR [--record DIR] com3 com4 ... [-- COMMAND ARGS...]
//
// With a command it runs that command and ends with it (its exit code);
// without, it runs until it is interrupted. The links go at the end.
#include "tests/support/pty.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int) { stopRequested = 1; }

struct Board
{
    std::string name;
    std::unique_ptr<veska::test::Pty> pty;
    std::filesystem::path link;
    FILE *record = nullptr;
};

// Printable bytes as they are, others as \xNN.
std::string shown(const std::string &bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127 && c != '\\') {
            out += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

int usage()
{
    std::fprintf(stderr, "usage: pty_boards --dosdevices DIR [--record DIR] comN... [-- COMMAND ARGS...]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    namespace fs = std::filesystem;
    fs::path dosdevices, recordDir;
    std::vector<std::string> names;
    std::vector<char *> command;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dosdevices" && i + 1 < argc) {
            dosdevices = argv[++i];
        } else if (arg == "--record" && i + 1 < argc) {
            recordDir = argv[++i];
        } else if (arg == "--") {
            command.assign(argv + i + 1, argv + argc);
            break;
        } else if (arg.rfind("com", 0) == 0) {
            names.push_back(arg);
        } else {
            return usage();
        }
    }
    if (dosdevices.empty() || names.empty())
        return usage();
    fs::create_directories(dosdevices);
    if (!recordDir.empty())
        fs::create_directories(recordDir);

    std::vector<Board> boards;
    for (const std::string &name : names) {
        Board b{name, std::make_unique<veska::test::Pty>(), dosdevices / name};
        if (!b.pty->isValid()) {
            std::fprintf(stderr, "pty_boards: no pseudo-terminal for %s: %s\n", name.c_str(), std::strerror(errno));
            return 2;
        }
        std::error_code ec;
        fs::remove(b.link, ec);
        fs::create_symlink(b.pty->slavePath(), b.link, ec);
        if (ec) {
            std::fprintf(stderr, "pty_boards: cannot link %s: %s\n", b.link.c_str(), ec.message().c_str());
            return 2;
        }
        if (!recordDir.empty())
            b.record = std::fopen((recordDir / ("board-" + name)).c_str(), "wb");
        else
            std::printf("%s -> %s\n", name.c_str(), b.pty->slavePath().c_str());
        boards.push_back(std::move(b));
    }
    std::fflush(stdout);

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    pid_t child = -1;
    if (!command.empty()) {
        command.push_back(nullptr);
        child = fork();
        if (child == 0) {
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
            execvp(command[0], command.data());
            std::fprintf(stderr, "pty_boards: cannot start %s: %s\n", command[0], std::strerror(errno));
            _exit(127);
        }
    }

    int exitCode = 0;
    std::vector<pollfd> fds;
    for (const Board &b : boards)
        fds.push_back({b.pty->masterFd(), POLLIN, 0});
    while (!stopRequested) {
        ::poll(fds.data(), fds.size(), 50);
        for (Board &b : boards) {
            const std::string got = b.pty->readAvailable();
            if (got.empty())
                continue;
            if (b.record) {
                std::fwrite(got.data(), 1, got.size(), b.record);
                std::fflush(b.record);
            } else {
                std::printf("%s: %s\n", b.name.c_str(), shown(got).c_str());
                std::fflush(stdout);
            }
        }
        if (child > 0) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
        }
    }
    if (child > 0 && stopRequested) {
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
        exitCode = 1;
    }
    for (Board &b : boards) {
        std::error_code ec;
        fs::remove(b.link, ec);
        if (b.record)
            std::fclose(b.record);
    }
    return exitCode;
}
