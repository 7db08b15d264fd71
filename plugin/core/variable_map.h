#pragma once

#include "common/value_text.h"
#include "plugin/core/plugin_state.h"

#include <string>
#include <string_view>

// What the plugin does with each delivered variable index. Every function
// here runs on the simulator's thread and throws veska::Error when a step
// fails; the item that step would have written keeps its value.
namespace veska::plugin {

// The value text (p, d) of v into a fixed text, with no allocation.
inline void setValueText(ValueText &text, float v, int precision, int fractionDigits, char decimalSeparator)
{
    static_assert(ValueText::kCapacity >= kValueTextMax);
    // The items' precisions and fraction digits are constants, so this
    // choice is made where the text is set.
    if (fractionDigits == 0) {
        if (const std::size_t n = formatWholeValueText(text.data(), v, precision)) {
            text.resize(n);
            return;
        }
    }
    text.resize(formatValueText(text.data(), v, precision, fractionDigits, decimalSeparator));
}

// The servo text of gauge slot s (1 to 8) for the delivered value.
void servoText(ValueText &out, const GaugeSlot &slot, int s, float value, bool factorSwitch, char decimalSeparator);

// Minutes after midnight as hour, separator, minute ("10:05").
void clockText(ValueText &out, float minutes, std::string_view timeSeparator);

void deliverFloat(PluginState &state, CollectiveLight &terms, const PluginContext &context, int index,
                  float value);

// Returns true when the caller must clear the simulator's write flag.
bool deliverString(PluginState &state, const PluginContext &context, int index, std::string_view value);
// The same for the simulator's zero-terminated UTF-16, converted to
// Windows-1252 straight into the item it sets (through `scratch` where it is
// compared first); an item the delivery leaves alone is not converted.
bool deliverString(PluginState &state, const PluginContext &context, int index, const char16_t *value,
                   std::string &scratch);

} // namespace veska::plugin
