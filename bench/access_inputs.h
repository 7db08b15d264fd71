#pragma once

// The inputs of the one-access benchmark.

namespace veska::bench {

constexpr int kLampIndex = 3;    // channel 3, on in the default settings
constexpr int kGaugeIndex = 47;  // slot 6: scaled with the factor switch on

// Lamps switch between 0 and 1; the gauge sweeps its range.
inline float lampValue(int i) { return float(i & 1); }
inline float gaugeValue(int i) { return float(i % 500) * 0.1f; }

} // namespace veska::bench
