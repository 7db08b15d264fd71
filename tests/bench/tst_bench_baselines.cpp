// Each benchmark's bare baseline gives the outputs of the code it stands
// beside, for that benchmark's inputs: the value texts of every delivery,
// the last fields, the data strings at the listener, the split fields.

#include "access_inputs.h"
#include "bare_split.h"
#include "frame_delivery.h"
#include "split_input.h"

#include "common/data_string.h"
#include "common/value_text.h"

#include <gtest/gtest.h>

#include <random>

using namespace veska;
using namespace veska::bench;

namespace {

// Builds the text from what bareValueText writes into the stack buffer, with ',' as the decimal
// separator, so it can be compared with valueText.
std::string bare(float v, int p, int d)
{
    char buf[64];
    return std::string(buf, bareValueText(buf, v, p, d, ','));
}

// The (P, D) pairs the plugin uses, with the value text's examples and values
// around rounding ties and powers of ten.
TEST(BareValueText, MatchesTheValueTextWhereTheModelsUseIt)
{
    // Each pair is the second and third argument passed to both formatters.
    const int forms[][2] = {{1, 0}, {3, 0}, {5, 0}, {5, 2}, {5, 5}, {4, 0}};
    // Fixed cases: signed zero, halves and values just below them, values next to powers of ten,
    // tiny values, the largest floats below ±2^31 and values above 10^7.
    std::vector<float> values = {0.0f, -0.0f, 1, 0.5f, 0.49f, 99.4f, 99.5f, 100, 123, 87.5f, 10112, 1.5e5f, -0.4f,
                                 -0.6f, 17, -3, 10000, 9.995f, 0.005f, 0.00001f, 0.000005f, 1e-30f, 999.5f,
                                 99999.5f, 2147483520.0f, -2147483520.0f, 0.125f, 2.5f, -2.5f, 1e7f};
    // The fixed seed gives the same 20000 values on every run, so a failure can be reproduced.
    std::mt19937 random(17);
    std::uniform_real_distribution<float> wide(-3e6f, 3e6f), narrow(-200.0f, 200.0f);
    // The values alternate between the wide and the narrow range, 10000 of each.
    for (int i = 0; i < 20000; ++i)
        values.push_back(i % 2 ? wide(random) : narrow(random));
    for (const auto &f : forms)
        for (float v : values) {
            // On failure the trace names the value and the pair; ASSERT_EQ stops at the first
            // mismatch.
            SCOPED_TRACE(testing::Message() << v << " (" << f[0] << ", " << f[1] << ")");
            ASSERT_EQ(bare(v, f[0], f[1]), valueText(v, f[0], f[1], ','));
        }
}

TEST(BareAccess, GivesTheCoresTextsForTheBenchmarksInputs)
{
    StartedPlugin sp(false);
    ASSERT_TRUE(sp.ok());
    // The model is built from the started plugin's own settings, so both format with the same
    // settings.
    BareHandOver model(bareSettingsOf(sp.plugin));
    const plugin::PluginState &s = sp.plugin.state();
    for (int i = 0; i < 2000; ++i) {
        // Each step gives the plugin and the model the same two values, then compares the texts
        // each one keeps.
        sp.plugin.accessVariable(kLampIndex, lampValue(i));
        sp.plugin.accessVariable(kGaugeIndex, gaugeValue(i));
        ASSERT_TRUE(model.deliver(kLampIndex, lampValue(i)));
        ASSERT_TRUE(model.deliver(kGaugeIndex, gaugeValue(i)));
        ASSERT_EQ(model.items().lights[kLampIndex].view(), s.lights[kLampIndex].value.view()) << i;
        // The gauge array position is the index minus 42, applied the same way on both sides.
        ASSERT_EQ(model.items().gauges[kGaugeIndex - 42].view(), s.gauges[kGaugeIndex - 42].current.view()) << i;
    }
}

// Spins until running() turns false, but gives up after 5 s so a stuck worker cannot hang the
// test; the comparisons that follow then report the mismatch.
void waitIdle(const std::function<bool()> &running)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}

// Every item the frame writes, after every frame of the drive, and the data
// strings both send.
TEST(BareHandOverModel, ComposesTheCoresDataStringsForTheDrive)
{
    StartedPlugin sp(true, true);
    ASSERT_TRUE(sp.ok());
    DiscardingListener listener(true);
    // A negative result means the connection failed, which the next assertion checks.
    const int socket = connectTo(listener.port());
    ASSERT_GE(socket, 0);
    std::string bareReceived;
    {
        // The model lives in this inner block, so it goes out of scope before ::close(socket)
        // below.
        BareHandOver model(bareSettingsOf(sp.plugin), socket);
        const plugin::PluginState &s = sp.plugin.state();
        const std::vector<Frame> frames = demoFrames(600);
        for (std::size_t n = 0; n < frames.size(); ++n) {
            // Index 0 is delivered to both first, then the test waits for both workers to go idle
            // before the rest of the frame, so the items compared below are in the same state on
            // both sides.
            ASSERT_EQ(deliverIndex0(sp.plugin, frames[n]), 0);
            ASSERT_EQ(deliverIndex0(model, frames[n]), 0);
            waitIdle([&] { return sp.plugin.worker().running(); });
            waitIdle([&] { return model.running(); });
            ASSERT_EQ(deliverRest(sp.plugin, frames[n]), 0);
            ASSERT_EQ(deliverRest(model, frames[n]), 0);
            SCOPED_TRACE(testing::Message() << "frame " << n);
            const BareDeliveries &b = model.items();
            // Every one of the 32 light channels and all 8 gauge slots are compared after each
            // frame.
            for (int k = 0; k < 32; ++k)
                ASSERT_EQ(b.lights[k].view(), s.lights[k].value.view()) << "channel " << k;
            for (int g = 0; g < 8; ++g)
                ASSERT_EQ(b.gauges[g].view(), s.gauges[g].current.view()) << "slot " << g + 1;
            EXPECT_EQ(b.line.view(), s.lineText.view());
            EXPECT_EQ(b.route.view(), s.routeText.view());
            EXPECT_EQ(b.stop.view(), s.stopIndexText.view());
            EXPECT_EQ(b.cabin.view(), s.cabinTemperature.view());
            EXPECT_EQ(b.clock.view(), s.clockText.view());
            EXPECT_EQ(b.power.view(), s.powerFlag.view());
            EXPECT_EQ(b.zone.view(), s.zoneText.view());
            EXPECT_EQ(b.target.view(), s.targetText.view());
            EXPECT_EQ(b.direction.view(), s.directionText.view());
            EXPECT_EQ(b.stopName, s.stopName);
            EXPECT_EQ(b.delayMinutes, s.delayMinutes);
            EXPECT_EQ(b.delaySeconds, s.delaySeconds);
            EXPECT_EQ(b.delayText, s.delayText);
            EXPECT_EQ(b.printer, s.printerText);
            EXPECT_EQ(b.complexLine, s.complexLine);
            if (n > 0) {
                ASSERT_EQ(model.lastLightField(), s.lastLightField);
                ASSERT_EQ(model.lastGaugeField(), s.lastGaugeField);
            }
        }
        // The last strings reach both listeners.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Waits until the listener has received something and its byte count equals the plugin's
        // own listener's, or until 5 s have passed.
        while ((listener.bytes() == 0 || listener.bytes() != sp.bytesAtListener())
               && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(socket);
    // At least 100 data strings of 150 bytes each.
    EXPECT_GT(listener.bytes(), 100 * 150);
    // The model's stream must match the plugin's byte for byte.
    EXPECT_EQ(listener.received(), sp.receivedAtListener());
}

TEST(BareSplitModel, SplitsAsTheServerDoes)
{
    // The cases cover: the full example string, an empty string, an embedded NUL, separators only,
    // separators at either end, trailing blanks, quoted fields with ';' and doubled quotes, text
    // after a closing quote, unclosed quotes, and a byte above 0x7F.
    const std::string cases[] = {dataString(),
                                 "",
                                 std::string("\0abc", 4),
                                 ";;;",
                                 ";a",
                                 "a;",
                                 "a; \t",
                                 "  two words ;x",
                                 "\"a;b c\";\"x\"\"y\"",
                                 "\"ab\"cd;e",
                                 "\"unclosed",
                                 "\"un\"\"closed",
                                 "\"",
                                 "\"x",
                                 "BX;\"u1\";\"A1\";for now;\"q\";\"\xe4\";ZX",
                                 std::string("BX;\"u1\"\0;x", 11)};
    // One BareSplit and one FieldSplit are reused for every case, so state left over from an
    // earlier split would show up as a mismatch.
    BareSplit bareSplit;
    FieldSplit split;
    for (const std::string &text : cases) {
        SCOPED_TRACE(text);
        split.split(text);
        EXPECT_EQ(bareSplit.split(text), split.fields());
    }
}

} // namespace
