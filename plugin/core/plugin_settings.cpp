/*
 * Reads the settings file VESKA.cfg line by line at fixed line numbers (the cfg constants) into
 * the plugin state, in two halves so that the start can list the hof sets in between. The whole
 * file stays in the state's settings buffer, so a save writes the state back into the same lines
 * and every other line keeps the text it was loaded with. A save first backs up the buffer under a
 * time-stamped name and is refused when the load at start did not finish.
 */
#include "plugin/core/plugin_settings.h"

#include "common/boxes.h"
#include "common/error.h"
#include "common/line_file.h"

#include <cstdio>

namespace veska::plugin {

std::filesystem::path settingsPath(const PluginContext &context)
{
    return context.pluginsFolder() / "VESKA.cfg";
}

std::filesystem::path settingsBackupPath(const PluginContext &context, const LocalTime &t)
{
    char name[64];
    // The %02d fields pad each part to two digits, so a second of 7 is written 07.
    std::snprintf(name, sizeof name, "VESKA %02d.%02d.%04d, %02d.%02d.%02d.bak", t.day, t.month, t.year, t.hour,
                  t.minute, t.second);
    return context.pluginsFolder() / name;
}

std::string saveRefusedText(const std::filesystem::path &path)
{
    return "Die Einstellungen werden nicht gespeichert: Datei " + displayPath(path)
        + " konnte beim Start nicht geladen werden";
}

void loadSettingsBeforeHofSets(PluginState &state, const PluginContext &context)
{
    LineFile file;
    // If load throws, the lines below never run and settingsLoaded stays false, which makes a
    // later save refuse to write.
    file.load(settingsPath(context));

    // The buffer keeps every line, so a save rewrites only the lines it knows and leaves the rest
    // as they were loaded.
    state.settingsBuffer = std::move(file);
    state.settingsLoaded = true;
    const LineFile &f = state.settingsBuffer;
    state.serverAddress = f.line(cfg::kServerAddress);
    state.sendInterval = f.line(cfg::kSendInterval);
    state.delaySwitch = switchOn(f.line(cfg::kDelaySwitch));
    state.touch();
}

void loadSettingsAfterHofSets(PluginState &state)
{
    const LineFile &f = state.settingsBuffer;
    state.printerSwitch = switchOn(f.line(cfg::kPrinterSwitch));
    // The lists are appended to, not cleared; each start creates a fresh state, so they begin
    // empty.
    for (int i = 0; i < cfg::kListEntries; ++i)
        state.unusedEntries.push_back(f.line(cfg::kFirstUnusedEntry + i));
    for (int k = 0; k < kLightChannels; ++k)
        state.lights[k].designation = f.line(cfg::kFirstDesignation + k);
    for (int k = 0; k < kLightChannels; ++k) {
        // Only sets true: any text other than "an" leaves the default false from construction.
        if (switchOn(f.line(cfg::kFirstEnableSwitch + k)))
            state.lights[k].enabled = true;
    }
    for (int s = 1; s <= kGaugeSlots; ++s) {
        GaugeSlot &g = state.gauges[s - 1];
        g.fullScale = f.line(cfg::fullScale(s));
        g.servoMin = f.line(cfg::servoMin(s));
        g.servoMax = f.line(cfg::servoMax(s));
    }
    state.factorSwitch = switchOn(f.line(cfg::kFactorSwitch));
    state.hofFileSwitch = switchOn(f.line(cfg::kHofFileSwitch));
    state.autoConnect = switchOn(f.line(cfg::kAutoConnect));
    state.selectedUnusedEntry = 0;
    for (int i = 0; i < cfg::kListEntries; ++i)
        state.hofSlots.push_back(f.line(cfg::kFirstHofSlot + i));
    state.touch();
}

void saveSettings(PluginState &state, const PluginContext &context)
{
    const std::filesystem::path path = settingsPath(context);
    // The buffer of a failed load lacks every setting; writing it would wipe
    // the file that is there.
    if (!state.settingsLoaded)
        throw Error(saveRefusedText(path));
    // The backup is written before any line changes, so it holds the buffer as it was loaded or
    // last saved.
    saveFileAtomically(settingsBackupPath(context, context.now()), state.settingsBuffer.toBytes());

    LineFile &f = state.settingsBuffer;
    f.setLine(cfg::kServerAddress, state.serverAddress);
    f.setLine(cfg::kSendInterval, state.sendInterval);
    f.setLine(cfg::kDelaySwitch, switchText(state.delaySwitch));
    f.setLine(cfg::kPrinterSwitch, switchText(state.printerSwitch));
    for (int k = 0; k < kLightChannels; ++k)
        f.setLine(cfg::kFirstDesignation + k, state.lights[k].designation);
    for (int k = 0; k < kLightChannels; ++k)
        f.setLine(cfg::kFirstEnableSwitch + k, switchText(state.lights[k].enabled));
    for (int s = 1; s <= kGaugeSlots; ++s) {
        const GaugeSlot &g = state.gauges[s - 1];
        f.setLine(cfg::fullScale(s), g.fullScale);
        f.setLine(cfg::servoMin(s), g.servoMin);
        f.setLine(cfg::servoMax(s), g.servoMax);
    }
    f.setLine(cfg::kFactorSwitch, switchText(state.factorSwitch));
    f.setLine(cfg::kHofFileSwitch, switchText(state.hofFileSwitch));
    f.setLine(cfg::kAutoConnect, switchText(state.autoConnect));
    // The hof slot and unused entry lines are not set above, so they are written as they were
    // loaded.
    saveFileAtomically(path, f.toBytes());
    showMessage("Änderungen wurden gespeichert");
}

} // namespace veska::plugin
