#pragma once

#include "common/data_string.h"

#include <QByteArray>
#include <array>

namespace veska {

// The sweep numbers of the seven gauge rows (t, u, v, w, x, y, z), in single
// precision as the boards' servos are driven with whole steps of 1.
class GaugeSweep
{
public:
    using Texts = std::array<QByteArray, kGaugeChannels>;

    // Takes the minima, then the maxima, then sets every current value to
    // its minimum. A text that is no whole number throws with what was
    // converted before it in effect and the rest untouched.
    void start(const Texts &minimumTexts, const Texts &maximumTexts);
    void resetDirections() { rising_.fill(true); }

    // One step of every row; returns the value texts (4, 0) of the new values.
    Texts tick(char decimalSeparator);

    const std::array<float, kGaugeChannels> &minimum() const { return minimum_; }
    const std::array<float, kGaugeChannels> &maximum() const { return maximum_; }
    const std::array<float, kGaugeChannels> &current() const { return current_; }
    bool rising(int row) const { return rising_[row]; }

private:
    std::array<float, kGaugeChannels> minimum_{};
    std::array<float, kGaugeChannels> maximum_{};
    std::array<float, kGaugeChannels> current_{};
    std::array<bool, kGaugeChannels> rising_{true, true, true, true, true, true, true};
};

} // namespace veska
