#include "plugin/core/update_worker.h"

#include "common/data_string.h"
#include "common/value_text.h"
#include "plugin/core/client_link.h"
#include "plugin/core/stop_lists.h"

#include <ctime>

namespace veska::plugin {

LocalTime localTimeNow()
{
    const std::time_t now = std::time(nullptr);
    LocalTime t;
    if (const std::tm *tm = std::localtime(&now)) {
        t.year = tm->tm_year + 1900;
        t.month = tm->tm_mon + 1;
        t.day = tm->tm_mday;
        t.hour = tm->tm_hour;
        t.minute = tm->tm_min;
        t.second = tm->tm_sec;
    }
    return t;
}

TZezive_Update::TZezive_Update(const PluginContext &context, ClientLink &client) : context_(context), client_(client)
{
    out_.lastLightField.reserve(128);
    out_.lastGaugeField.reserve(128);
    dataString_.reserve(512);
    thread_ = std::thread([this] { loop(); });
}

TZezive_Update::~TZezive_Update() { finish(); }

bool TZezive_Update::callUpdate(PluginState &state)
{
    if (stopping_ || runFlag_.load(std::memory_order_acquire))
        return false;
    collect(state);
    // The worker is idle: its buffer is ours until the flag is set.
    in_.experimentalMode = state.experimentalMode;
    in_.hofFileSwitch = state.hofFileSwitch;
    in_.gateOpen = state.sendGate == "an";
    in_.powerFlag = state.powerFlag;
    in_.lineText = state.lineText;
    in_.routeText = state.routeText;
    in_.stopIndexText = state.stopIndexText;
    for (int k = 0; k < kLightChannels; ++k)
        in_.lights[k] = state.lights[k].value;
    for (int c = 0; c < kGaugeChannels; ++c) {
        const GaugeSlot &g = state.gauges[gaugeSlotIndexOfChannel(c)];
        in_.current[c] = g.current;
        in_.servoMin[c] = g.servoMin;
    }
    out_.fieldsComposed = false;
    out_.stopNameSet = false;
    pending_ = true;
    // seq_cst pairs with the worker's sleeping flag: either it sees the run,
    // or we see it asleep and wake it.
    runFlag_.store(true, std::memory_order_seq_cst);
    if (sleeping_.load(std::memory_order_seq_cst))
        wake_.wake();
    return true;
}

bool TZezive_Update::collectResults(PluginState &state)
{
    if (!pending_ || runFlag_.load(std::memory_order_acquire))
        return false;
    pending_ = false;
    if (out_.stopNameSet && state.stopName != out_.stopName) {
        state.stopName.assign(out_.stopName);
        state.touch();
    }
    if (out_.fieldsComposed) {
        // The run rewrites its fields whole, so the state's old texts serve it next.
        state.lastLightField.swap(out_.lastLightField);
        state.lastGaugeField.swap(out_.lastGaugeField);
        state.touch();
    }
    return true;
}

void TZezive_Update::finish()
{
    stopping_ = true;
    quit_.store(true, std::memory_order_seq_cst);
    wake_.wake();
    // The worker ends the run it has (the flag is checked before quit).
    if (thread_.joinable())
        thread_.join();
}

void TZezive_Update::loop()
{
    lowerThisThreadsPriority();
    for (;;) {
        if (!runFlag_.load(std::memory_order_acquire)) {
            // The ticket comes before the last look: a wake after it ends
            // the sleep at once.
            sleeping_.store(true, std::memory_order_seq_cst);
            for (;;) {
                const std::uint32_t ticket = wake_.ticket();
                if (quit_.load(std::memory_order_seq_cst) || runFlag_.load(std::memory_order_seq_cst))
                    break;
                wake_.sleep(ticket);
            }
            sleeping_.store(false, std::memory_order_relaxed);
            if (!runFlag_.load(std::memory_order_acquire))
                return;   // quit with no run waiting
        }
        Execute();
    }
}

void TZezive_Update::refreshStopName()
{
    if (in_.hofFileSwitch)
        return;
    const LineKey key = lineKeyOf(in_.lineText, in_.routeText);

    // A failure ends this step without a message; the stop name and loaded
    // key keep their values.
    if (key.view() != loadedKey_.view()) {
        LineFile list;
        if (!list.tryLoad(stopListPath(context_, "Grundorf", key)))
            return;
        grundorfStopList_ = std::move(list);
        loadedKey_ = key;
    }
    const std::optional<std::int32_t> n = wholeNumberOf(in_.stopIndexText);
    if (!n)
        return;
    out_.stopName.assign(grundorfStopList_.line(static_cast<long long>(*n)));
    out_.stopNameSet = true;
}

void TZezive_Update::Execute()
{
    try {
        refreshStopName();
        const std::optional<std::int32_t> n = in_.experimentalMode ? std::nullopt : wholeNumberOf(in_.powerFlag);
        if (n) {
            const bool powered = *n > 0;
            std::string &lights = out_.lastLightField;
            lights.clear();
            if (powered) {
                std::array<std::string_view, kLightChannels> values;
                for (int k = 0; k < kLightChannels; ++k)
                    values[k] = in_.lights[k];
                appendLightField(lights, values);
            } else {
                appendQuoted(lights, kInitPattern);
            }
            std::array<std::string_view, kGaugeChannels> gauges;
            for (int c = 0; c < kGaugeChannels; ++c)
                gauges[c] = powered ? std::string_view(in_.current[c]) : std::string_view(in_.servoMin[c]);
            std::string &gauge = out_.lastGaugeField;
            gauge.clear();
            appendGaugeField(gauge, gauges);
            out_.fieldsComposed = true;
            if (in_.gateOpen) {
                composeDataString(dataString_, gauge, lights, kQuotedForNowDisabled, kQuotedForNowDisabled,
                                  kQuotedForNowDisabled, "ZX");
                client_.send(dataString_);
            }
        }
    } catch (...) {
        // A run ends silently on any error.
    }
    runFlag_.store(false, std::memory_order_release);
}

} // namespace veska::plugin
