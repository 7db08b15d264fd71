// One access on the simulator's thread: a lamp on an enabled channel and a
// gauge with servo scaling, through the started plugin core, beside a bare
// lock-free store of a to_chars text into a fixed buffer. Accesses are
// timed in batches; a sample is one batch's time per access.

#include "bench_figures.h"
#include "plugin_bench_host.h"

#include <charconv>

using namespace veska;
using namespace veska::bench;

namespace {

constexpr int kBatch = 1000;
constexpr int kBatches = 3000;

constexpr int kLampIndex = 3;    // channel 3, on in the default settings
constexpr int kGaugeIndex = 47;  // slot 6: scaled with the factor switch on

// Lamps switch between 0 and 1; the gauge sweeps its range.
float lampValue(int i) { return float(i & 1); }
float gaugeValue(int i) { return float(i % 500) * 0.1f; }

template<typename Access>
std::vector<double> timeBatches(benchmark::State &st, Access access)
{
    std::vector<double> samples;
    samples.reserve(kBatches);
    int i = 0;
    for (auto _ : st) {
        const auto t0 = Clock::now();
        for (int k = 0; k < kBatch; ++k)
            access(i++);
        const auto t1 = Clock::now();
        st.SetIterationTime(secondsBetween(t0, t1));
        samples.push_back(secondsBetween(t0, t1) / kBatch);
    }
    st.SetItemsProcessed(std::int64_t(st.iterations()) * kBatch);
    return samples;
}

void BM_AccessCore(benchmark::State &st, bool gauge)
{
    StartedPlugin sp(false);
    plugin::Plugin &p = sp.plugin;
    const plugin::PluginState &s = p.state();
    if (!s.lights[kLampIndex].enabled || !s.factorSwitch) {
        st.SkipWithError("the default settings changed: channel 3 off or no servo scaling");
        return;
    }
    std::vector<double> samples =
        gauge ? timeBatches(st, [&](int i) { p.accessVariable(kGaugeIndex, gaugeValue(i)); })
              : timeBatches(st, [&](int i) { p.accessVariable(kLampIndex, lampValue(i)); });
    benchmark::DoNotOptimize(s.gauges[5].current.view().data());
    fileFigure(st, gauge ? "one access: gauge" : "one access: lamp", "core", false, std::move(samples), "ns", 2.0);
}

// A value text in a fixed buffer, published by its length.
struct BareSlot
{
    char text[24];
    std::atomic<std::uint32_t> size{0};

    void store(float v)
    {
        const auto r = std::to_chars(text, text + sizeof text, v);
        size.store(std::uint32_t(r.ptr - text), std::memory_order_release);
    }
};

void BM_AccessBare(benchmark::State &st, bool gauge)
{
    BareSlot slots[8];
    std::vector<double> samples = gauge ? timeBatches(st, [&](int i) { slots[5].store(gaugeValue(i)); })
                                        : timeBatches(st, [&](int i) { slots[3].store(lampValue(i)); });
    benchmark::DoNotOptimize(slots);
    fileFigure(st, gauge ? "one access: gauge" : "one access: lamp", "bare store with to_chars", true,
               std::move(samples), "ns");
}

BENCHMARK_CAPTURE(BM_AccessBare, lamp, false)->UseManualTime()->Iterations(kBatches);
BENCHMARK_CAPTURE(BM_AccessCore, lamp, false)->UseManualTime()->Iterations(kBatches);
BENCHMARK_CAPTURE(BM_AccessBare, gauge, true)->UseManualTime()->Iterations(kBatches);
BENCHMARK_CAPTURE(BM_AccessCore, gauge, true)->UseManualTime()->Iterations(kBatches);

} // namespace

int main(int argc, char **argv) { return runAndSummarize(argc, argv); }
