#pragma once

#include "common/data_string.h"

#include <QByteArray>
#include <array>

namespace veska {

// The test sender's data string: the current gauge texts in window row
// order t, u, v, w, x, y, z, the 32 lamp value texts, and the value text of
// channel 0 again in fields 3 to 5. Everything goes out verbatim. Ends with
// the ";" after field 5, or with "ZX" on sweep ticks.
QByteArray composeTestDataString(const std::array<QByteArray, kGaugeChannels> &rowsTtoZ,
                                 const std::array<QByteArray, kLightChannels> &lamps, bool withEndTag);

} // namespace veska
