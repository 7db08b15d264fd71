/*
 * Tests how deliverFloat turns float deliveries by index into texts in PluginState, and how the
 * plugin's string exports behave. german() builds a context with a comma decimal separator and a
 * colon time separator, and failureOf returns a delivery's error message or a marker.
 * CollectiveLight holds the terms summed into light 31 outside PluginState, so they survive a
 * finalize and restart. The tests cover rounding and exponent form, servo scaling, the clock, the
 * remembered line key, code page conversion of strings, exports outside a start, and one error box
 * per start.
 */
#include "common/error.h"
#include "plugin/core/plugin_settings.h"
#include "plugin/core/variable_map.h"
#include "tests/core/core_host.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace veska;
using namespace veska::plugin;
using namespace veska::test;

namespace {

PluginContext german()
{
    PluginContext c;
    c.decimalSeparator = ',';
    c.timeSeparator = ":";
    return c;
}

// Marks a row value as never delivered; rows check it with isnan, because NaN compares unequal to
// itself.
constexpr float kNever = std::numeric_limits<float>::quiet_NaN();

// Maps an item index to its state text; an index without an item gives an empty string.
std::string itemOf(const PluginState &s, int index)
{
    switch (index) {
    case 32: return s.lineText.str();
    case 33: return s.routeText.str();
    case 34: return s.stopIndexText.str();
    case 35: return s.cabinTemperature.str();
    case 36: return s.clockText.str();
    case 50: return s.powerFlag.str();
    case 52: return s.zoneText.str();
    case 53: return s.targetText.str();
    case 54: return s.directionText.str();
    }
    return {};
}

// Returns the Error message of one delivery, or "<no failure>" when the delivery succeeds.
std::string failureOf(PluginState &state, int index, float value)
{
    CollectiveLight terms;
    try {
        deliverFloat(state, terms, german(), index, value);
    } catch (const Error &e) {
        return e.message();
    }
    return "<no failure>";
}

} // namespace

// A light's value is rounded to a whole number, half away from zero (0.5 gives 1, -0.6 gives -1).
// 100 is written as "1E2", and a disabled light always shows "0".
TEST(VariableMap, Lights)
{
    struct Row
    {
        const char *name;
        int index;
        bool enabled;
        float value;
        const char *text;
    };
    const Row rows[] = {
        {"0.5 rounds up", 3, true, 0.5f, "1"},
        {"0.4 rounds down", 3, true, 0.4f, "0"},
        {"100 in exponent form", 7, true, 100.0f, "1E2"},
        {"disabled gives 0", 7, false, 1.0f, "0"},
        {"index 0 disabled", 0, false, 1.0f, "0"},
        {"fixed channel 27 own text", 27, true, 1.0f, "1"},
        {"channel 30 negative", 30, true, -0.6f, "-1"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PluginState state;
        CollectiveLight terms;
        state.lights[row.index].enabled = row.enabled;
        // Presetting "x" proves that every row's delivery wrote the text.
        state.lights[row.index].value = "x";
        deliverFloat(state, terms, german(), row.index, row.value);
        EXPECT_EQ(state.lights[row.index].value, row.text);
    }
}

// Light 31 shows the rounded sum of the terms of 27, 28 and 29 (taken even while disabled), the
// last term 25 delivered while enabled, and its own value. Row one gives 3 + 0 + 1 = 4, and the
// third row gives 3 + 2 + 0 = 5, because the 9 delivered while disabled is ignored.
TEST(VariableMap, CollectiveLight)
{
    struct Row
    {
        const char *name;
        bool enable25;
        float first25;   // delivered while 25 is enabled, kNever: never
        float later25;   // delivered afterwards while 25 is disabled
        float abc;       // indices 27, 28, 29
        bool enable31;
        float value31;
        const char *text31;
    };
    const Row rows[] = {
        {"25 never enabled", false, kNever, 1.0f, 1.0f, true, 1.0f, "4"},
        {"25 enabled at 1", true, 1.0f, kNever, 1.0f, true, 1.0f, "5"},
        {"25 keeps its last term", true, 2.0f, 9.0f, 1.0f, true, 0.0f, "5"},
        {"31 disabled", true, 1.0f, kNever, 1.0f, false, 1.0f, "0"},
        {"terms count while 27-29 are off", false, kNever, kNever, 2.0f, true, 0.0f, "6"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PluginState state;
        CollectiveLight terms;
        const PluginContext c = german();
        // 27 to 29 stay disabled: their terms are taken all the same.
        for (int i : {27, 28, 29})
            deliverFloat(state, terms, c, i, row.abc);
        state.lights[25].enabled = row.enable25;
        if (!std::isnan(row.first25))
            deliverFloat(state, terms, c, 25, row.first25);
        if (!std::isnan(row.later25)) {
            state.lights[25].enabled = false;
            deliverFloat(state, terms, c, 25, row.later25);
        }
        state.lights[31].enabled = row.enable31;
        deliverFloat(state, terms, c, 31, row.value31);
        EXPECT_EQ(state.lights[31].value, row.text31);
        // The terms are taken, but disabled light 27 still shows "0".
        EXPECT_EQ(state.lights[27].value, "0");
    }
}

// The terms live in the plugin outside the state: the 1 delivered at 27 before finalize gives 31
// the value 2 after the restart.
TEST(VariableMap, CollectiveTermsOutliveTheState)
{
    SimulatorFolder sim;
    NativeHost host;
    Plugin plugin;
    plugin.start(sim.context, host);
    plugin.accessVariable(27, 1.0f);
    plugin.finalize();
    plugin.start(sim.context, host);
    plugin.state().lights[31].enabled = true;
    plugin.accessVariable(31, 1.0f);
    EXPECT_EQ(plugin.state().lights[31].value, "2");

    // The sum is a 32-bit float: 0.5 - 1e-9 is 0.5, which rounds up.
    plugin.accessVariable(27, 0.5f);
    plugin.accessVariable(28, -1e-9f);
    plugin.accessVariable(31, 0.0f);
    EXPECT_EQ(plugin.state().lights[31].value, "1");
}

// The servo text is min + value / fullScale * (max - min), computed in floats. For slot 3: 0 + 50
// / 100 * 180 = 90. Slot 1 divides the value by 100000 first (5e5 gives 5, so 10 + 5 / 10 * 160 =
// 90), slot 5 multiplies it by 100, and slot 2 is scaled even with the factor off.
TEST(VariableMap, Servo)
{
    struct Row
    {
        const char *name;
        int slot;
        bool factor;
        const char *min;
        const char *max;
        const char *full;
        float value;
        const char *text;
    };
    const Row rows[] = {
        {"slot 3 factor on", 3, true, "0", "180", "100", 50.0f, "90"},
        {"slot 3 factor off, raw", 3, false, "0", "180", "100", 50.0f, "50,00"},
        {"slot 1 divides by 100000", 1, false, "10", "170", "10", 5e5f, "90"},
        {"slot 2 always scaled", 2, false, "0", "100", "1", 1e5f, "100"},
        {"slot 5 times 100", 5, true, "0", "180", "100", 0.5f, "90"},
        {"beyond full scale", 6, true, "0", "180", "100", 200.0f, "360"},
        {"zero gives the minimum", 8, true, "20", "160", "7000", 0.0f, "20"},
        {"settings as hex and with blanks", 4, true, " $0A", "+170", "  10", 5.0f, "90"},
        {"product before division", 7, true, "0", "10", "10", 3e38f, "INF"},
        // In whole numbers max - min would overflow.
        {"range wider than 32 bits", 3, true, "-2147483648", "2147483647", "1", 1.0f, "2,1475E9"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PluginState state;
        CollectiveLight terms;
        state.factorSwitch = row.factor;
        // Slots are numbered from 1 and gauges[] from 0; the delivery index is kFirstGaugeIndex +
        // slot - 1.
        GaugeSlot &g = state.gauges[row.slot - 1];
        g.servoMin = row.min;
        g.servoMax = row.max;
        g.fullScale = row.full;
        deliverFloat(state, terms, german(), kFirstGaugeIndex + row.slot - 1, row.value);
        EXPECT_EQ(g.current, row.text);
    }
}

// A failing servo delivery keeps the creation text and leaves the revision unchanged.
TEST(VariableMap, ServoFailureKeepsText)
{
    struct Row
    {
        const char *name;
        const char *min;
        const char *max;
        const char *full;
        const char *message;
    };
    const Row rows[] = {
        {"full scale 0", "0", "180", "0", "Gleitkommadivision durch Null"},
        {"minimum placeholder first", "Memo", "180", "0", "'Memo' ist kein gültiger Integerwert"},
        {"maximum empty", "0", "", "1", "'' ist kein gültiger Integerwert"},
        {"full scale trailing blank", "0", "1", "100 ", "'100 ' ist kein gültiger Integerwert"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PluginState state;
        GaugeSlot &g = state.gauges[0];
        g.servoMin = row.min;
        g.servoMax = row.max;
        g.fullScale = row.full;
        const std::uint64_t revision = state.revision;
        EXPECT_EQ(failureOf(state, kFirstGaugeIndex, 5e5f), row.message);
        EXPECT_EQ(g.current, "Edit49");
        EXPECT_EQ(state.revision, revision);
    }
}

// In experimental mode the gauges keep "Edit49", while lights still update.
TEST(VariableMap, ExperimentalModeStopsGaugesOnly)
{
    PluginState state;
    CollectiveLight terms;
    state.experimentalMode = true;
    state.lights[2].enabled = true;
    for (int i = kFirstGaugeIndex; i < kFirstGaugeIndex + kGaugeSlots; ++i)
        deliverFloat(state, terms, german(), i, 5.0f);
    deliverFloat(state, terms, german(), 2, 1.0f);
    for (const GaugeSlot &g : state.gauges)
        EXPECT_EQ(g.current, "Edit49");
    EXPECT_EQ(state.lights[2].value, "1");
}

// Each item index formats its value with the row's decimal separator. Wide values switch to
// exponent form, as in 10112 giving "1,01E4". The clock turns minutes into HH:MM, wraps at 1440
// and drops the seconds; -60 gives "01:00".
TEST(VariableMap, IbisValues)
{
    struct Row
    {
        const char *name;
        int index;
        float value;
        char separator;
        const char *text;
    };
    const Row rows[] = {
        {"line", 32, 101.0f, ',', "101"},
        {"five-digit line", 32, 10112.0f, ',', "1,01E4"},
        {"five-digit line, English", 32, 10112.0f, '.', "1.01E4"},
        {"route", 33, 2.0f, ',', "2"},
        {"stop index 100", 34, 100.0f, ',', "1E2"},
        {"cabin temperature", 35, 21.5f, ',', "21,50000"},
        {"clock 605", 36, 605.0f, ',', "10:05"},
        {"clock 1440", 36, 1440.0f, ',', "00:00"},
        {"clock drops seconds", 36, 59.9f, ',', "00:59"},
        {"clock past two days", 36, 2 * 1440.0f + 61.0f, ',', "01:01"},
        {"clock negative", 36, -60.0f, ',', "01:00"},
        {"power flag", 50, 1.0f, ',', "1"},
        {"power flag wide", 50, 123456.0f, ',', "1,2346E5"},
        {"zone", 52, 3.0f, ',', "3"},
        {"target", 53, 1234.0f, ',', "1,23E3"},
        {"direction", 54, 1.0f, ',', "1"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PluginState state;
        CollectiveLight terms;
        PluginContext c = german();
        c.decimalSeparator = row.separator;
        deliverFloat(state, terms, c, row.index, row.value);
        EXPECT_EQ(itemOf(state, row.index), row.text);

        // Indices without effect leave every item alone.
        PluginState untouched;
        for (int i : {37, 38, 39, 40, 41, 51, 55, 1000, 65535, -1})
            deliverFloat(untouched, terms, c, i, 7.0f);
        PluginState fresh;
        for (int i : {32, 33, 34, 35, 36, 50, 52, 53, 54})
            EXPECT_EQ(itemOf(untouched, i), itemOf(fresh, i));
        // Deliveries without effect also leave the revision unchanged.
        EXPECT_EQ(untouched.revision, fresh.revision);
    }
}

// The time separator comes from the context; infinity and NaN fail the delivery and keep the
// previous clock text.
TEST(VariableMap, Clock)
{
    PluginState state;
    CollectiveLight terms;
    PluginContext c = german();
    c.timeSeparator = ".";
    deliverFloat(state, terms, c, 36, 605.0f);
    EXPECT_EQ(state.clockText, "10.05");

    // A value that is no time fails the delivery; the text stays.
    for (float v : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), kNever}) {
        EXPECT_EQ(failureOf(state, 36, v), "Ungültige Gleitkommaoperation");
        EXPECT_EQ(state.clockText, "10.05");
    }
}

// A line delivery stores line text plus route text from before it: the first gives "0" + "2" =
// "02", the second "101" + "2" = "1012".
TEST(VariableMap, LineDeliveryRemembersTheKeyBefore)
{
    PluginState state;
    CollectiveLight terms;
    deliverFloat(state, terms, german(), 33, 2.0f);
    deliverFloat(state, terms, german(), 32, 101.0f);
    EXPECT_EQ(state.rememberedLineKey, "02");
    deliverFloat(state, terms, german(), 32, 101.0f);
    EXPECT_EQ(state.rememberedLineKey, "1012");
}

// Through the plugin, as the export hands the simulator's UTF-16 over.
TEST(VariableMap, Strings)
{
    struct Row
    {
        const char *name;
        bool hofFile;
        bool delay;
        int index;
        bool clearsFlag;
        std::string stopName;
        const char *delayText;
        std::string printer;
        std::string complex;
    };
    // The stop name's initial text, as the StopLists start test also expects.
    const std::string name = "kein Halte ausgew\xe4hlt";
    // The expected single-byte conversion of the UTF-16 text passed at index 0, 4 and 5.
    const std::string value = "Gro\xdf" "er Stern \x80 ?";
    const Row rows[] = {
        {"stop name from the simulator", true, false, 0, true, value, "0", "Edit48", "Edit92"},
        {"delay switch off", false, false, 3, false, name, "0", "Edit48", "Edit92"},
        {"delay switch on", false, true, 3, false, name, "+2.30", "Edit48", "Edit92"},
        {"printer", true, false, 4, false, name, "0", value, "Edit92"},
        {"complex line", true, false, 5, false, name, "0", "Edit48", value},
        {"index 6", true, true, 6, false, name, "0", "Edit48", "Edit92"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SimulatorFolder sim;
        NativeHost host;
        Plugin plugin;
        plugin.start(sim.context, host);
        PluginState &state = plugin.state();
        state.hofFileSwitch = row.hofFile;
        state.delaySwitch = row.delay;
        // Indices 1 and 2 set the delay minutes and seconds and return false.
        EXPECT_FALSE(plugin.accessStringVariable(1, u"2"));
        EXPECT_FALSE(plugin.accessStringVariable(2, u"30"));
        // A character outside the code page becomes "?", a surrogate pair too.
        const char16_t *text = row.index == 3 ? u"+" : u"Gro\u00dfer Stern \u20ac \U0001F68C";
        // Only index 0 returns true. With the hof file switch on it stores the stop name, index 3
        // with the delay switch on forms "+2.30" from the sign, minutes and seconds, and index 6
        // changes nothing.
        EXPECT_EQ(plugin.accessStringVariable(row.index, text), row.clearsFlag);
        EXPECT_EQ(state.stopName, row.stopName);
        EXPECT_EQ(state.delayText, row.delayText);
        EXPECT_EQ(state.printerText, row.printer);
        EXPECT_EQ(state.complexLine, row.complex);
        EXPECT_EQ(state.delayMinutes, "2");
        EXPECT_EQ(state.delaySeconds, "30");

        // The same stop name again still clears the flag; a null text is empty.
        if (row.index == 0) {
            EXPECT_TRUE(plugin.accessStringVariable(0, text));
            EXPECT_TRUE(plugin.accessStringVariable(0, nullptr));
            EXPECT_EQ(state.stopName, "");
        }
    }
}

// Exports before start and after finalize change nothing and return false, and a finalize without
// a start leaves the plugin not started.
TEST(VariableMap, ExportsBeforeStartAndAfterFinalize)
{
    SimulatorFolder sim;
    sim.setSettings({{174, "an"}});
    NativeHost host;
    Plugin plugin;
    plugin.accessVariable(0, 1.0f);
    EXPECT_FALSE(plugin.accessStringVariable(0, u"x"));
    plugin.finalize();
    EXPECT_FALSE(plugin.started());

    plugin.start(sim.context, host);
    // Every index from 0 to 59 is delivered once to show that a started plugin takes them without
    // throwing.
    for (int i = 0; i < 60; ++i)
        plugin.accessVariable(i, float(i) * 1.5f);
    EXPECT_TRUE(plugin.accessStringVariable(0, u"Markt"));
    plugin.finalize();
    plugin.accessVariable(0, 1.0f);
    EXPECT_FALSE(plugin.accessStringVariable(0, u"x"));
    EXPECT_FALSE(plugin.started());
}

// Full scale 0 on slot 1 fails every gauge delivery, and a stop index of 100 fails every lookup.
// Over three frames each failure opens a single non-blocking error box with a period appended, and
// the second start reports both again.
TEST(VariableMap, FailureIsReportedOncePerStart)
{
    RecordingBoxes boxes;
    SimulatorFolder sim;
    sim.setSettings({{cfg::fullScale(1), "0"}, {174, "aus"}});
    sim.keepHofSets({"Grundorf"});
    NativeHost host;
    Plugin plugin;
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start" : "second start");
        // Through atExportBoundary a failure becomes a box, and the start itself opens none.
        atExportBoundary(plugin, [&] { plugin.start(sim.context, host); });
        EXPECT_TRUE(boxes.boxes.empty());
        // The line key stays as remembered, so string index 0 reads no file
        // and fails at the stop index in exponent form.
        plugin.accessVariable(32, 0.0f);
        plugin.accessVariable(34, 100.0f);
        // A failure that repeats every frame opens one box, and never waits.
        for (int frame = 0; frame < 3; ++frame) {
            atExportBoundary(plugin, [&] { plugin.accessVariable(kFirstGaugeIndex, 5e5f); });
            atExportBoundary(plugin, [&] { plugin.accessStringVariable(0, u""); });
        }
        EXPECT_EQ(plugin.state().gauges[0].current, "Edit49");
        // Three frames with two failing calls each still give exactly two boxes.
        ASSERT_EQ(boxes.boxes.size(), std::size_t(2));
        EXPECT_EQ(boxes.boxes[0].text, "Gleitkommadivision durch Null.");
        EXPECT_EQ(boxes.boxes[1].text, "'1E2' ist kein gültiger Integerwert.");
        for (const RecordingBoxes::Box &b : boxes.boxes)
            EXPECT_TRUE(b.isError && b.mode == BoxMode::NonBlocking);
        boxes.clear();
        plugin.finalize();
    }
}
