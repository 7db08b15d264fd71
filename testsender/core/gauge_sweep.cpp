#include "testsender/core/gauge_sweep.h"

#include "common/value_text.h"

namespace veska::testsender {

void GaugeSweep::start(const GaugeTexts &minimumTexts, const GaugeTexts &maximumTexts)
{
    for (int r = 0; r < kGaugeChannels; ++r)
        minimum_[r] = float(toWholeNumber(minimumTexts[r]));
    for (int r = 0; r < kGaugeChannels; ++r)
        maximum_[r] = float(toWholeNumber(maximumTexts[r]));
    current_ = minimum_;
}

GaugeTexts GaugeSweep::tick(char decimalSeparator)
{
    GaugeTexts texts;
    for (int r = 0; r < kGaugeChannels; ++r) {
        float &c = current_[r];
        // Both direction tests run on one tick, so a rise that reaches the
        // maximum turns the direction at once; a value below the minimum
        // after a restart while falling stays where it is.
        if (rising_[r] && !(c > maximum_[r]))
            c += 1.0f;
        else if (!rising_[r] && !(c < minimum_[r]))
            c -= 1.0f;
        if (c == maximum_[r])
            rising_[r] = false;
        if (c == minimum_[r])
            rising_[r] = true;
        texts[r] = valueText(c, 4, 0, decimalSeparator);
    }
    return texts;
}

} // namespace veska::testsender
