// One access on the simulator's thread: a lamp on an enabled channel and a
// gauge with servo scaling, through the started plugin core, beside the
// bare hand-over model's delivery of the same (bare_handover.h: the run
// results check, the enable switch, the servo scaling in 32-bit floats and
// the value text into a fixed buffer). Accesses are timed in batches; a
// sample is one batch's time per access.

#include "access_inputs.h"
#include "bare_handover.h"
#include "bench_figures.h"
#include "plugin_bench_host.h"

using namespace veska;
using namespace veska::bench;

namespace {

constexpr int kBatch = 1000;
constexpr int kBatches = 3000;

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
    fileFigure(st, gauge ? "one access: gauge" : "one access: lamp", "core", false, std::move(samples), "ns", 1.5);
}

void BM_AccessBare(benchmark::State &st, bool gauge)
{
    BareHandOver model(defaultBareSettings());
    std::vector<double> samples = gauge ? timeBatches(st, [&](int i) { model.deliver(kGaugeIndex, gaugeValue(i)); })
                                        : timeBatches(st, [&](int i) { model.deliver(kLampIndex, lampValue(i)); });
    benchmark::DoNotOptimize(model.items().gauges[5].view().data());
    fileFigure(st, gauge ? "one access: gauge" : "one access: lamp", "bare hand-over model", true,
               std::move(samples), "ns");
}

BENCHMARK_CAPTURE(BM_AccessBare, lamp, false)->UseManualTime()->Iterations(kBatches);
BENCHMARK_CAPTURE(BM_AccessCore, lamp, false)->UseManualTime()->Iterations(kBatches);
BENCHMARK_CAPTURE(BM_AccessBare, gauge, true)->UseManualTime()->Iterations(kBatches);
BENCHMARK_CAPTURE(BM_AccessCore, gauge, true)->UseManualTime()->Iterations(kBatches);

} // namespace

int main(int argc, char **argv) { return runAndSummarize(argc, argv); }
