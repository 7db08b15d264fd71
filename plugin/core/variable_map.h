#pragma once

#include "plugin/core/plugin_state.h"

#include <string>
#include <string_view>

// What the plugin does with each delivered variable index. Every function
// here runs on the simulator's thread and throws veska::Error when a step
// fails; the item that step would have written keeps its value.
namespace veska::plugin {

// The value text (p, d) of v into a fixed text, with no allocation.
void setValueText(ValueText &text, float v, int precision, int fractionDigits, char decimalSeparator);

// The servo text of gauge slot s (1 to 8) for the delivered value.
void servoText(ValueText &out, const GaugeSlot &slot, int s, float value, bool factorSwitch, char decimalSeparator);

// Minutes after midnight as hour, separator, minute ("10:05").
void clockText(ValueText &out, float minutes, std::string_view timeSeparator);

void deliverFloat(PluginState &state, CollectiveLight &terms, const PluginContext &context, int index,
                  float value);

// Returns true when the caller must clear the simulator's write flag.
bool deliverString(PluginState &state, const PluginContext &context, int index, std::string_view value);

} // namespace veska::plugin
