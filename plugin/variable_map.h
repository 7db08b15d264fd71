#pragma once

#include "plugin/plugin_state.h"

#include <QByteArray>
#include <QByteArrayView>

// What the plugin does with each delivered variable index. Every function
// here expects the caller to hold the state lock and throws veska::Error
// when a step fails; the item that step would have written keeps its value.
namespace veska::plugin {

inline constexpr int kFloatVariables = 55;
inline constexpr int kFirstGaugeIndex = 42;   // index 41 + s is gauge slot s

// The servo text of gauge slot s (1 to 8) for the delivered value.
QByteArray servoText(const GaugeSlot &slot, int s, float value, bool factorSwitch, char decimalSeparator);

// Minutes after midnight as hour, separator, minute ("10:05").
QByteArray clockText(float minutes, QByteArrayView timeSeparator);

void deliverFloat(PluginState &state, CollectiveLight &terms, const PluginContext &context, int index,
                  float value);

// Returns true when the caller must clear the simulator's write flag.
bool deliverString(PluginState &state, const PluginContext &context, int index, QByteArrayView value);

} // namespace veska::plugin
