#pragma once

// Per-sample figures for benchmarks that compare a path of the system with a
// bare baseline measured beside it in the same run. Each benchmark times its
// samples by hand, reports median and 99th percentile as counters, and files
// them here; the summary after the run prints each group with its ratios to
// the group's baseline.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace veska::bench {

using Clock = std::chrono::steady_clock;

inline double secondsBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

struct Figure
{
    std::string group;
    std::string label;
    bool baseline = false;
    std::string unit;             // "us" or "ns"
    double goal = 0;              // largest ratio to the baseline wanted, 0: none
    std::vector<double> samples;  // seconds, of every repetition
};

inline std::vector<Figure> &figures()
{
    static std::vector<Figure> all;
    return all;
}

inline double percentile(std::vector<double> sorted, double q)
{
    std::sort(sorted.begin(), sorted.end());
    if (sorted.empty())
        return 0;
    return sorted[std::min(sorted.size() - 1, std::size_t(double(sorted.size()) * q))];
}

inline double scaleOf(const std::string &unit) { return unit == "ns" ? 1e9 : 1e6; }

// Samples in seconds, reported in `unit` ("us" or "ns") as counters of this
// run; the summary pools the samples of every repetition.
inline void fileFigure(benchmark::State &state, const std::string &group, const std::string &label, bool baseline,
                       std::vector<double> samples, const char *unit, double goal = 0,
                       const std::string &counterPrefix = "")
{
    if (samples.empty())
        return;
    const double scale = scaleOf(unit);
    state.counters[counterPrefix + "median_" + unit] = percentile(samples, 0.5) * scale;
    state.counters[counterPrefix + "p99_" + unit] = percentile(samples, 0.99) * scale;
    auto &all = figures();
    auto it = std::find_if(all.begin(), all.end(), [&](const Figure &o) { return o.group == group && o.label == label; });
    if (it == all.end()) {
        all.push_back({group, label, baseline, unit, goal, {}});
        it = all.end() - 1;
    }
    it->samples.insert(it->samples.end(), samples.begin(), samples.end());
}

inline void printSummary()
{
    std::vector<std::string> groups;
    for (const Figure &f : figures())
        if (std::find(groups.begin(), groups.end(), f.group) == groups.end())
            groups.push_back(f.group);
    if (groups.empty())
        return;
    std::printf("\n%-24s %-28s %13s %13s %8s %7s %s\n", "group", "measured", "median", "p99", "samples", "ratio",
                "wanted");
    for (const std::string &g : groups) {
        double base = 0;
        for (const Figure &f : figures())
            if (f.group == g && f.baseline)
                base = percentile(f.samples, 0.5);
        std::vector<const Figure *> rows;
        for (const Figure &f : figures())
            if (f.group == g)
                rows.push_back(&f);
        std::stable_partition(rows.begin(), rows.end(), [](const Figure *f) { return f->baseline; });
        for (const Figure *row : rows) {
            const Figure &f = *row;
            const double scale = scaleOf(f.unit);
            const double median = percentile(f.samples, 0.5);
            const double p99 = percentile(f.samples, 0.99);
            char ratio[32] = "";
            char wanted[32] = "";
            if (base > 0 && !f.baseline) {
                std::snprintf(ratio, sizeof ratio, "%.2fx", median / base);
                if (f.goal > 0)
                    std::snprintf(wanted, sizeof wanted, "<= %.1fx %s", f.goal, median / base <= f.goal ? "met" : "MISSED");
            }
            std::printf("%-24s %-28s %10.3f %-2s %10.3f %-2s %8zu %7s %s\n", g.c_str(), f.label.c_str(),
                        median * scale, f.unit.c_str(), p99 * scale, f.unit.c_str(), f.samples.size(), ratio, wanted);
        }
    }
}

inline int runAndSummarize(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}

} // namespace veska::bench
