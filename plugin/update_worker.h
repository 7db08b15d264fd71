#pragma once

#include "plugin/client_link.h"
#include "plugin/plugin_state.h"

#include <condition_variable>
#include <thread>

namespace veska::plugin {

// Gauge channels u, v, w, x, y, z, t come from slots 1, 3, .., 8: the index
// into PluginState::gauges of channel c.
constexpr int gaugeSlotIndexOfChannel(int c) { return c == 0 ? 0 : c + 1; }

// The update runs: one long-lived worker thread below normal priority, woken
// by each delivery of index 0. The run flag, set by the starter, keeps runs
// one at a time; the stopping flag lets none start once teardown began.
class TZezive_Update
{
public:
    TZezive_Update(PluginState &state, const PluginContext &ctx, ClientLink &client);
    ~TZezive_Update();   // finish()
    TZezive_Update(const TZezive_Update &) = delete;
    TZezive_Update &operator=(const TZezive_Update &) = delete;

    // Index 0: starts one run unless one is going or teardown began; never
    // waits for the run. callUpdate takes the state lock for the run flag and
    // wakes the worker after releasing it (the cheaper way, for a delivery
    // that has released the lock); callUpdateLocked expects it held.
    bool callUpdate();
    bool callUpdateLocked();

    // Teardown: no run starts from now on; returns once the running run has
    // ended and the worker is gone.
    void finish();

    // One update run on the calling thread; clears the run flag at its end.
    void Execute();

private:
    void loop();
    void refreshStopName();
    void endRun();

    PluginState &state_;
    const PluginContext &ctx_;
    ClientLink &client_;

    // Both wait on the state lock.
    std::condition_variable_any wake_;
    std::condition_variable_any idle_;
    bool quit_ = false;
    std::thread thread_;
};

} // namespace veska::plugin
