#pragma once

#include "plugin/plugin_state.h"

#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <memory>

namespace veska::plugin {

class HofDialog;
class HofEditorWindow;
class PluginLink;
class PluginWindow;

// The plugin between PluginStart and PluginFinalize: it owns the plugin
// state and answers the simulator's calls with indices and values already
// converted. One object lives as long as the library; the collective light
// terms belong to it and so outlive each state. Every entry point runs on
// the simulator's thread and may throw veska::Error; the caller reports it.
class Plugin
{
public:
    Plugin();
    Plugin(const Plugin &) = delete;
    Plugin &operator=(const Plugin &) = delete;
    ~Plugin();

    void start(const PluginContext &context);
    void finalize();
    bool started() const { return state_ != nullptr; }

    void accessVariable(int index, float value);
    // Returns true when the simulator's write flag is to be cleared.
    bool accessStringVariable(int index, QByteArrayView value);
    void accessSystemVariable(int, float) {}
    void accessTrigger(int) {}

    // Shows a failure of an export without blocking the simulator's thread;
    // a text already shown since the start is not shown again, so a failure
    // that repeats every frame opens one box.
    void reportFailure(const QString &text);

    // Only while started.
    PluginState &state() { return *state_; }
    // What the plugin window's handlers call: connect, disconnect, save,
    // window close, teardown.
    PluginOperations &operations();
    const PluginContext &context() const { return context_; }
    CollectiveLight &collectiveLight() { return terms_; }

private:
    // The start steps, in order.
    void createState();
    void createWindows();
    void loadSettingsBeforeHofSets();
    void listHofSets();
    void loadSettingsAfterHofSets();
    void selectFirstHofSet();
    void fillHofEditorList();
    void loadStartStopList();
    void connectAutomatically();

    // The stop steps, in order.
    void stopUpdateRuns();
    void freeWindow();
    void freeHofWindows();
    void freeState();

    void callUpdate();

    PluginContext context_;
    std::unique_ptr<PluginState> state_;
    std::unique_ptr<PluginLink> link_;   // socket, update worker, settings save
    // The windows go before the link: the plugin window's end sends through it.
    std::unique_ptr<PluginWindow> window_;
    std::unique_ptr<HofDialog> newHofDialog_;
    std::unique_ptr<HofDialog> deleteHofDialog_;
    std::unique_ptr<HofEditorWindow> hofEditor_;
    CollectiveLight terms_;
    QSet<QString> reported_;
};

} // namespace veska::plugin
