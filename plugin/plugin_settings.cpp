/*
 * Maps VESKA.cfg line by line onto the plugin state. The load reads the whole file into the
 * settings buffer and then copies chosen lines into state fields in two halves. The save writes a
 * timestamped backup of the buffer, copies the state back into the same lines and writes the whole
 * buffer out. Lines with no state field are never set, so they are written back as they were
 * loaded.
 */
#include "plugin/plugin_settings.h"

#include "common/error.h"
#include "common/message_box.h"

#include <QDir>
#include <QMutexLocker>

namespace veska::plugin {

QString settingsPath(const PluginContext &ctx)
{
    return ctx.pluginsFolder() + QStringLiteral("VESKA.cfg");
}

QString settingsBackupPath(const PluginContext &ctx, const QDateTime &when)
{
    // The time is written with dots rather than colons because Windows file names cannot contain a
    // colon; two saves within the same second produce the same backup name.
    return ctx.pluginsFolder() + QStringLiteral("VESKA ")
        + when.toString(QStringLiteral("dd.MM.yyyy, HH.mm.ss")) + QStringLiteral(".bak");
}

QString saveRefusedText(const QString &path)
{
    return QStringLiteral("Die Einstellungen werden nicht gespeichert: Datei %1 konnte beim Start nicht geladen werden")
        .arg(QDir::toNativeSeparators(path));
}

void loadSettings(PluginState &state, const PluginContext &ctx, const std::function<void()> &listHofSets)
{
    loadSettingsBeforeHofSets(state, ctx);
    if (listHofSets)
        listHofSets();
    loadSettingsAfterHofSets(state);
}

void loadSettingsBeforeHofSets(PluginState &state, const PluginContext &ctx)
{
    LineFile file;
    // The file is read before the lock is taken. If load throws, the state is untouched and
    // settingsLoaded stays false, which later makes a save refuse.
    file.load(settingsPath(ctx));

    QMutexLocker locker(&state.lock);
    state.settingsBuffer = std::move(file);
    // Set only after the buffer has been filled, so a true flag means the buffer holds the file
    // exactly as it was read.
    state.settingsLoaded = true;
    const LineFile &f = state.settingsBuffer;
    state.serverAddress = f.line(cfg::kServerAddress);
    state.sendInterval = f.line(cfg::kSendInterval);
    // Only the exact text "an" turns a switch on; any other text leaves it off.
    state.delaySwitch = switchOn(f.line(cfg::kDelaySwitch));
    state.touch();
}

void loadSettingsAfterHofSets(PluginState &state)
{
    QMutexLocker locker(&state.lock);
    const LineFile &f = state.settingsBuffer;
    // This half reads only settingsBuffer, so it must run after loadSettingsBeforeHofSets has
    // filled it.
    state.printerSwitch = switchOn(f.line(cfg::kPrinterSwitch));
    for (int i = 0; i < cfg::kListEntries; ++i)
        state.unusedEntries.append(f.line(cfg::kFirstUnusedEntry + i));
    for (int k = 0; k < kLightChannels; ++k)
        state.lights[k].designation = f.line(cfg::kFirstDesignation + k);
    for (int k = 0; k < kLightChannels; ++k) {
        // A switch here can only set enabled to true, so a channel already enabled stays enabled
        // even when its line does not read "an".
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
    for (int i = 0; i < cfg::kListEntries; ++i)
        state.hofSlots.append(f.line(cfg::kFirstHofSlot + i));
    state.touch();
}

void saveSettings(PluginState &state, const PluginContext &ctx, const QDateTime &when)
{
    const QString path = settingsPath(ctx);
    QByteArray backup;
    {
        QMutexLocker locker(&state.lock);
        // The buffer of a failed load lacks every setting; writing it would
        // wipe the file that is there.
        if (!state.settingsLoaded)
            throw Error(saveRefusedText(path));
        // The backup copies the buffer before this save changes any line, so it holds the file as
        // it was loaded or last saved.
        backup = state.settingsBuffer.toBytes();
    }
    // Written outside the lock; if it throws, the settings file itself is not written.
    saveFileAtomically(settingsBackupPath(ctx, when), backup);

    QByteArray bytes;
    {
        // The lock is taken again, so a value edited between the two sections is the one that gets
        // written.
        QMutexLocker locker(&state.lock);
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
        // The hof slot lines and the hidden list lines (93..134) are never set, so they go out
        // exactly as they were loaded.
        bytes = f.toBytes();
    }
    saveFileAtomically(path, bytes);
    // The message appears only after both files have been written; any throw earlier skips it.
    showMessage(QStringLiteral("Änderungen wurden gespeichert"));
}

} // namespace veska::plugin
