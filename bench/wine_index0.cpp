// Index 0 on the simulator's thread under Wine, with the plugin's 64-bit twin
// and the default installation connected to a listener on 127.0.0.1, at 60
// frames a second: the time of the AccessVariable(0) call alone. Beside it,
// in the same run and the same frames, a bare Windows model that does the
// same work with the same primitives and nothing else: the delivery of
// index 0 into its own plugin state (the core's delivery code), the copy of
// the run's inputs into its worker's buffer, the run flag and the wake with
// WakeByAddressSingle while the worker sleeps in WaitOnAddress; its worker,
// one step below normal, composes the data string and sends it without
// waiting on a socket of its own.
//
//   wine_index0.exe [--frames N] [--check]
//
// --check delivers a few frames and exits 0 only when both data strings of
// the last frame are equal (the baseline does the whole work).
#include "bench/wine_frame.h"
#include "common/data_string.h"
#include "common/value_text.h"
#include "plugin/core/plugin_settings.h"
#include "plugin/core/update_worker.h"
#include "plugin/core/variable_map.h"
#include "tests/win32/simulator_folder.h"

#include <winsock2.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace veska;
using veska::bench::now;
using veska::bench::pumpMessages;

namespace {

// Keeps the last whole data string (it ends with "ZX") of one connection.
class Receiver
{
public:
    // A data string is complete when the buffer ends in "ZX"; a recv that stops mid-string keeps
    // accumulating, while several strings read together are stored as one entry, so count_ counts
    // completions rather than strings.
    explicit Receiver(SOCKET s) : socket_(s)
    {
        thread_ = std::thread([this] {
            std::string buffer;
            char chunk[8192];
            for (;;) {
                const int n = recv(socket_, chunk, sizeof chunk, 0);
                if (n <= 0)
                    return;
                buffer.append(chunk, std::size_t(n));
                if (buffer.size() >= 2 && buffer.compare(buffer.size() - 2, 2, "ZX") == 0) {
                    std::lock_guard<std::mutex> guard(lock_);
                    last_ = buffer;
                    ++count_;
                    buffer.clear();
                }
            }
        });
    }
    ~Receiver()
    {
        // The shutdown makes the thread's blocking recv return, so the join that follows can
        // finish.
        shutdown(socket_, SD_BOTH);
        closesocket(socket_);
        thread_.join();
    }
    std::pair<int, std::string> last()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return {count_, last_};
    }

private:
    SOCKET socket_;
    std::mutex lock_;
    std::string last_;
    int count_ = 0;
    std::thread thread_;
};

// The bare model. Its wake word is waited on with the system's own
// functions, looked up the same way the plugin must (no import library).
class BareModel
{
public:
    // Both wait functions are looked up at run time from kernelbase.dll, and ok() reports whether
    // both were found. The settings are loaded in the same two stages, and then the gate is forced
    // open so that every run sends.
    BareModel(const plugin::PluginContext &context, SOCKET socket) : context_(context), socket_(socket)
    {
        HMODULE kernelBase = GetModuleHandleW(L"kernelbase.dll");
        waitOnAddress_ = reinterpret_cast<WaitFn>(reinterpret_cast<void *>(GetProcAddress(kernelBase, "WaitOnAddress")));
        wakeByAddress_ =
            reinterpret_cast<WakeFn>(reinterpret_cast<void *>(GetProcAddress(kernelBase, "WakeByAddressSingle")));
        plugin::loadSettingsBeforeHofSets(state_, context_);
        plugin::loadSettingsAfterHofSets(state_);
        state_.sendGate = "an";
        data_.reserve(512);
        out_.lastLightField.reserve(128);
        out_.lastGaugeField.reserve(128);
        thread_ = std::thread([this] { loop(); });
    }
    ~BareModel()
    {
        // Bumping the word before the wake makes a waiter that compares against its old ticket
        // return, so it then sees quit_.
        quit_.store(true);
        word_.fetch_add(1);
        wakeByAddress_(&word_);
        thread_.join();
    }
    bool ok() const { return waitOnAddress_ && wakeByAddress_; }

    // collect comes first so that a finished run's results are folded into the state before this
    // delivery; only index 0 hands over, which gives at most one run per frame.
    void deliver(int index, float value)
    {
        collect();
        plugin::deliverFloat(state_, terms_, context_, index, value);
        if (index == 0)
            handOver();
    }

private:
    using WaitFn = BOOL(WINAPI *)(volatile VOID *, PVOID, SIZE_T, DWORD);
    using WakeFn = VOID(WINAPI *)(PVOID);

    void collect()
    {
        // Results are taken over only after a hand-over and once the worker has cleared the flag;
        // the acquire load pairs with the worker's release store, so out_ is complete when copied.
        if (!pending_ || runFlag_.load(std::memory_order_acquire))
            return;
        pending_ = false;
        state_.lastLightField.assign(out_.lastLightField);
        state_.lastGaugeField.assign(out_.lastGaugeField);
    }

    void handOver()
    {
        // While the previous run is still going, this frame gets no run; in_ is written only while
        // the worker does not read it.
        if (runFlag_.load(std::memory_order_acquire))
            return;
        plugin::RunInputs &in = in_;
        in.experimentalMode = state_.experimentalMode;
        in.gateOpen = state_.sendGate == "an";
        in.powerFlag = state_.powerFlag;
        in.lineText = state_.lineText;
        in.routeText = state_.routeText;
        in.stopIndexText = state_.stopIndexText;
        for (int k = 0; k < kLightChannels; ++k)
            in.lights[k] = state_.lights[k].value;
        for (int c = 0; c < kGaugeChannels; ++c) {
            const plugin::GaugeSlot &g = state_.gauges[plugin::gaugeSlotIndexOfChannel(c)];
            in.current[c] = g.current;
            in.servoMin[c] = g.servoMin;
        }
        pending_ = true;
        // The seq_cst store of the flag, followed by the load of sleeping_, mirrors the worker's
        // store of sleeping_ followed by its load of the flag. At least one side sees the other,
        // so the worker cannot sleep through a run, and the wake call is spent only when it may be
        // asleep.
        runFlag_.store(true, std::memory_order_seq_cst);
        if (sleeping_.load(std::memory_order_seq_cst)) {
            word_.fetch_add(1, std::memory_order_seq_cst);
            wakeByAddress_(&word_);
        }
    }

    void loop()
    {
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
        for (;;) {
            if (!runFlag_.load(std::memory_order_acquire)) {
                sleeping_.store(true, std::memory_order_seq_cst);
                for (;;) {
                    // The ticket is read before the flags are checked. WaitOnAddress returns at
                    // once when word_ no longer equals the ticket, so a bump between the check and
                    // the wait is not lost, and the loop rechecks after every wake.
                    std::uint32_t ticket = word_.load();
                    if (quit_.load() || runFlag_.load())
                        break;
                    waitOnAddress_(&word_, &ticket, sizeof ticket, INFINITE);
                }
                sleeping_.store(false, std::memory_order_relaxed);
                // Returns only when woken by quit_ with no run flagged; a run already flagged is
                // still composed first.
                if (!runFlag_.load(std::memory_order_acquire))
                    return;
            }
            compose();
            runFlag_.store(false, std::memory_order_release);
        }
    }

    void compose()
    {
        const plugin::RunInputs &in = in_;
        // Without a whole number in the power flag, or in experimental mode, nothing is composed
        // and the last fields stay as they were.
        const auto n = wholeNumberOf(in.powerFlag);
        if (!n || in.experimentalMode)
            return;
        const bool powered = *n > 0;
        std::string &lights = out_.lastLightField;
        lights.clear();
        if (powered) {
            std::array<std::string_view, kLightChannels> values;
            for (int k = 0; k < kLightChannels; ++k)
                values[k] = in.lights[k];
            appendLightField(lights, values);
        } else {
            appendQuoted(lights, kInitPattern);
        }
        std::array<std::string_view, kGaugeChannels> gauges;
        for (int c = 0; c < kGaugeChannels; ++c)
            gauges[c] = powered ? std::string_view(in.current[c]) : std::string_view(in.servoMin[c]);
        std::string &gauge = out_.lastGaugeField;
        gauge.clear();
        appendGaugeField(gauge, gauges);
        // With the gate closed, the fields are still updated for collect, but nothing is sent.
        if (!in.gateOpen)
            return;
        composeDataString(data_, gauge, lights, kQuotedForNowDisabled, kQuotedForNowDisabled, kQuotedForNowDisabled,
                          "ZX");
        // The socket is non-blocking and the result is not checked, so a send that cannot go
        // through drops this data string.
        send(socket_, data_.data(), int(data_.size()), 0);
    }

    const plugin::PluginContext &context_;
    plugin::PluginState state_;
    plugin::CollectiveLight terms_;
    bool pending_ = false;

    plugin::RunInputs in_;
    plugin::RunResults out_;
    std::string data_;
    SOCKET socket_;

    WaitFn waitOnAddress_ = nullptr;
    WakeFn wakeByAddress_ = nullptr;
    // Each alignas(64) starts its member on a new 64-byte boundary, so the run flag and the wake
    // word sit on separate cache lines.
    alignas(64) std::atomic<bool> runFlag_{false};
    alignas(64) std::atomic<std::uint32_t> word_{0};
    std::atomic<bool> sleeping_{false};
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

struct Figures
{
    double median, p99, p999, max;
};

// The vector is taken by value, so sorting leaves the caller's samples alone. Index = floor(size *
// q) clamped to the last; with 3600 samples that gives 1800, 3564 and 3596.
Figures figuresOf(std::vector<double> us)
{
    std::sort(us.begin(), us.end());
    const auto at = [&](double q) { return us[std::min(us.size() - 1, std::size_t(double(us.size()) * q))]; };
    return {at(0.5), at(0.99), at(0.999), us.back()};
}

// Non-blocking, as the plugin's socket: a send never waits.
SOCKET connectBare()
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(44044);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The connect itself blocks; non-blocking mode is set only after it succeeds.
    if (connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return INVALID_SOCKET;
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    return s;
}

int measure(int frames, bool check)
{
    const std::wstring plugins = veska::wintest::pluginsFolder();
    const simhost::PluginList list = simhost::readPluginList(std::filesystem::path(plugins + L"VESKA.opl"));

    // A backlog of 2 holds both connections, the plugin's and the bare model's.
    const SOCKET listener = bench::listenOnServerPort(2);
    simhost::PluginExports x;
    if (listener == INVALID_SOCKET || !bench::loadPlugin(x))
        return 1;
    x.start(nullptr);
    // The plugin's accept pumps messages, so its socket events run on this thread; the bare model
    // connects itself and needs no pumping.
    const SOCKET pluginPeer = bench::acceptOne(listener, true);
    if (pluginPeer == INVALID_SOCKET) {
        std::printf("the plugin did not connect\n");
        return 1;
    }
    const SOCKET bareSocket = connectBare();
    const SOCKET barePeer = bench::acceptOne(listener, false);
    if (bareSocket == INVALID_SOCKET || barePeer == INVALID_SOCKET) {
        std::printf("the bare model did not connect\n");
        return 1;
    }

    plugin::PluginContext context;
    context.simulatorFolder = std::filesystem::path(veska::wintest::simulatorFolder());
    std::vector<double> pluginUs, bareUs;
    {
        Receiver pluginStrings(pluginPeer), bareStrings(barePeer);
        BareModel bare(context, bareSocket);
        if (!bare.ok()) {
            std::printf("WaitOnAddress is not there\n");
            return 1;
        }
        bench::Frame frame{list, x, {}, {}, 0, 0};
        simhost::DemoDrive drive;
        const double spacing = 1.0 / 60;
        // due advances by a fixed 1/60 s instead of from the current time, so after a late frame
        // the next ones are delivered at once until the schedule is met again.
        double due = now();
        // 120 warm-up frames (2 s) are delivered but not recorded; check mode records from the
        // first frame.
        const int warmUp = check ? 0 : 120;
        for (int i = 0; i < warmUp + frames; ++i) {
            while (now() < due) {
                pumpMessages();
                Sleep(1);
            }
            due += spacing;
            const double t = i / 60.0;
            frame.deliver(t);
            // The same frame's floats into the bare model.
            drive.setTime(t);
            // Only index 0 is timed, which for the bare model includes its collect and hand-over.
            double bareStart = 0, bareEnd = 0;
            for (std::size_t k = 0; k < list.variables.size(); ++k) {
                const float value = drive.floatValue(list.variables[k], int(k));
                if (k == 0)
                    bareStart = now();
                bare.deliver(int(k), value);
                if (k == 0)
                    bareEnd = now();
            }
            // Pumped after both deliveries so the plugin's socket events run before the next
            // frame.
            pumpMessages();
            if (i >= warmUp) {
                pluginUs.push_back((frame.indexZeroEnd - frame.indexZeroStart) * 1e6);
                bareUs.push_back((bareEnd - bareStart) * 1e6);
            }
        }
        if (check) {
            // Both runs of the last frame have ended well before this.
            Sleep(300);
            const auto [pluginCount, pluginLast] = pluginStrings.last();
            const auto [bareCount, bareLast] = bareStrings.last();
            std::printf("plugin: %d data strings, bare model: %d\n  plugin: %s\n  bare:   %s\n", pluginCount, bareCount,
                        pluginLast.c_str(), bareLast.c_str());
            x.finalize();
            pumpMessages();
            // Requires at least one data string from each side, and the last ones must match
            // exactly.
            const bool same = pluginCount > 0 && bareCount > 0 && pluginLast == bareLast;
            std::printf(same ? "equal\n" : "NOT EQUAL\n");
            return same ? 0 : 1;
        }
    }
    // Reached after the block, so the receivers and the bare model are closed before the plugin is
    // finalized.
    x.finalize();
    pumpMessages();
    closesocket(listener);

    const Figures p = figuresOf(pluginUs), b = figuresOf(bareUs);
    std::printf("index 0 on the simulator's thread, 60 frames a second, %d frames (Wine, 64-bit twin):\n", frames);
    std::printf("  %-12s median %7.2f us, 99th %7.2f us, 99.9th %8.2f us, max %8.2f us\n", "plugin", p.median, p.p99,
                p.p999, p.max);
    std::printf("  %-12s median %7.2f us, 99th %7.2f us, 99.9th %8.2f us, max %8.2f us\n", "bare model", b.median,
                b.p99, b.p999, b.max);
    std::printf("  ratio of the medians %.2f, of the 99.9th percentiles %.2f\n", p.median / b.median, p.p999 / b.p999);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    // Without the flag, this run only hands its arguments to runInSimulatorFolder and returns its
    // result; measuring happens only in a run where takeInsideFlag returns true.
    if (!veska::wintest::takeInsideFlag(args))
        return veska::wintest::runInSimulatorFolder(args);
    int frames = 3600;
    bool check = false;
    // --check sets 30 frames, and a later --frames overrides it. A --frames value that is not a
    // number gives atoi 0 and then 1, and a --frames with no value after it is ignored.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (std::strcmp(args[i], "--check") == 0)
            check = true, frames = 30;
        else if (std::strcmp(args[i], "--frames") == 0 && i + 1 < args.size())
            frames = std::max(1, std::atoi(args[++i]));
    }
    return measure(frames, check);
}
