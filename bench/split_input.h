#pragma once

// The field split benchmark's input: a plugin data string as a run sends it.

#include "common/data_string.h"

#include <string>

namespace veska::bench {

inline const std::string &dataString()
{
    static const std::string s = composeDataString(
        "\"u109v117w138x122y10z106t57\"",
        "\"A0B1C0D0E0F1G0H0I0J0K1L0M0N0O0P1Q0R0S0T0U1V0W0X0Y0Z1a0b0c0d0e0f1\"", kQuotedForNowDisabled,
        kQuotedForNowDisabled, "\"Rathausbogen\"", "ZX");
    return s;
}

} // namespace veska::bench
