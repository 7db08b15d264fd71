#pragma once

// The bare hand-over model that the plugin's frame is measured against: the
// least that the design itself costs for the work a frame has to do. The
// simulator's thread delivers into the bare items (bare_plugin.h); at index
// 0, with no run going, the run's inputs (the texts a data string takes,
// about 3 KB with the servo minimum texts) are copied by value into a
// buffer the idle worker owns and published with the run flag; the worker
// is woken through a condition variable only while it sleeps, reads the
// power flag as a whole number, composes the two fields and the data string
// (all lights off and the servo minimum texts with the power flag at 0 or
// less), sends it in one send that never waits, and hands the two fields
// back by clearing the flag. Of the plugin only the platform's priority
// step for its worker is used, so both workers stand alike to the scheduler.

#include "bare_plugin.h"
#include "plugin/core/update_worker.h"

#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace veska::bench {

struct BareInputs
{
    bool experimentalMode = false;
    bool gateOpen = false;
    BareText power;
    BareText lights[32];
    BareText gauges[7];
    std::string servoMin[7];
};

struct BareResults
{
    bool composed = false;
    std::string lights;
    std::string gauges;
};

class BareHandOver
{
public:
    // With a connected socket the worker also sends each data string, in
    // one send that never waits, as the plugin's worker does.
    explicit BareHandOver(const BareSettings &settings, int socket = -1) : items_(settings), socket_(socket)
    {
        lastLights_.reserve(128);
        lastGauges_.reserve(128);
        out_.lights.reserve(128);
        out_.gauges.reserve(128);
        data_.reserve(512);
        thread_ = std::thread([this] { loop(); });
    }
    ~BareHandOver()
    {
        {
            std::lock_guard<std::mutex> guard(sleepLock_);
            quit_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    BareHandOver(const BareHandOver &) = delete;
    BareHandOver &operator=(const BareHandOver &) = delete;

    bool deliver(int index, float v)
    {
        collect();
        const bool ok = items_.deliver(index, v);
        if (index == 0)
            handOver();
        return ok;
    }
    bool deliverString(int index, const char16_t *s)
    {
        collect();
        return items_.deliverString(index, s);
    }
    void collect()
    {
        if (!pending_ || runFlag_.load(std::memory_order_acquire))
            return;
        pending_ = false;
        if (!out_.composed)
            return;
        lastLights_.assign(out_.lights);
        lastGauges_.assign(out_.gauges);
    }
    bool running() const { return runFlag_.load(std::memory_order_acquire); }

    const BareDeliveries &items() const { return items_; }
    const std::string &lastLightField() const { return lastLights_; }
    const std::string &lastGaugeField() const { return lastGauges_; }

private:
    void handOver()
    {
        if (runFlag_.load(std::memory_order_acquire))
            return;
        collect();
        const BareSettings &set = items_.settings();
        BareInputs &in = in_;
        in.experimentalMode = set.experimentalMode;
        in.gateOpen = set.gateOpen;
        in.power = items_.power;
        for (int k = 0; k < 32; ++k)
            in.lights[k] = items_.lights[k];
        // Channels u, v, w, x, y, z, t: gauge slots 1 and 3 to 8.
        for (int c = 0; c < 7; ++c) {
            const int slot = c == 0 ? 0 : c + 1;
            in.gauges[c] = items_.gauges[slot];
            in.servoMin[c] = set.servoMinText[slot];
        }
        out_.composed = false;
        pending_ = true;
        runFlag_.store(true, std::memory_order_seq_cst);
        if (sleeping_.load(std::memory_order_seq_cst)) {
            { std::lock_guard<std::mutex> guard(sleepLock_); }
            wake_.notify_one();
        }
    }

    void loop()
    {
        plugin::lowerThisThreadsPriority();
        for (;;) {
            if (!runFlag_.load(std::memory_order_acquire)) {
                std::unique_lock<std::mutex> lock(sleepLock_);
                sleeping_.store(true, std::memory_order_seq_cst);
                wake_.wait(lock, [this] { return quit_ || runFlag_.load(std::memory_order_seq_cst); });
                sleeping_.store(false, std::memory_order_relaxed);
                if (!runFlag_.load(std::memory_order_acquire))
                    return;
            }
            compose();
            runFlag_.store(false, std::memory_order_release);
        }
    }

    void compose()
    {
        if (in_.experimentalMode)
            return;
        const std::optional<std::int32_t> power = bareWholeNumber(in_.power.view());
        if (!power)
            return;
        const bool on = *power > 0;
        std::string &g = out_.gauges;
        g.assign(1, '"');
        for (int c = 0; c < 7; ++c) {
            g += "uvwxyzt"[c];
            g += on ? in_.gauges[c].view() : std::string_view(in_.servoMin[c]);
        }
        g += '"';
        std::string &l = out_.lights;
        if (on) {
            l.assign(1, '"');
            for (int k = 0; k < 32; ++k) {
                l += char(k < 26 ? 'A' + k : 'a' + k - 26);
                l += in_.lights[k].view();
            }
            l += '"';
        } else {
            l.assign("\"A0B0C0D0E0F0G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f0\"");
        }
        out_.composed = true;
        if (!in_.gateOpen)
            return;
        data_.assign("BX;").append(g).append(1, ';').append(l);
        data_.append(";\"for now disabled\";\"for now disabled\";\"for now disabled\";ZX");
        if (socket_ >= 0)
            ::send(socket_, data_.data(), data_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }

    // The simulator's thread.
    BareDeliveries items_;
    std::string lastLights_, lastGauges_;
    bool pending_ = false;

    // The worker's while the flag is set.
    BareInputs in_;
    BareResults out_;
    std::string data_;
    const int socket_;

    alignas(64) std::atomic<bool> runFlag_{false};
    std::mutex sleepLock_;
    std::condition_variable wake_;
    std::atomic<bool> sleeping_{false};
    bool quit_ = false;
    std::thread thread_;
};

} // namespace veska::bench
