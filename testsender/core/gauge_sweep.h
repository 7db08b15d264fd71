#pragma once

#include "testsender/core/test_data_string.h"

#include <array>

namespace veska::testsender {

// The sweep numbers of the seven gauge rows (t, u, v, w, x, y, z), in single
// precision, stepped by whole units of 1.
class GaugeSweep
{
public:
    using Numbers = std::array<float, kGaugeChannels>;

    // Takes the minima, then the maxima, then sets every current value to
    // its minimum. A text that is no whole number throws with what was
    // converted before it in effect and the rest untouched.
    void start(const GaugeTexts &minimumTexts, const GaugeTexts &maximumTexts);
    void resetDirections() { rising_.fill(true); }

    // One step of every row; returns the value texts (4, 0) of the new values.
    GaugeTexts tick(char decimalSeparator);

    const Numbers &minimum() const { return minimum_; }
    const Numbers &maximum() const { return maximum_; }
    const Numbers &current() const { return current_; }
    bool rising(int row) const { return rising_[row]; }

private:
    Numbers minimum_{};
    Numbers maximum_{};
    Numbers current_{};
    std::array<bool, kGaugeChannels> rising_{true, true, true, true, true, true, true};
};

} // namespace veska::testsender
