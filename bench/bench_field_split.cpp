// The server's field split of one plugin data string (about 150 bytes, as a
// run sends it), reusing one FieldSplit, beside a plain string_view split
// at ";" into a reused vector. Splits are timed in batches; a sample is one
// batch's time per split.

#include "batch_timing.h"

#include <string_view>
#include <vector>

using namespace veska;
using namespace veska::bench;

namespace {

constexpr int kBatch = 1000;
constexpr int kBatches = 3000;

const std::string &dataString() { return pluginDataString(); }

void plainSplit(std::string_view text, std::vector<std::string_view> &fields)
{
    fields.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(';', start);
        if (end == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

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
    fileFigure(st, "field split", "FieldSplit", false, std::move(samples), "ns", 5.0);
}
BENCHMARK(BM_FieldSplit)->UseManualTime()->Iterations(kBatches);

void BM_PlainSplit(benchmark::State &st)
{
    std::vector<std::string_view> fields;
    const std::string &text = dataString();
    std::vector<double> samples = timeSplits(st, [&] {
        std::string_view view = text;
        benchmark::DoNotOptimize(view);
        plainSplit(view, fields);
        benchmark::DoNotOptimize(fields.data());
    });
    fileFigure(st, "field split", "string_view split at ';'", true, std::move(samples), "ns");
}
BENCHMARK(BM_PlainSplit)->UseManualTime()->Iterations(kBatches);

} // namespace

int main(int argc, char **argv) { return runAndSummarize(argc, argv); }
