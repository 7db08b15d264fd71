#include "testsender/gauge_sweep.h"

#include "common/value_text.h"
#include "qtshared/qt_text.h"

namespace veska {

void GaugeSweep::start(const Texts &minimumTexts, const Texts &maximumTexts)
{
    for (int r = 0; r < kGaugeChannels; ++r)
        minimum_[r] = float(toWholeNumber(bytesView(minimumTexts[r])));
    for (int r = 0; r < kGaugeChannels; ++r)
        maximum_[r] = float(toWholeNumber(bytesView(maximumTexts[r])));
    current_ = minimum_;
}

GaugeSweep::Texts GaugeSweep::tick(char decimalSeparator)
{
    Texts texts;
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
        texts[r] = QByteArray::fromStdString(valueText(c, 4, 0, decimalSeparator));
    }
    return texts;
}

} // namespace veska
