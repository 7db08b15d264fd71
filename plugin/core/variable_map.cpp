/*
 * Turns each variable the simulator delivers, a float or a string by index, into the texts of the
 * plugin state. deliverFloat sorts an index into the indicator light channels, the gauge slots or
 * the remaining items. The two string overloads share deliverStringBy and differ only in how the
 * value is read and written. A write that changes an item calls state.touch(). The collective
 * light keeps its terms in a CollectiveLight the caller owns, so its parts must arrive before
 * channel 31 to be summed.
 */
#include "plugin/core/variable_map.h"

#include "common/cp1252.h"
#include "common/error.h"
#include "common/platform_errors.h"
#include "common/value_text.h"
#include "plugin/core/stop_lists.h"

#include <cmath>
#include <cstdint>

namespace veska::plugin {
namespace {

// The light channel whose text is the sum of the terms stored by channels 25, 27, 28 and 29, plus
// its own value.
constexpr int kCollectiveChannel = 31;

void deliverLight(PluginState &state, CollectiveLight &terms, int k, float value, char sep)
{
    LightChannel &channel = state.lights[k];
    // Terms are stored before the enabled check. Channels 27 to 29 feed the sum even when their
    // own lamp is off. Channel 25 adds its term only when enabled, so a disabled 25 leaves its
    // last term in place.
    if (k >= 25) {
        switch (k) {
        case 27: terms.a = value; break;
        case 28: terms.b = value; break;
        case 29: terms.c = value; break;
        case 25:
            if (channel.enabled)
                terms.e = value;
            break;
        default: break;
        }
    }
    // A disabled channel shows "0" whatever value arrives.
    if (!channel.enabled) {
        channel.value = "0";
        return;
    }
    if (k == kCollectiveChannel) {
        terms.d = value;
        const float sum = terms.a + terms.b + terms.c + terms.d + terms.e;
        setValueText(channel.value, sum, 5, 0, sep);
        return;
    }
    setValueText(channel.value, value, 1, 0, sep);
}

} // namespace

void servoText(ValueText &out, const GaugeSlot &slot, int s, float value, bool factorSwitch, char sep)
{
    // Slots 3 and up without the factor switch show the value itself with two fraction digits;
    // every other case scales it between the slot's servo limits.
    if (s >= 3 && !factorSwitch) {
        setValueText(out, value, 5, 2, sep);
        return;
    }
    // The three whole numbers in their order: the first text that is none fails.
    const auto number = [](const WholeNumberText &text) {
        if (!text.number())
            throw Error(notAnIntegerText(text));
        return *text.number();
    };
    const std::int32_t min = number(slot.servoMin);
    const std::int32_t max = number(slot.servoMax);
    const std::int32_t full = number(slot.fullScale);
    // This check follows all three parses, so a text that is not a whole number is reported before
    // a zero full scale.
    if (full == 0)
        throw Error(zeroDivideText());

    // Each step rounds to a 32-bit float, the product before the division;
    // the whole numbers become floats first, so max - min cannot overflow.
    float x = value;
    // Slots 1 and 2 take the value in hundred-thousandths and slot 5 in hundredths. For example,
    // slot 1 with 50000, min 0, max 100 and full 1 gives x 0.5, r 100, product 50 and result 50.
    if (s <= 2)
        x = value / 100000.0f;
    else if (s == 5)
        x = value * 100.0f;
    const float r = static_cast<float>(max) - static_cast<float>(min);
    const float product = x * r;
    const float t = product / static_cast<float>(full);
    const float result = t + static_cast<float>(min);
    setValueText(out, result, 5, 0, sep);
}

// For example, 605 minutes is 0.4201 days, or 36300000 ms, giving hour 10 and minute 5. A negative
// value uses the size of its fraction, so -60 gives 01:00. A whole number of days gives 00:00.
void clockText(ValueText &out, float minutes, std::string_view timeSeparator)
{
    // The value as a fraction of a day; the time of day is its fractional
    // part, taken to the nearest millisecond.
    const double days = static_cast<double>(minutes) / 60.0 / 24.0;
    // NaN and infinities have no time of day, so they fail here.
    if (!std::isfinite(days))
        throw Error(invalidFloatText());
    constexpr double msPerDay = 86400000.0;
    const double fraction = std::fabs(days - std::trunc(days));
    // The modulo turns a fraction that rounds up to a full day into 00:00 instead of hour 24.
    const auto ms = static_cast<long long>(std::llround(fraction * msPerDay)) % static_cast<long long>(msPerDay);
    const int hour = static_cast<int>(ms / 3600000);
    const int minute = static_cast<int>(ms / 60000 % 60);
    char buf[ValueText::kCapacity];
    std::size_t n = 0;
    buf[n++] = char('0' + hour / 10);
    buf[n++] = char('0' + hour % 10);
    // The separator is cut so that the four digits always fit in the buffer.
    for (char c : timeSeparator.substr(0, sizeof buf - 4))
        buf[n++] = c;
    buf[n++] = char('0' + minute / 10);
    buf[n++] = char('0' + minute % 10);
    out.assign({buf, n});
}

namespace {

// The IBIS and other values: kept apart from the lamps and gauges, which
// come most often.
[[gnu::noinline]] void deliverOther(PluginState &state, const PluginContext &context, int index, float value)
{
    const char sep = context.decimalSeparator;
    switch (index) {
    case 32:
        // The key of the line and route shown so far is remembered before the new line text
        // replaces it.
        state.rememberedLineKey = lineKeyOf(state.lineText, state.routeText);
        setValueText(state.lineText, value, 3, 0, sep);
        break;
    case 33: setValueText(state.routeText, value, 1, 0, sep); break;
    case 34: setValueText(state.stopIndexText, value, 1, 0, sep); break;
    case 35: setValueText(state.cabinTemperature, value, 5, 5, sep); break;
    case 36: clockText(state.clockText, value, context.timeSeparator); break;
    case 50: setValueText(state.powerFlag, value, 5, 0, sep); break;
    case 52: setValueText(state.zoneText, value, 3, 0, sep); break;
    case 53: setValueText(state.targetText, value, 3, 0, sep); break;
    case 54: setValueText(state.directionText, value, 3, 0, sep); break;
    // Unknown indices leave the state unchanged and unmarked.
    default: return;
    }
    state.touch();
}

} // namespace

void deliverFloat(PluginState &state, CollectiveLight &terms, const PluginContext &context, int index, float value)
{
    // The unsigned compare rejects negative indices along with those past the lights.
    if (static_cast<unsigned>(index) < static_cast<unsigned>(kLightChannels)) {
        deliverLight(state, terms, index, value, context.decimalSeparator);
        state.touch();
        return;
    }
    // An index below kFirstGaugeIndex wraps to a large unsigned value, so one compare checks both
    // ends.
    const unsigned slotIndex = static_cast<unsigned>(index - kFirstGaugeIndex);
    if (slotIndex < static_cast<unsigned>(kGaugeSlots)) {
        // In experimental mode, gauge deliveries are dropped without marking the state.
        if (state.experimentalMode)
            return;
        GaugeSlot &slot = state.gauges[slotIndex];
        servoText(slot.current, slot, int(slotIndex) + 1, value, state.factorSwitch, context.decimalSeparator);
        state.touch();
        return;
    }
    // Negative indices are ignored.
    if (index >= 0)
        deliverOther(state, context, index, value);
}

namespace {

// The string map for a value that `text` gives as a view (with a scratch
// buffer when it has to be converted) and `into` writes into an item.
template<typename Text, typename Into>
bool deliverStringBy(PluginState &state, const PluginContext &context, int index, Text text, Into into)
{
    bool clearWriteFlag = false;
    switch (index) {
    case 0:
        if (state.hofFileSwitch) {
            // text() is called only here, so the UTF-16 overload converts into its scratch buffer
            // only when the stop name is compared.
            const std::string_view value = text();
            // An unchanged stop name still asks the caller to clear the write flag, but it does
            // not mark the state.
            if (state.stopName == value)
                return true;
            state.stopName.assign(value);
            clearWriteFlag = true;
        } else {
            // Without the hof file, the delivered text is never read; the name comes from
            // lookUpStopName.
            lookUpStopName(state, context);
        }
        break;
    case 1: into(state.delayMinutes); break;
    case 2: into(state.delaySeconds); break;
    case 3:
        // With the delay switch off, index 3 is ignored and nothing is marked.
        if (!state.delaySwitch)
            return false;
        // The delay text becomes the delivered value, then the minutes, '.', and the seconds that
        // indices 1 and 2 stored earlier.
        into(state.delayText);
        state.delayText += state.delayMinutes;
        state.delayText += '.';
        state.delayText += state.delaySeconds;
        break;
    case 4: into(state.printerText); break;
    case 5: into(state.complexLine); break;
    default: return false;
    }
    state.touch();
    return clearWriteFlag;
}

} // namespace

bool deliverString(PluginState &state, const PluginContext &context, int index, std::string_view value)
{
    return deliverStringBy(
        state, context, index, [value] { return value; }, [value](std::string &item) { item.assign(value); });
}

bool deliverString(PluginState &state, const PluginContext &context, int index, const char16_t *value,
                   std::string &scratch)
{
    return deliverStringBy(
        state, context, index,
        [&] {
            // The scratch buffer keeps the converted text alive for the view that is returned.
            utf16ToCp1252(value, scratch);
            return std::string_view(scratch);
        },
        [value](std::string &item) { utf16ToCp1252(value, item); });
}

} // namespace veska::plugin
