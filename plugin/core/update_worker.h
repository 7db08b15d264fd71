#pragma once

#include "common/line_file.h"
#include "plugin/core/fixed_text.h"
#include "plugin/core/plugin_state.h"
#include "plugin/core/worker_wake.h"

#include <array>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace veska::plugin {

class ClientLink;

// Lowers the calling thread one step below normal priority (the platform's).
void lowerThisThreadsPriority();

// What one update run needs, copied by value from the state at index 0.
struct RunInputs
{
    bool experimentalMode = false;
    bool hofFileSwitch = false;
    bool gateOpen = false;
    ValueText powerFlag;
    ValueText lineText, routeText, stopIndexText;
    std::array<ValueText, kLightChannels> lights;
    std::array<ValueText, kGaugeChannels> current;   // channels u .. t
    std::array<std::string, kGaugeChannels> servoMin;
};

// What a run hands back to the state.
struct RunResults
{
    bool fieldsComposed = false;
    std::string lastLightField;
    std::string lastGaugeField;
    bool stopNameSet = false;
    std::string stopName;
};

// The update runs (TZezive_Update): one long-lived worker thread one step
// below normal priority. The simulator's thread owns the plugin state; at
// index 0, with no run going, it copies the run's inputs into the worker's
// own buffer and publishes them with the run flag (release); the worker
// hands its results back the same way, by clearing the flag. The two share
// no lock and no heap buffer: only the flag, and a wake that makes a system
// call only while the worker sleeps and never waits for it.
class TZezive_Update
{
public:
    TZezive_Update(const PluginContext &context, ClientLink &client);
    ~TZezive_Update();   // finish()
    TZezive_Update(const TZezive_Update &) = delete;
    TZezive_Update &operator=(const TZezive_Update &) = delete;

    // Before the first run (start step 5): the Grundorf stop list.
    void setGrundorfStopList(LineFile list) { grundorfStopList_ = std::move(list); }

    // True while a run is going.
    bool running() const { return runFlag_.load(std::memory_order_acquire); }

    // Index 0 (TForm1.CallUpdate): takes the results of the run before into
    // the state, then starts one run with inputs copied from it, unless one
    // is going or teardown began. Never waits.
    bool callUpdate(PluginState &state);

    // Copies the results of an ended run into the state; false when there
    // were none new (a run still going, or already collected).
    bool collect(PluginState &state)
    {
        if (!pending_ || runFlag_.load(std::memory_order_acquire))
            return false;
        return collectResults(state);
    }
    bool collectResults(PluginState &state);

    // Teardown: no run starts from now on; returns once the running run has
    // ended and the worker is gone.
    void finish();

    // One update run on the calling thread (tests): as the worker runs it.
    void Execute();

private:
    void loop();
    void refreshStopName();

    const PluginContext &context_;
    ClientLink &client_;

    // Owned by the worker while the run flag is set, by the simulator's
    // thread while it is clear.
    RunInputs in_;
    RunResults out_;
    std::string dataString_;
    LineFile grundorfStopList_ = LineFile::fromBytes("Ausgabe der gefundenen Haltestellen...");
    LineKey loadedKey_;

    std::atomic<bool> runFlag_{false};
    bool pending_ = false;    // simulator's thread: results not collected yet
    bool stopping_ = false;   // simulator's thread

    WorkerWake wake_;
    std::atomic<bool> sleeping_{false};
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

} // namespace veska::plugin
