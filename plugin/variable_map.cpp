/*
 * Turns each value the simulator delivers, by variable index, into the text the plugin state
 * keeps. deliverFloat routes an index below kLightChannels to deliverLight, the gauge range to
 * servoText, and a fixed set of other indices straight to state fields. deliverString does the
 * same for strings. A call that writes ends with state.touch(); a negative or unknown index
 * returns without it. deliverLight keeps its terms in a CollectiveLight the caller passes on every
 * call, so channel 31 sums whatever terms earlier calls left there.
 */
#include "plugin/variable_map.h"

#include "common/error.h"
#include "common/value_text.h"
#include "plugin/stop_lists.h"

#include <QString>
#include <cmath>

namespace veska::plugin {
namespace {

// The one light channel whose text is the sum of the collected terms rather than its own value.
constexpr int kCollectiveChannel = 31;

// The platform's text for a division by zero in float arithmetic.
QString zeroDivideText() { return QStringLiteral("Gleitkommadivision durch Null"); }

// Channels 27 to 29 are stored as terms before the enabled check, so they count even while their
// own channel is disabled. A disabled channel always shows "0", whatever its value.
void deliverLight(PluginState &state, CollectiveLight &terms, int k, float value, char sep)
{
    LightChannel &channel = state.lights[k];
    switch (k) {
    case 27: terms.a = value; break;
    case 28: terms.b = value; break;
    case 29: terms.c = value; break;
    // Unlike 27 to 29, channel 25 only becomes a term while enabled; while it is disabled, e keeps
    // the last value it had.
    case 25:
        if (channel.enabled)
            terms.e = value;
        break;
    default: break;
    }
    if (!channel.enabled) {
        channel.value = QByteArrayLiteral("0");
        return;
    }
    // Channel 31 supplies term d itself. With a=1, b=0, c=1, d=1 and e=0 the channel shows 3.
    if (k == kCollectiveChannel) {
        terms.d = value;
        const float sum = terms.a + terms.b + terms.c + terms.d + terms.e;
        channel.value = valueText(sum, 5, 0, sep);
        return;
    }
    channel.value = valueText(value, 1, 0, sep);
}

} // namespace

// Slots 3 to 8 give the raw value unless the factor switch is on. Otherwise the value is scaled as
// min + x*(max-min)/full; slots 1 and 2 first divide it by 100000, and slot 5 multiplies it by
// 100. Example, slot 4 with the switch on: value 50, min 0, max 200, full 100 gives 50*200/100 + 0
// = 100.
QByteArray servoText(const GaugeSlot &slot, int s, float value, bool factorSwitch, char sep)
{
    if (s >= 3 && !factorSwitch)
        return valueText(value, 5, 2, sep);

    const qint32 min = toWholeNumber(slot.servoMin);
    const qint32 max = toWholeNumber(slot.servoMax);
    const qint32 full = toWholeNumber(slot.fullScale);
    // Checked before any arithmetic, so a zero full scale throws even on the slots whose value
    // needs no division.
    if (full == 0)
        throw Error(zeroDivideText());

    // Each step rounds to a 32-bit float, the product before the division.
    float x = value;
    if (s <= 2)
        x = value / 100000.0f;
    else if (s == 5)
        x = value * 100.0f;
    const float r = static_cast<float>(max) - static_cast<float>(min);
    const float product = x * r;
    const float t = product / static_cast<float>(full);
    const float out = t + static_cast<float>(min);
    return valueText(out, 5, 0, sep);
}

// Example: 605 minutes is 0.4201 of a day, or 36300000 ms, which gives hour 10 and minute 5, so
// "10:05". Seconds are dropped, not rounded. A negative value takes the absolute fractional part:
// -60 minutes gives "01:00", not "23:00".
QByteArray clockText(float minutes, QByteArrayView timeSeparator)
{
    // The value as a fraction of a day; the time of day is its fractional
    // part, taken to the nearest millisecond.
    const double days = static_cast<double>(minutes) / 60.0 / 24.0;
    // NaN or infinity is rejected before llround, which has no defined result for them.
    if (!std::isfinite(days))
        throw Error(QStringLiteral("Ungültige Gleitkommaoperation"));
    constexpr double msPerDay = 86400000.0;
    const double fraction = std::fabs(days - std::trunc(days));
    // A fraction that rounds up to a whole day wraps to 0. For example, 1439.9999 minutes gives
    // "00:00", so hour stays within 0 to 23 and needs two digits.
    const auto ms = static_cast<qint64>(std::llround(fraction * msPerDay)) % static_cast<qint64>(msPerDay);
    const int hour = static_cast<int>(ms / 3600000);
    const int minute = static_cast<int>(ms / 60000 % 60);
    QByteArray out;
    out += char('0' + hour / 10);
    out += char('0' + hour % 10);
    out += timeSeparator;
    out += char('0' + minute / 10);
    out += char('0' + minute % 10);
    return out;
}

// The index ranges are tried in order: lights, then gauges, then single indices. In experimental
// mode, gauge indices are dropped without touching the state.
void deliverFloat(PluginState &state, CollectiveLight &terms, const PluginContext &context, int index, float value)
{
    const char sep = context.decimalSeparator;
    if (index < 0)
        return;
    if (index < kLightChannels) {
        deliverLight(state, terms, index, value, sep);
        state.touch();
        return;
    }
    if (index >= kFirstGaugeIndex && index < kFirstGaugeIndex + kGaugeSlots) {
        if (state.experimentalMode)
            return;
        // Index 42 is slot 1 and uses gauges[0]. The last gauge index is slot kGaugeSlots.
        const int s = index - kFirstGaugeIndex + 1;
        GaugeSlot &slot = state.gauges[s - 1];
        slot.current = servoText(slot, s, value, state.factorSwitch, sep);
        state.touch();
        return;
    }
    switch (index) {
    case 32:
        // The old line and route pair is saved before the line is overwritten, so the key always
        // holds the pair from before this delivery.
        state.rememberedLineKey = state.lineText + state.routeText;
        state.lineText = valueText(value, 3, 0, sep);
        break;
    case 33: state.routeText = valueText(value, 1, 0, sep); break;
    case 34: state.stopIndexText = valueText(value, 1, 0, sep); break;
    case 35: state.cabinTemperature = valueText(value, 5, 5, sep); break;
    case 36: state.clockText = clockText(value, context.timeSeparator); break;
    case 50: state.powerFlag = valueText(value, 5, 0, sep); break;
    case 52: state.zoneText = valueText(value, 3, 0, sep); break;
    case 53: state.targetText = valueText(value, 3, 0, sep); break;
    case 54: state.directionText = valueText(value, 3, 0, sep); break;
    default: return;
    }
    state.touch();
}

// Only a stop name taken directly, with the hof file switch on, asks the caller to clear the write
// flag. With the switch off, the delivered text is ignored and the name is looked up instead.
bool deliverString(PluginState &state, const PluginContext &context, int index, QByteArrayView value)
{
    bool clearWriteFlag = false;
    switch (index) {
    case 0:
        if (state.hofFileSwitch) {
            state.stopName = value.toByteArray();
            clearWriteFlag = true;
        } else {
            lookUpStopName(state, context);
        }
        break;
    case 1: state.delayMinutes = value.toByteArray(); break;
    case 2: state.delaySeconds = value.toByteArray(); break;
    // The delay text joins the delivered text with the minutes and seconds from the last
    // deliveries of indices 1 and 2. For example, "+" with "3" and "20" gives "+3.20". With the
    // delay switch off, nothing is stored and the state is not touched.
    case 3:
        if (!state.delaySwitch)
            return false;
        state.delayText = value.toByteArray() + state.delayMinutes + '.' + state.delaySeconds;
        break;
    case 4: state.printerText = value.toByteArray(); break;
    case 5: state.complexLine = value.toByteArray(); break;
    default: return false;
    }
    state.touch();
    return clearWriteFlag;
}

} // namespace veska::plugin
