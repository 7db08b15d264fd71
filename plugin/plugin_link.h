#pragma once

#include "plugin/client_link.h"
#include "plugin/plugin_state.h"
#include "plugin/update_worker.h"

namespace veska::plugin {

// The plugin's side towards the server and its settings file: the client
// socket and the send gate, the update worker, the all-off data strings and
// the settings load and save, over one plugin state.
class PluginLink : public PluginOperations
{
public:
    PluginLink(PluginState &state, PluginContext ctx);
    ~PluginLink() override;

    // The automatic connect, the last start step; throws veska::Error.
    void autoConnect();

    // Index 0 (TForm1.CallUpdate); the Locked form expects the state lock held.
    bool callUpdate() { return worker_.callUpdate(); }
    bool callUpdateLocked() { return worker_.callUpdateLocked(); }

    // Teardown, first half: no run starts any more, the running one ended.
    void finishRuns() { worker_.finish(); }

    void connectToServer() override;      // TForm1.Button2Click
    void disconnectFromServer() override; // TForm1.Button9Click
    void saveSettings() override;         // TForm1.Button3Click
    void sendWindowClose() override;      // TForm1.FormClose
    void sendTeardown() override;         // TForm1.FormDestroy: runs end first

    ClientLink &client() { return client_; }
    TZezive_Update &worker() { return worker_; }

private:
    // The last fields set to all lights off and every gauge at its servo
    // minimum; returns the data string with that display field.
    QByteArray allOff(bool withStopName);

    PluginState &state_;
    const PluginContext ctx_;
    ClientLink client_;
    TZezive_Update worker_;
};

} // namespace veska::plugin
