#pragma once

// What the server's benchmarks share: a plugin data string as a run sends it
// (about 150 bytes, split_input.h), and timing in batches, a sample being one
// batch's time per call.
#include "bench_figures.h"
#include "split_input.h"

#include <string>
#include <vector>

namespace veska::bench {

template<typename Call>
std::vector<double> timeBatches(benchmark::State &st, int batch, int batches, Call call)
{
    std::vector<double> samples;
    samples.reserve(std::size_t(batches));
    for (auto _ : st) {
        const auto t0 = Clock::now();
        for (int k = 0; k < batch; ++k)
            call();
        const auto t1 = Clock::now();
        st.SetIterationTime(secondsBetween(t0, t1));
        samples.push_back(secondsBetween(t0, t1) / batch);
    }
    return samples;
}

} // namespace veska::bench
