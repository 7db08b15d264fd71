/*
 * Provides the native fixtures that the plugin benchmarks and tests share, all torn down with
 * their objects. The first is a throwaway copy of the installation's simulator folder. The second
 * is a pair of loopback endpoints, one that accepts and drains and one that refuses. The third is
 * a host with inert windows and the POSIX socket driver. StartedPlugin combines them in a fixed
 * order: it copies the folder, opens the endpoint, starts the plugin and pumps the driver until
 * the automatic connect settles. bareSettingsOf reads the started plugin's state into
 * BareSettings, while listedNames and demoFrames turn the plugin list file into per-frame values
 * for a synthetic drive.
 */
#pragma once

// A native host for the plugin core: a copy of the default installation's
// simulator folder in a temporary folder, windows that draw nothing, the
// POSIX socket, and a local listener that reads and discards what arrives.
// The frames are those of a short demo drive, in the installation's plugin
// list order.

#include "bare_plugin.h"
#include "common/boxes.h"
#include "plugin/core/plugin.h"
#include "plugin/posix/posix_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifndef VESKA_DATA_OMSI
#error "VESKA_DATA_OMSI must name the installation's simulator folder"
#endif

namespace veska::bench {

namespace fs = std::filesystem;

// A folder under the system's temporary folder, removed with the object.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "veska-bench-XXXXXX").string();
        // mkdtemp rewrites the six X's in place and creates the directory, so the string's own
        // mutable buffer is passed and the edited text becomes the path; on failure the
        // constructor throws, so no object ever exists without its folder.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        path_ = pattern;
    }
    ~TemporaryFolder()
    {
        // The error_code overload keeps remove_all from throwing out of a destructor; a folder
        // that cannot be fully removed is left behind without notice.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // Copies are forbidden because two objects would both remove the same folder.
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;
    const fs::path &path() const { return path_; }

private:
    fs::path path_;
};

// A TCP listener on 127.0.0.1 whose thread takes one connection and reads
// and discards (or keeps, for tests) until it is stopped or the peer closes.
class DiscardingListener
{
public:
    // Binding with port 0 lets the system choose a free port, and getsockname then reads the
    // chosen one back into a, which is why len is passed by address; the backlog of 1 matches the
    // single accept in run.
    explicit DiscardingListener(bool keep = false) : keep_(keep)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr *>(&a), len) != 0 || ::listen(fd_, 1) != 0
            || ::getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            throw std::runtime_error("no listener");
        port_ = ntohs(a.sin_port);
        // The thread starts only after port_ is set, so port() is valid as soon as the constructor
        // returns.
        thread_ = std::thread([this] { run(); });
    }
    ~DiscardingListener()
    {
        // Setting the flag ends run within about one poll timeout (50 ms), because every wait
        // there checks stop_ between polls; the listening socket is closed only after the join,
        // once the thread no longer touches it.
        stop_.store(true);
        thread_.join();
        ::close(fd_);
    }
    std::uint16_t port() const { return port_; }
    // Counts every byte received, whether or not keep_ is set.
    long long bytes() const { return bytes_.load(); }
    // What arrived, when kept.
    std::string received() const
    {
        std::lock_guard<std::mutex> guard(keptLock_);
        return kept_;
    }

private:
    // Returns false both on the 50 ms timeout and on a poll error, so callers simply loop and
    // recheck stop_.
    bool waitReadable(int fd)
    {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 50) > 0;
    }
    // Takes one peer only; further connections stay unanswered in the backlog. Reading ends when
    // recv returns 0 (the peer closed) or an error, or when stop_ is set.
    void run()
    {
        int peer = -1;
        while (!stop_.load() && peer < 0)
            if (waitReadable(fd_))
                peer = ::accept(fd_, nullptr, nullptr);
        char sink[65536];
        while (peer >= 0 && !stop_.load()) {
            if (!waitReadable(peer))
                continue;
            const ssize_t n = ::recv(peer, sink, sizeof sink, 0);
            if (n <= 0)
                break;
            if (keep_) {
                // The lock is needed because received() copies kept_ from another thread while
                // this one appends.
                std::lock_guard<std::mutex> guard(keptLock_);
                kept_.append(sink, std::size_t(n));
            }
            bytes_ += n;
        }
        if (peer >= 0)
            ::close(peer);
    }

    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<long long> bytes_{0};
    const bool keep_;
    // Mutable so that the const received() can lock it.
    mutable std::mutex keptLock_;
    std::string kept_;
    std::thread thread_;
};

// A blocking-connected TCP client of a listener on 127.0.0.1, made
// non-blocking afterwards; -1 when the connection fails.
inline int connectTo(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    // A descriptor whose connect fails is closed here, so the caller owns and must close only a
    // result other than -1.
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

// A port on 127.0.0.1 that refuses connections: bound, never listening.
class RefusingPort
{
public:
    // Bound to a system-chosen port but never listen()ed, so connects to it are refused while the
    // port stays reserved for the object's lifetime and cannot be taken by another process
    // meanwhile.
    RefusingPort()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr *>(&a), len) != 0
            || ::getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            throw std::runtime_error("no port");
        port_ = ntohs(a.sin_port);
    }
    ~RefusingPort() { ::close(fd_); }
    std::uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// Accepts every view call and drops it; isBeingEdited reports no field as being edited.
class NoWindow : public plugin::PluginWindowView
{
public:
    void setText(int, std::string_view) override {}
    bool isBeingEdited(int) const override { return false; }
    void setChecked(int, bool) override {}
    void setEnabled(int, bool) override {}
    void setClientHeight(int) override {}
    void setHofSets(const std::vector<std::filesystem::path> &, int) override {}
    void hide() override {}
};

class NoHofWindows : public plugin::HofWindows
{
public:
    void appendHofSlots(const std::vector<std::string> &, int) override {}
};

class NativeHost : public plugin::PluginHost
{
public:
    // The model is attached to the inert view before ownership of the view passes to the caller.
    std::unique_ptr<plugin::PluginWindowView> createPluginWindow(plugin::PluginWindowModel &model) override
    {
        auto view = std::make_unique<NoWindow>();
        model.attach(view.get());
        return view;
    }
    std::unique_ptr<plugin::HofWindows> createHofWindows() override { return std::make_unique<NoHofWindows>(); }
    std::unique_ptr<plugin::SocketDriver> createSocket(plugin::ClientLink &link) override
    {
        // Ownership of the driver goes to the plugin, and only a raw pointer is kept for pumping
        // events; it stays null until the plugin asks for a socket and is valid only while the
        // plugin holds the driver.
        auto driver = std::make_unique<plugin::PosixSocketDriver>(link);
        socket = driver.get();
        return driver;
    }

    plugin::PosixSocketDriver *socket = nullptr;
};

// The plugin started on a copy of the default installation, its automatic
// connect aimed at a discarding listener (connected) or at a port that
// refuses (unconnected: the runs compose and find no connection).
class StartedPlugin
{
public:
    explicit StartedPlugin(bool connected, bool keepReceived = false)
    {
        // The copy is made before start, so the folder named in the context exists when the plugin
        // is started.
        fs::copy(VESKA_DATA_OMSI, folder_.path() / "OMSI", fs::copy_options::recursive);
        if (connected)
            listener_ = std::make_unique<DiscardingListener>(keepReceived);
        else
            refusing_ = std::make_unique<RefusingPort>();
        plugin::PluginContext c;
        c.simulatorFolder = folder_.path() / "OMSI";
        c.serverPort = connected ? listener_->port() : refusing_->port();
        // Without a message loop of its own, this loop drives the socket by calling pollEvents. It
        // stops once the client is no longer active (the attempt failed) or is connected, or after
        // 5 s.
        plugin.start(c, host_);
        // The host's message loop: the attempt ends within a few polls.
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (plugin.client().isActive() && !plugin.client().isConnected() && Clock::now() < deadline) {
            host_.socket->pollEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // True when the outcome matches the request: connected against a listener, not connected
        // against the refusing port.
        ok_ = connected == plugin.client().isConnected();
    }
    ~StartedPlugin()
    {
        // Runs before any member is destroyed, so the plugin is finalized while its host, endpoint
        // and folder still exist; the previous boxes are reinstalled only after that.
        plugin.finalize();
        installBoxes(previousBoxes_);
    }
    StartedPlugin(const StartedPlugin &) = delete;
    StartedPlugin &operator=(const StartedPlugin &) = delete;

    bool ok() const { return ok_; }
    // Yields 0 for an unconnected plugin, which has no listener.
    long long bytesAtListener() const { return listener_ ? listener_->bytes() : 0; }
    std::string receivedAtListener() const { return listener_ ? listener_->received() : std::string(); }

private:
    using Clock = std::chrono::steady_clock;
    // Boxes (the refused connection's) go nowhere.
    class QuietBoxes : public Boxes
    {
    public:
        void error(const std::string &, BoxMode) override {}
        void message(const std::string &, BoxMode) override {}
    };
    QuietBoxes boxes_;
    // Members are built in declaration order, so the quiet boxes are installed before the folder,
    // the endpoint or the plugin exist; the previously installed boxes are kept for the
    // destructor.
    Boxes *previousBoxes_ = installBoxes(&boxes_);
    TemporaryFolder folder_;
    std::unique_ptr<DiscardingListener> listener_;
    std::unique_ptr<RefusingPort> refusing_;
    NativeHost host_;
    bool ok_ = false;

public:
    // Declared last, the plugin is destroyed first, before the host, endpoint and folder it was
    // started with.
    plugin::Plugin plugin;
};

// The settings of a started plugin as the bare models take them: the servo
// texts read into whole numbers once.
inline BareSettings bareSettingsOf(plugin::Plugin &p)
{
    const plugin::PluginState &s = p.state();
    BareSettings b;
    // Fixed counts: 32 light channels and 8 gauge slots are read from the state.
    for (int k = 0; k < 32; ++k)
        b.enabled[k] = s.lights[k].enabled;
    b.factorSwitch = s.factorSwitch;
    b.hofFileSwitch = s.hofFileSwitch;
    b.delaySwitch = s.delaySwitch;
    b.experimentalMode = s.experimentalMode;
    // Only the exact text "an" opens the gate.
    b.gateOpen = s.sendGate == "an";
    for (int i = 0; i < 8; ++i) {
        const plugin::GaugeSlot &g = s.gauges[i];
        b.servoMin[i] = bareWholeNumber(g.servoMin);
        b.servoMax[i] = bareWholeNumber(g.servoMax);
        b.fullScale[i] = bareWholeNumber(g.fullScale);
        // The servo minimum is also kept as its original text, next to its parsed whole number.
        b.servoMinText[i] = std::string(std::string_view(g.servoMin));
    }
    b.decimalSeparator = p.context().decimalSeparator;
    // Falls back to ':' when the context has no time separator, and otherwise takes only its first
    // character.
    b.timeSeparator = p.context().timeSeparator.empty() ? ':' : p.context().timeSeparator[0];
    return b;
}

// Those of the default installation.
inline const BareSettings &defaultBareSettings()
{
    // Built once, on the first call, from a plugin started against a refusing port; that
    // StartedPlugin is finalized and its folder removed before the lambda returns, and only the
    // copied values remain.
    static const BareSettings settings = [] {
        StartedPlugin sp(false);
        return bareSettingsOf(sp.plugin);
    }();
    return settings;
}

// The variable names of the installation's plugin list file, by section.
struct ListedNames
{
    std::vector<std::string> floats, strings, systems, triggers;
};

inline ListedNames listedNames()
{
    // Opened in binary mode, so the '\r' of each line is kept and then stripped by hand together
    // with trailing spaces; a missing file gives empty lists.
    std::ifstream in(fs::path(VESKA_DATA_OMSI) / "Plugins" / "VESKA.opl", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        lines.push_back(line);
    }
    ListedNames n;
    // For every exact section header, the next line is read as the count and that many following
    // lines as the names, so "[triggers]", "1", "x" yields triggers = {"x"}. The size bound stops
    // early when the count overstates the lines left, and a non-numeric count makes atoi return 0
    // and leaves the section empty.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        std::vector<std::string> *list = lines[i] == "[varlist]"         ? &n.floats
                                       : lines[i] == "[stringvarlist]"   ? &n.strings
                                       : lines[i] == "[systemvarlist]"   ? &n.systems
                                       : lines[i] == "[triggers]"        ? &n.triggers
                                                                         : nullptr;
        if (!list)
            continue;
        const int count = std::atoi(lines[i + 1].c_str());
        for (int k = 0; k < count && i + 2 + k < lines.size(); ++k)
            list->push_back(lines[i + 2 + k]);
    }
    return n;
}

// One frame's deliveries: the float values in list order, the strings as
// the simulator hands them over (zero-terminated UTF-16).
struct Frame
{
    std::vector<float> floats;
    std::vector<std::u16string> strings;
    // The frame holds only the number of system variables and triggers, not values for them.
    int systems = 0;
    int triggers = 0;
};

// A drive on line 101, route 2, power on: doors open for 2.5 s at each
// stop (8 s apart), lamps blinking, gauges moving. `count` frames at 60 a
// second.
inline std::vector<Frame> demoFrames(int count)
{
    const ListedNames names = listedNames();
    // Raised cosine from 0 at t = 0 up to 1 at half a period and back, e.g. wave(5, 20) = 0.5 and
    // wave(10, 20) = 1.
    const auto wave = [](double t, double period) { return 0.5 - 0.5 * std::cos(2 * std::numbers::pi * t / period); };
    static const std::u16string stops[] = {u"Lindenhain",  u"Am Kornspeicher", u"Rathausbogen",
                                           u"Weidenstieg", u"Gerberplatz",     u"Hafenmole"};
    std::vector<Frame> frames;
    for (int f = 0; f < count; ++f) {
        const double t = f / 60.0;
        // E.g. t = 17 s: stop = int(2.125) % 6 = 2, fmod gives 1 < 2.5 so the bus is at the stop;
        // at t = 50 s, int(6.25) % 6 = 0 and the stops wrap round.
        const int stop = int(t / 8.0) % 6;
        const bool atStop = std::fmod(t, 8.0) < 2.5;
        const double driving = std::fmod(t, 8.0) - 2.5;
        Frame frame;
        // Values are picked by name, so they follow whatever order the list file has; names not
        // matched stay 0 from index 32 on.
        for (std::size_t i = 0; i < names.floats.size(); ++i) {
            const std::string &n = names.floats[i];
            float v = 0;
            if (n == "elec_busbar_main" || n == "IBIS_busstop_entwerter_ist")
                v = 1;
            else if (n == "IBIS_LinieKurs")
                v = 101;
            else if (n == "IBIS_Route" || n == "IBIS_RouteIndex")
                v = 2;
            else if (n == "IBIS_busstop")
                v = float(stop);
            else if (n == "IBIS_TerminusCode")
                v = 15;
            else if (n == "Cabinair_temp")
                v = 21.5f;
            else if (n == "cockpit_uhr_min")
                v = float(std::fmod(462 + t, 1440.0));
            else if (n == "bremse_p_Tank01" || n == "bremse_p_Tank02")
                v = float(6.5e5 + 3.5e5 * wave(t, 20));
            else if (n == "engine_temperature")
                v = float(70 + 20 * wave(t, 60));
            else if (n == "cockpit_oeldruck")
                v = atStop ? 1.5f : 4.0f;
            else if (n == "tank_percent")
                v = float(0.8 - 0.3 * wave(t, 120));
            else if (n == "Velocity")
                v = atStop ? 0.0f : float(50 * wave(driving, 5.5));
            else if (n == "engine_n")
                v = atStop ? 650.0f : float(650 + 1400 * wave(t, 5));
            else if (n == "bremse_halte" || n == "door_0" || n == "door_2" || n == "door_4"
                     || n == "cockpit_light_tuerkontrolle")
                v = atStop ? 1 : 0;
            else if (i < 32)
                v = (int(t * 2) + int(i)) % 5 == 0 ? 1 : 0;
            frame.floats.push_back(v);
        }
        for (const std::string &n : names.strings) {
            std::u16string s;
            // Unmatched string names get an empty string.
            if (n == "IBIS_busstop_name")
                s = stops[stop];
            else if (n == "IBIS_Delay_min")
                s = u"2";
            else if (n == "IBIS_Delay_sec")
                s = u"30";
            else if (n == "IBIS_Delay_state")
                s = u"+";
            else if (n == "ticketprinter_display")
                s = u"Einzelfahrt 2,50 \u20ac";
            else if (n == "IBIS_Complex_Line")
                s = u"10102";
            frame.strings.push_back(s);
        }
        frame.systems = int(names.systems.size());
        frame.triggers = int(names.triggers.size());
        frames.push_back(std::move(frame));
    }
    return frames;
}

} // namespace veska::bench
