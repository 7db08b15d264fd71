#pragma once

// What the server's benchmarks share: a plugin data string as a run sends it
// (about 150 bytes), and timing in batches, a sample being one batch's time
// per call.
#include "bench_figures.h"
#include "common/data_string.h"

#include <string>
#include <vector>

namespace veska::bench {

inline const std::string &pluginDataString()
{
    static const std::string s = composeDataString(
        "\"u109v117w138x122y10z106t57\"",
        "\"A0B1C0D0E0F1G0H0I0J0K1L0M0N0O0P1Q0R0S0T0U1V0W0X0Y0Z1a0b0c0d0e0f1\"", kQuotedForNowDisabled,
        kQuotedForNowDisabled, "\"Rathausbogen\"", "ZX");
    return s;
}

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
