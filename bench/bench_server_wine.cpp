// Under Wine: a data string from a TCP client on 127.0.0.1 to its last byte
// at three pseudo-terminal boards (COM3 lights, COM4 gauges, COM8 both),
// through the real "VESKA Server.exe" with rows 1, 2 and 6 on, beside the
// bare Winsock and WriteFile relay bare_relay.exe under the same Wine; then
// the server's processor time at 60 data strings a second.
//
//   bench_server_wine SERVER.exe SWITCH_ROWS.exe BARE_RELAY.exe WINE_RUN PREFIX
#include "tests/support/pty.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The number of data strings timed in each latency measurement.
constexpr int kStrings = 400;
const std::string kLights = "A0B1C0D0E0F1G0H0I0J0K1L0M0N0O0P1Q0R0S0T0U1V0W0X0Y0Z1a0b0c0d0e0f";
const std::string kGauges = "u109v117w138x122y10z106t";

// The suffixes change with i, so consecutive strings always differ in the lights part. For
// example, i = 123 gives lights suffix "3" and gauges suffix "33" (10 + 123 % 90).
std::string dataString(int i)
{
    const std::string lights = kLights + std::to_string(i % 10);
    const std::string gauges = kGauges + std::to_string(10 + i % 90);
    return "BX;\"" + gauges + "\";\"" + lights + "\";\"for now disabled\";\"for now disabled\";\"for now disabled\";ZX";
}

pid_t spawn(const std::vector<std::string> &args, const fs::path &cwd)
{
    // fork returns 0 in the child, which changes to cwd if one is given and then execs. The parent
    // gets the child's pid.
    const pid_t pid = fork();
    if (pid == 0) {
        if (!cwd.empty() && chdir(cwd.c_str()) != 0)
            _exit(127);
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        // execv does not search PATH, so args[0] must be a path. The 127 exit code marks a failed
        // chdir or exec.
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

int run(const std::vector<std::string> &args)
{
    int status = 0;
    waitpid(spawn(args, {}), &status, 0);
    // A process that did not exit normally (for example one killed by a signal) yields -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int connectWithRetry()
{
    // Up to 300 tries 100 ms apart, about 30 s, while the server comes up. A fresh socket is used
    // for each try, and each failed one is closed.
    for (int attempt = 0; attempt < 300; ++attempt) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(44044);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) {
            int one = 1;
            // Without Nagle's delay, each small data string leaves at once, which matters for the
            // timing.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            return fd;
        }
        close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
}

struct Boards
{
    veska::test::Pty com3, com4, com8;
    std::string got3, got4, got8;
    // Throws away anything still pending on the boards and clears what has collected, so the next
    // wait sees only new output.
    void drain()
    {
        com3.readAvailable();
        com4.readAvailable();
        com8.readAvailable();
        got3.clear();
        got4.clear();
        got8.clear();
    }
    // Waits until each board ends with its part of the string.
    bool waitFor(const std::string &l, const std::string &g, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        const std::string b = l + g;
        while (Clock::now() < end) {
            got3 += com3.readAvailable();
            got4 += com4.readAvailable();
            got8 += com8.readAvailable();
            if (got3.ends_with(l) && got4.ends_with(g) && got8.ends_with(b))
                return true;
            pollfd p[3] = {{com3.masterFd(), POLLIN, 0}, {com4.masterFd(), POLLIN, 0}, {com8.masterFd(), POLLIN, 0}};
            poll(p, 3, 1);
        }
        return false;
    }
};

struct Figures
{
    double median = 0, p99 = 0;
    int lost = 0;
};

Figures measure(Boards &boards, int fd)
{
    std::vector<double> us;
    Figures f;
    for (int i = 0; i < kStrings; ++i) {
        const std::string s = dataString(i);
        const std::string l = kLights + std::to_string(i % 10), g = kGauges + std::to_string(10 + i % 90);
        // The boards are drained before t0, so leftover bytes can neither satisfy nor delay the
        // wait.
        boards.drain();
        const auto t0 = Clock::now();
        if (send(fd, s.data(), s.size(), 0) != ssize_t(s.size()))
            break;
        // A string that is not complete after 2 s counts as lost and adds no sample. A failed send
        // ends the measurement.
        if (!boards.waitFor(l, g, 2000)) {
            ++f.lost;
            continue;
        }
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        // A short pause before the next string.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (us.empty())
        return f;
    std::sort(us.begin(), us.end());
    // With 400 samples, the median is us[200] and p99 is us[min(399, 396)] = us[396].
    f.median = us[us.size() / 2];
    f.p99 = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    return f;
}

// User and system time of the process whose command line names the program.
double cpuSecondsOf(const std::string &name)
{
    for (const auto &e : fs::directory_iterator("/proc")) {
        std::ifstream cmd(e.path() / "cmdline");
        std::string line;
        // Reads only the first NUL-terminated argument of each command line.
        std::getline(cmd, line, '\0');
        // Command lines that contain "wine-run" are skipped even when they name the program. /proc
        // entries that are not processes give an empty line and are skipped as well.
        if (line.find(name) == std::string::npos || line.find("wine-run") != std::string::npos)
            continue;
        std::ifstream stat(e.path() / "stat");
        std::string all((std::istreambuf_iterator<char>(stat)), {});
        // The process name in stat is enclosed in parentheses and may contain spaces. Splitting
        // therefore starts two characters after the last ')', at the state field.
        const std::size_t close = all.rfind(')');
        std::vector<std::string> fields;
        std::string cur;
        for (char c : all.substr(close + 2)) {
            if (c == ' ') {
                fields.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        // Index 11 is utime and index 12 is stime (stat fields 14 and 15), both in clock ticks.
        // Dividing by the tick rate gives seconds.
        return (std::stod(fields[11]) + std::stod(fields[12])) / double(sysconf(_SC_CLK_TCK));
    }
    // -1 when no matching process is found.
    return -1;
}

void stop(pid_t pid)
{
    // The process is reaped after SIGTERM, so no zombie remains.
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: bench_server_wine SERVER.exe SWITCH_ROWS.exe BARE_RELAY.exe WINE_RUN PREFIX\n");
        return 2;
    }
    // Paths are made absolute because execv does not search PATH, and the server runs with its
    // working directory set to the temporary folder.
    const auto full = [](const char *p) { return fs::absolute(p).string(); };
    const std::string server = full(argv[1]), switchRows = full(argv[2]), bare = full(argv[3]), wineRun = full(argv[4]),
                      prefix = full(argv[5]);
    // The prefix is prepared first; if that fails, nothing else runs.
    if (run({wineRun, "--prefix", prefix, "--init"}) != 0)
        return 1;
    Boards boards;
    const fs::path dos = fs::path(prefix) / "dosdevices";
    // Each name in the prefix's dosdevices becomes a symlink to a pseudo-terminal's slave side, so
    // the programs under Wine open these terminals as COM3, COM4 and COM8.
    for (auto [name, pty] : {std::pair{"com3", &boards.com3}, {"com4", &boards.com4}, {"com8", &boards.com8}}) {
        fs::remove(dos / name);
        fs::create_symlink(pty->slavePath(), dos / name);
    }
    // The folder name includes the pid, so concurrent runs do not share a folder.
    const fs::path folder = fs::temp_directory_path() / ("veska-bench-server-" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::copy_file(server, folder / "VESKA Server.exe", fs::copy_options::overwrite_existing);
    // The configuration is written in binary mode with CRLF line ends, beside the copied
    // executable, which is started with this folder as its working directory.
    std::ofstream(folder / "VESKA Server.cfg", std::ios::binary)
        << "\r\n\r\n\r\nCOM4\r\nCOM3\r\n\r\n\r\n\r\nCOM8\r\n\r\n500\r\n500\r\n500\r\n1000\r\n500";

    // The server.
    const pid_t s = spawn({wineRun, "--prefix", prefix, (folder / "VESKA Server.exe").string()}, folder);
    // If the rows do not switch on, the server is stopped and the run fails before anything is
    // measured.
    if (run({wineRun, "--prefix", prefix, switchRows, "1", "2", "6"}) != 0) {
        std::fprintf(stderr, "rows did not switch on\n");
        stop(s);
        return 1;
    }
    int fd = connectWithRetry();
    const Figures real = measure(boards, fd);
    // 60 data strings a second for 10 s: the server's processor time.
    const double cpu0 = cpuSecondsOf("VESKA Server.exe");
    const auto start = Clock::now();
    for (int i = 0; i < 600; ++i) {
        const std::string str = dataString(i);
        send(fd, str.data(), str.size(), 0);
        // Each deadline is measured from the start (16667 µs × (i + 1)), so lateness does not add
        // up. The last string's deadline is about 10.0 s in.
        std::this_thread::sleep_until(start + std::chrono::microseconds(16667 * (i + 1)));
        // Draining keeps the terminals' buffers from filling during the paced loop.
        boards.drain();
    }
    const double cpu = cpuSecondsOf("VESKA Server.exe") - cpu0;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    close(fd);
    stop(s);
    // The prefix is stopped after the server, before the relay gets its own start under the same
    // prefix.
    run({wineRun, "--prefix", prefix, "--stop"});

    // The bare relay.
    const pid_t b = spawn({wineRun, "--prefix", prefix, bare}, {});
    fd = connectWithRetry();
    const Figures base = measure(boards, fd);
    close(fd);
    stop(b);
    for (const char *name : {"com3", "com4", "com8"})
        fs::remove(dos / name);
    fs::remove_all(folder);

    std::printf("data string to its last byte at three boards, under Wine (%d strings)\n", kStrings);
    std::printf("  bare Winsock + WriteFile relay: median %.0f us, p99 %.0f us, lost %d\n", base.median, base.p99,
                base.lost);
    std::printf("  VESKA Server.exe:               median %.0f us, p99 %.0f us, lost %d\n", real.median, real.p99,
                real.lost);
    // The ratio is printed only when the relay produced a median.
    if (base.median > 0)
        std::printf("  ratio: median %.2fx, p99 %.2fx (goal 1.5x)\n", real.median / base.median, real.p99 / base.p99);
    // For example, 0.50 s of processor time over a 10.0 s wall time prints 5.00 % of one core.
    std::printf("server processor time at 60 data strings a second: %.2f %% of one core (%.2f s in %.1f s)\n",
                100.0 * cpu / wall, cpu, wall);
    return 0;
}
