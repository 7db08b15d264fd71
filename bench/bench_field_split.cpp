// The server's field split of one plugin data string (about 150 bytes, as a
// run sends it), reusing one FieldSplit, beside a plain string_view split
// at ";" into a reused vector. Splits are timed in batches; a sample is one
// batch's time per split.

#include "bench_figures.h"
#include "common/data_string.h"

#include <string_view>
#include <vector>

using namespace veska;
using namespace veska::bench;

namespace {

constexpr int kBatch = 1000;
constexpr int kBatches = 3000;

const std::string &dataString()
{
    static const std::string s = composeDataString(
        "\"u109v117w138x122y10z106t57\"",
        "\"A0B1C0D0E0F1G0H0I0J0K1L0M0N0O0P1Q0R0S0T0U1V0W0X0Y0Z1a0b0c0d0e0f1\"", kQuotedForNowDisabled,
        kQuotedForNowDisabled, "\"Rathausbogen\"", "ZX");
    return s;
}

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
std::vector<double> timeBatches(benchmark::State &st, Split split)
{
    std::vector<double> samples;
    samples.reserve(kBatches);
    for (auto _ : st) {
        const auto t0 = Clock::now();
        for (int k = 0; k < kBatch; ++k)
            split();
        const auto t1 = Clock::now();
        st.SetIterationTime(secondsBetween(t0, t1));
        samples.push_back(secondsBetween(t0, t1) / kBatch);
    }
    st.SetBytesProcessed(std::int64_t(st.iterations()) * kBatch * std::int64_t(dataString().size()));
    st.counters["bytes"] = double(dataString().size());
    return samples;
}

void BM_FieldSplit(benchmark::State &st)
{
    FieldSplit split;
    const std::string &text = dataString();
    std::vector<double> samples = timeBatches(st, [&] {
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
    std::vector<double> samples = timeBatches(st, [&] {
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
