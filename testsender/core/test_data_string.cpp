/*
 * Builds the test sender's data string by reordering the gauge rows so t goes last, viewing the
 * lamp texts, and repeating lamp channel 0's text in three more fields.
 */
#include "testsender/core/test_data_string.h"

namespace veska::testsender {

std::string composeTestDataString(const GaugeTexts &rowsTtoZ, const LampTexts &lamps, bool withEndTag)
{
    const std::array<std::string_view, kGaugeChannels> uvwxyzt = {rowsTtoZ[1], rowsTtoZ[2], rowsTtoZ[3], rowsTtoZ[4],
                                                                  rowsTtoZ[5], rowsTtoZ[6], rowsTtoZ[0]};
    // These views point into the caller's strings, so lamps must outlive the composeDataString
    // call.
    std::array<std::string_view, kLightChannels> lampTexts;
    for (int k = 0; k < kLightChannels; ++k)
        lampTexts[k] = lamps[k];
    const std::string_view v0 = lamps[0];
    return composeDataString(gaugeField(uvwxyzt), lightField(lampTexts), v0, v0, quoted(v0),
                             withEndTag ? std::string_view("ZX") : std::string_view());
}

} // namespace veska::testsender
