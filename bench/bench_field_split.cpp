// The server's field split of one plugin data string (about 150 bytes, as a
// run sends it), reusing one FieldSplit, beside the bare split of the same
// rule byte by byte into a reused list (bare_split.h). Splits are timed in
// batches; a sample is one batch's time per split.

#include "bare_split.h"
#include "batch_timing.h"
#include "split_input.h"
#include "common/data_string.h"

#include <string_view>
#include <vector>

using namespace veska;
using namespace veska::bench;

namespace {

constexpr int kBatch = 1000;
constexpr int kBatches = 3000;

template<typename Split>
std::vector<double> timeSplits(benchmark::State &st, Split split)
{
    std::vector<double> samples = timeBatches(st, kBatch, kBatches, split);
    st.SetBytesProcessed(std::int64_t(st.iterations()) * kBatch * std::int64_t(dataString().size()));
    st.counters["bytes"] = double(dataString().size());
    return samples;
}

void BM_FieldSplit(benchmark::State &st)
{
    FieldSplit split;
    const std::string &text = dataString();
    std::vector<double> samples = timeSplits(st, [&] {
        std::string_view view = text;
        benchmark::DoNotOptimize(view);
        split.split(view);
        benchmark::DoNotOptimize(split.fields().data());
    });
    if (split.size() != 7)
        st.SkipWithError("unexpected field count");
    fileFigure(st, "field split", "FieldSplit", false, std::move(samples), "ns", 1.1);
}
BENCHMARK(BM_FieldSplit)->UseManualTime()->Iterations(kBatches);

void BM_BareSplit(benchmark::State &st)
{
    BareSplit split;
    const std::string &text = dataString();
    std::vector<double> samples = timeSplits(st, [&] {
        std::string_view view = text;
        benchmark::DoNotOptimize(view);
        benchmark::DoNotOptimize(split.split(view).data());
    });
    fileFigure(st, "field split", "bare split, the whole rule", true, std::move(samples), "ns");
}
BENCHMARK(BM_BareSplit)->UseManualTime()->Iterations(kBatches);

} // namespace

int main(int argc, char **argv) { return runAndSummarize(argc, argv); }
