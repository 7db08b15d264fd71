#pragma once

#include "plugin/core/client_link.h"
#include "plugin/core/plugin_state.h"
#include "plugin/core/update_worker.h"
#include "plugin/core/variable_map.h"
#include "plugin/core/window_model.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace veska::plugin {

// The hof editor window and the two hof dialogs: created hidden at start,
// freed at the end; only the editor's list is ever filled.
class HofWindows
{
public:
    virtual ~HofWindows() = default;
    // The hof slot texts (Windows-1252) in order; `selected` -1 is none.
    virtual void appendHofSlots(const std::vector<std::string> &names, int selected) = 0;
};

// What the platform gives the plugin: its windows and its socket.
class PluginHost
{
public:
    virtual ~PluginHost() = default;
    // Creates the plugin window (TForm1) and shows it; it calls
    // model.attach(itself) once its controls exist, and forwards its events.
    virtual std::unique_ptr<PluginWindowView> createPluginWindow(PluginWindowModel &model) = 0;
    // The new hof dialog, the delete hof dialog and the hof editor window,
    // in this order, each hidden.
    virtual std::unique_ptr<HofWindows> createHofWindows() = 0;
    // The non-blocking socket whose events reach `link` on this thread.
    virtual std::unique_ptr<SocketDriver> createSocket(ClientLink &link) = 0;
};

// The plugin between PluginStart and PluginFinalize. One object lives as long
// as the library; the collective light terms belong to it and so outlive
// each start. Every entry point runs on the simulator's thread and may throw
// veska::Error; the export boundary reports it.
class Plugin
{
public:
    Plugin();
    ~Plugin();
    Plugin(const Plugin &) = delete;
    Plugin &operator=(const Plugin &) = delete;

    // The start steps; a second start first finalizes the running plugin.
    void start(const PluginContext &context, PluginHost &host);
    // The stop steps; nothing when not started.
    void finalize();
    bool started() const { return state_ != nullptr; }

    void accessVariable(int index, float value)
    {
        if (!state_)
            return;
        worker_->collect(*state_);
        deliverFloat(*state_, terms_, context_, index, value);
        if (index == 0)
            callUpdate();
    }
    // Returns true when the simulator's write flag is to be cleared.
    bool accessStringVariable(int index, const char16_t *value);   // through Windows-1252
    // The value already in the computer's ANSI code page (the exports).
    bool accessStringVariable(int index, std::string_view bytes);

    // A failure of an export, shown without blocking the simulator's thread;
    // a text already shown since the start is not shown again, so a failure
    // that repeats every frame opens one box.
    void reportFailure(const std::string &text);

    // What the window's handlers do; each may throw veska::Error.
    void connectToServer();      // "connect", and the automatic connect
    void disconnectFromServer(); // "disconnect"
    void saveSettings();         // "save"
    void sendWindowClose();      // the user closed the window
    void sendTeardown();         // the window is being freed: runs end first

    // Takes the results of an ended update run into the state (last fields,
    // stop name). Cheap when there are none; every entry point calls it.
    void collectRunResults();

    // Only while started.
    PluginState &state() { return *state_; }
    const PluginContext &context() const { return context_; }
    ClientLink &client() { return *client_; }
    TZezive_Update &worker() { return *worker_; }
    PluginWindowModel &windowModel() { return *model_; }
    CollectiveLight &collectiveLight() { return terms_; }

private:
    void loadSettingsAndLists();
    void loadStartStopList();
    void stopUpdateRuns();
    void callUpdate();
    // The last fields set to all lights off and every gauge at its servo
    // minimum; the data string with that display field into sendBuffer_.
    void composeAllOff(bool withStopName);

    PluginContext context_;
    std::unique_ptr<PluginState> state_;
    std::unique_ptr<ClientLink> client_;
    std::unique_ptr<TZezive_Update> worker_;
    std::unique_ptr<PluginWindowModel> model_;
    std::unique_ptr<PluginWindowView> window_;
    std::unique_ptr<HofWindows> hofWindows_;
    CollectiveLight terms_;
    std::set<std::string> reported_;
    std::string stringBuffer_;   // a string delivery compared before it is stored
    std::string sendBuffer_;
};

} // namespace veska::plugin
