#include "testsender/test_data_string.h"

namespace veska {

QByteArray composeTestDataString(const std::array<QByteArray, kGaugeChannels> &rowsTtoZ,
                                 const std::array<QByteArray, kLightChannels> &lamps, bool withEndTag)
{
    // The t row stands first in the window and goes last on the wire.
    const std::array<QByteArray, kGaugeChannels> uvwxyzt = {rowsTtoZ[1], rowsTtoZ[2], rowsTtoZ[3], rowsTtoZ[4],
                                                            rowsTtoZ[5], rowsTtoZ[6], rowsTtoZ[0]};
    const QByteArray &v0 = lamps[0];
    return composeDataString(gaugeField(uvwxyzt), lightField(lamps), v0, v0, quoted(v0),
                             withEndTag ? QByteArrayView("ZX") : QByteArrayView());
}

} // namespace veska
