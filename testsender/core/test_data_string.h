#pragma once

#include "common/data_string.h"

#include <array>
#include <string>

namespace veska::testsender {

// The gauge rows as the window shows them: t, u, v, w, x, y, z.
using GaugeTexts = std::array<std::string, kGaugeChannels>;
using LampTexts = std::array<std::string, kLightChannels>;

// The test sender's data string: the current gauge texts (the t row goes
// last on the wire), the 32 lamp value texts, and the value text of channel
// 0 again in fields 3 to 5. Everything goes out verbatim. Ends with the ";"
// after field 5, or with "ZX" on sweep ticks.
std::string composeTestDataString(const GaugeTexts &rowsTtoZ, const LampTexts &lamps, bool withEndTag);

} // namespace veska::testsender
