/*
 * Puts the gauge texts in wire order u to z, then t, and passes them with views of the lamp texts
 * and lamp 0's text to composeDataString.
 */
#include "testsender/test_data_string.h"

#include "qtshared/qt_text.h"

namespace veska {

QByteArray composeTestDataString(const std::array<QByteArray, kGaugeChannels> &rowsTtoZ,
                                 const std::array<QByteArray, kLightChannels> &lamps, bool withEndTag)
{
    // The t row stands first in the window and goes last on the wire.
    const std::array<std::string_view, kGaugeChannels> uvwxyzt = {
        bytesView(rowsTtoZ[1]), bytesView(rowsTtoZ[2]), bytesView(rowsTtoZ[3]), bytesView(rowsTtoZ[4]),
        bytesView(rowsTtoZ[5]), bytesView(rowsTtoZ[6]), bytesView(rowsTtoZ[0])};
    std::array<std::string_view, kLightChannels> lampTexts;
    for (int k = 0; k < kLightChannels; ++k)
        lampTexts[k] = bytesView(lamps[k]);
    // Lamp 0's text fills fields 3 to 5, the last one quoted. The views point into the caller's
    // arrays, so they are used only within this call.
    const std::string_view v0 = lampTexts[0];
    // "ZX" is appended as the end tag on sweep ticks; otherwise the string gets an empty tag.
    return toByteArray(composeDataString(gaugeField(uvwxyzt), lightField(lampTexts), v0, v0, quoted(v0),
                                         withEndTag ? std::string_view("ZX") : std::string_view()));
}

} // namespace veska
