#pragma once

// The bare hand-over model that the plugin's frame is measured against:
// the least that the design itself costs. The simulator's thread owns a
// struct of fixed texts; each delivery writes a to_chars text into one; at
// index 0, with no run going, the run's inputs (about 1 KB) are copied by
// value into a buffer the idle worker owns and published with the run flag;
// the worker is woken through a condition variable only while it
// sleeps, composes a data string from its copy and hands the two fields
// back by clearing the flag. Of the plugin only the platform's priority
// step for its worker is used, so both workers stand alike to the scheduler.

#include "plugin/core/update_worker.h"

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace veska::bench {

struct BareText
{
    std::uint8_t size = 0;
    char data[23] = {};

    void setNumber(float v)
    {
        const auto r = std::to_chars(data, data + sizeof data, v);
        size = r.ec == std::errc() ? std::uint8_t(r.ptr - data) : 0;
    }
    std::string_view view() const { return {data, size}; }
};

struct BareLongText
{
    std::uint8_t size = 0;
    char data[127] = {};

    void setUtf16(const char16_t *s)
    {
        std::size_t n = 0;
        for (; s[n] && n < sizeof data; ++n)
            data[n] = s[n] < 256 ? char(s[n]) : '?';
        size = std::uint8_t(n);
    }
    void set(std::string_view s)
    {
        size = std::uint8_t(std::min(s.size(), sizeof data));
        std::memcpy(data, s.data(), size);
    }
    std::string_view view() const { return {data, size}; }
};

struct BareInputs
{
    BareText lights[32];
    BareText gauges[7];
    BareText servoMin[7];
    BareText power, line, route, stop;
    bool gateOpen = true;
};
static_assert(sizeof(BareInputs) >= 1000 && sizeof(BareInputs) <= 1280);

struct BareResults
{
    BareLongText lights;
    BareLongText gauges;
};

class BareHandOver
{
public:
    // With a connected socket the worker also sends each data string, in
    // one send that never waits, as the plugin's worker does.
    explicit BareHandOver(int socket = -1) : socket_(socket)
    {
        for (BareText &t : servoMin_)
            t.setNumber(10);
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

    void deliver(int index, float v)
    {
        collect();
        if (index < 0)
            return;
        if (index < 32)
            lights_[index].setNumber(v);
        else if (index >= 42 && index < 50)
            gauges_[index - 42].setNumber(v);
        else if (index < 37)
            values_[index - 32].setNumber(v);
        else if (index >= 50 && index < 55)
            values_[index - 50 + 5].setNumber(v);
        if (index == 0)
            handOver();
    }
    void deliverString(int index, const char16_t *s)
    {
        collect();
        if (index >= 0 && index < 6)
            strings_[index].setUtf16(s);
    }
    void collect()
    {
        if (!pending_ || runFlag_.load(std::memory_order_acquire))
            return;
        pending_ = false;
        lastLights_ = out_.lights;
        lastGauges_ = out_.gauges;
    }
    bool running() const { return runFlag_.load(std::memory_order_acquire); }

private:
    void handOver()
    {
        if (runFlag_.load(std::memory_order_acquire))
            return;
        collect();
        BareInputs &in = in_;
        for (int k = 0; k < 32; ++k)
            in.lights[k] = lights_[k];
        static constexpr int slotOfChannel[7] = {0, 2, 3, 4, 5, 6, 7};
        for (int c = 0; c < 7; ++c) {
            in.gauges[c] = gauges_[slotOfChannel[c]];
            in.servoMin[c] = servoMin_[c];
        }
        in.line = values_[0];
        in.route = values_[1];
        in.stop = values_[2];
        in.power = values_[5];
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
        data_.reserve(1024);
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
        static constexpr std::string_view gaugeLetters = "uvwxyzt";
        const bool powered = in_.power.view() == "1";
        data_.assign("BX;\"");
        const std::size_t gaugeStart = data_.size() - 1;
        for (int c = 0; c < 7; ++c) {
            data_ += gaugeLetters[c];
            data_ += powered ? in_.gauges[c].view() : in_.servoMin[c].view();
        }
        data_ += '"';
        out_.gauges.set(std::string_view(data_).substr(gaugeStart));
        data_ += ";\"";
        const std::size_t lightStart = data_.size() - 1;
        for (int k = 0; k < 32; ++k) {
            data_ += char(k < 26 ? 'A' + k : 'a' + k - 26);
            data_ += in_.lights[k].view();
        }
        data_ += '"';
        out_.lights.set(std::string_view(data_).substr(lightStart));
        data_ += ";\"for now disabled\";\"for now disabled\";\"for now disabled\";ZX";
        if (socket_ >= 0)
            ::send(socket_, data_.data(), data_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }

    // The simulator's thread.
    BareText lights_[32];
    BareText gauges_[8];
    BareText servoMin_[7];
    BareText values_[10];
    BareLongText strings_[6];
    BareLongText lastLights_, lastGauges_;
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
