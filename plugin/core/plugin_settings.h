#pragma once

#include "plugin/core/plugin_state.h"

#include <filesystem>
#include <string>
#include <string_view>

// The plugin settings file VESKA.cfg in the plugins folder: loaded once at
// start into the settings buffer and the state, saved whole by "save".
namespace veska::plugin {

// Settings file lines.
namespace cfg {
inline constexpr int kServerAddress = 6;
inline constexpr int kSendInterval = 9;
inline constexpr int kDelaySwitch = 12;
inline constexpr int kPrinterSwitch = 15;
inline constexpr int kFirstDesignation = 18;     // + channel
inline constexpr int kFirstHofSlot = 93;         // + i, 20 slots
inline constexpr int kFirstUnusedEntry = 115;    // + i, 20 entries
inline constexpr int kListEntries = 20;
inline constexpr int kFirstEnableSwitch = 137;   // + channel
inline constexpr int kFactorSwitch = 171;
inline constexpr int kHofFileSwitch = 174;
inline constexpr int kAutoConnect = 177;
constexpr int fullScale(int slot) { return 48 + 5 * slot; }
constexpr int servoMin(int slot) { return 49 + 5 * slot; }
constexpr int servoMax(int slot) { return 50 + 5 * slot; }
} // namespace cfg

std::filesystem::path settingsPath(const PluginContext &context);

// "VESKA dd.mm.yyyy, hh.nn.ss.bak" in the plugins folder.
std::filesystem::path settingsBackupPath(const PluginContext &context, const LocalTime &when);

// Only the exact text "an" is on.
inline bool switchOn(std::string_view line) { return line == "an"; }
inline std::string_view switchText(bool on) { return on ? "an" : "aus"; }

// Loads the settings file into the buffer and the state in two halves: the
// start lists the hof sets between them (after line 12, before line 15).
// The first throws the file-open error; the state then keeps its values at
// creation.
void loadSettingsBeforeHofSets(PluginState &state, const PluginContext &context);
void loadSettingsAfterHofSets(PluginState &state);

// "save": the backup of the buffer as it stands, the state into its lines,
// the whole file, the message. Refused (nothing written) when the file did
// not load at start. Throws the file-create error or the refusal.
void saveSettings(PluginState &state, const PluginContext &context);

std::string saveRefusedText(const std::filesystem::path &path);

} // namespace veska::plugin
