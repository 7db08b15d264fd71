/*
 * Measures how long a delivery to index 0 takes through PluginLink, on a state already powered on.
 * The first benchmark uses a link that never connects, so it times only the calling thread's
 * share: setting channel 0 under the lock and calling callUpdate. The second connects the link to
 * a loopback listener and times each delivery until 150 bytes have arrived at the accepted peer.
 * After every timed iteration, both benchmarks wait outside the timing until runFlag is clear, so
 * each delivery starts with no run pending. main creates the QCoreApplication before the
 * benchmarks, because the connect step pumps Qt events.
 */
#include "plugin/plugin_link.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <algorithm>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace veska::plugin;
using Clock = std::chrono::steady_clock;

namespace {

bool idle(PluginState &state)
{
    QMutexLocker locker(&state.lock);
    // A run counts as finished once runFlag is false. It is read under state.lock, the same lock
    // used when channel 0 is written.
    return !state.runFlag;
}

void waitIdle(PluginState &state)
{
    // Spins with a yield and has no timeout, so a run that never clears runFlag would hang the
    // benchmark.
    while (!idle(state))
        std::this_thread::yield();
}

void powerOn(PluginState &state)
{
    QMutexLocker locker(&state.lock);
    state.powerFlag = "1";
    state.hofFileSwitch = true;
    // One text for each of the kGaugeSlots gauges, copied as they stand into current.
    const char *gauges[kGaugeSlots] = {"12", "0", "80", "7", "55", "0", "80", "0"};
    for (int i = 0; i < kGaugeSlots; ++i)
        state.gauges[i].current = gauges[i];
    state.lights[0].value = "1";
}

// What AccessVariable does for index 0: channel 0 under the state lock,
// then the start of a run.
void deliverIndex0(PluginLink &link, PluginState &state)
{
    {
        QMutexLocker locker(&state.lock);
        state.lights[0].value = "1";
    }
    link.callUpdate();
}

void BM_Index0OnSimulatorThread(benchmark::State &st)
{
    PluginState state;
    PluginContext ctx;
    powerOn(state);
    PluginLink link(state, ctx);   // never connected: the run composes only
    for (auto _ : st) {
        const auto t0 = Clock::now();
        deliverIndex0(link, state);
        const auto t1 = Clock::now();
        // Only the index-0 delivery is counted; the wait below falls outside the manual time.
        st.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        waitIdle(state);
    }
}
BENCHMARK(BM_Index0OnSimulatorThread)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Index0ToListener(benchmark::State &st)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // Binding to port 0 lets the system pick a free port; getsockname then reads back the chosen
    // port.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(listener, reinterpret_cast<sockaddr *>(&addr), len) != 0 || ::listen(listener, 1) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        st.SkipWithError("no listener");
        return;
    }

    PluginState state;
    PluginContext ctx;
    powerOn(state);
    // The port returned by getsockname is converted back to host order for the link.
    ctx.serverPort = ntohs(addr.sin_port);
    PluginLink link(state, ctx);
    link.connectToServer();
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // Qt events are processed for up to 5 s, until the client reports that it is connected.
    while (!link.client().isConnected() && Clock::now() < deadline)
        QCoreApplication::processEvents();
    // Blocks until the link's connection is in the listener's queue.
    const int peer = ::accept(listener, nullptr, nullptr);
    if (!link.client().isConnected() || peer < 0) {
        st.SkipWithError("not connected");
        return;
    }

    constexpr qsizetype kLength = 150;
    char buf[4096];
    std::vector<double> micros;
    for (auto _ : st) {
        const auto t0 = Clock::now();
        deliverIndex0(link, state);
        qsizetype got = 0;
        // recv can return data in pieces, so it is called until at least kLength bytes have
        // arrived. A closed or failed socket ends the loop early, and the iteration then counts as
        // shorter.
        while (got < kLength) {
            const ssize_t n = ::recv(peer, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            got += n;
        }
        const auto t1 = Clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        st.SetIterationTime(s);
        micros.push_back(s * 1e6);
        waitIdle(state);
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        st.counters["median_us"] = micros[micros.size() / 2];
        // With 1000 samples, the median is micros[500] and p99 is micros[min(999, 990)] =
        // micros[990]. The min keeps the index in range for small counts.
        st.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
    ::close(peer);
    ::close(listener);
}
BENCHMARK(BM_Index0ToListener)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Created before the benchmarks so that processEvents has an application to run against.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
