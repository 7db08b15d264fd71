#pragma once

#include "plugin/plugin_state.h"

#include <QDateTime>
#include <QString>
#include <functional>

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

QString settingsPath(const PluginContext &ctx);

// "VESKA dd.mm.yyyy, hh.nn.ss.bak" in the plugins folder.
QString settingsBackupPath(const PluginContext &ctx, const QDateTime &when);

// Only the exact text "an" is on.
inline bool switchOn(QByteArrayView line) { return line == "an"; }
inline QByteArray switchText(bool on) { return on ? QByteArrayLiteral("an") : QByteArrayLiteral("aus"); }

// Loads the settings file into the buffer and the state. listHofSets runs
// between the lines 12 and 15 and is called without the state lock held.
// Throws the file-open error; the state then keeps its values at creation.
void loadSettings(PluginState &state, const PluginContext &ctx, const std::function<void()> &listHofSets);
// The same in its two halves, for the start to list the hof sets between.
void loadSettingsBeforeHofSets(PluginState &state, const PluginContext &ctx);
void loadSettingsAfterHofSets(PluginState &state);

// "save": the backup of the buffer as it stands, the state into its lines,
// the whole file, the message. Refused (nothing written) when the file did
// not load at start. Throws the file-create error or the refusal.
void saveSettings(PluginState &state, const PluginContext &ctx,
                  const QDateTime &when = QDateTime::currentDateTime());

QString saveRefusedText(const QString &path);

} // namespace veska::plugin
