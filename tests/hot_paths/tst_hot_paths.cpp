// The cheap routes of a delivery against the general rules: the value text
// without fraction digits and the short route against the text made from
// all decimal digits, the servo settings' whole numbers against the texts
// they were read from, UTF-16 deliveries against the same text delivered
// in Windows-1252.

#include "common/error.h"
#include "common/value_text.h"
#include "plugin/core/plugin_state.h"
#include "plugin/core/variable_map.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace veska;
using namespace veska::plugin;

namespace {

std::string byDigits(float v, int p, int d)
{
    char buf[kValueTextMax];
    return std::string(buf, formatValueTextByDigits(buf, v, p, d, ','));
}

std::string fast(float v, int p, int d)
{
    char buf[kValueTextMax + 8];
    std::memset(buf, '#', sizeof buf);
    const std::size_t n = formatValueText(buf, v, p, d, ',');
    EXPECT_EQ(buf[n], '#') << "wrote past its length";
    return std::string(buf, n);
}

// Values at the edges of the short routes: halves around every power of
// ten a precision reaches, the limits of 32 bits and of 64-bit products,
// the neighbours of each.
std::vector<float> edgeValues()
{
    std::vector<float> v = {0.0f, -0.0f, 0.5f, 0.49999997f, 1.5f, 2.5f, 9.5f, 99.5f, 999.5f, 1e9f, 4294967296.0f,
                            2147483648.0f, 1e-3f, 5e-6f, 1e-20f, 1.1754944e-38f, 3.4e38f, 1e19f, 1.8446744e19f};
    for (int k = 0; k <= 12; ++k) {
        const float ten = std::pow(10.0f, float(k));
        for (float x : {ten, ten - 0.5f, ten + 0.5f, ten * 0.5f, ten / 3, 1 / ten, 0.5f / ten, 5 / ten})
            v.push_back(x);
    }
    const std::size_t base = v.size();
    for (std::size_t i = 0; i < base; ++i) {
        v.push_back(std::nextafter(v[i], 0.0f));
        v.push_back(std::nextafter(v[i], std::numeric_limits<float>::infinity()));
    }
    return v;
}

TEST(WholeValueText, EqualsTheRuleWhereItAnswers)
{
    std::vector<float> values = edgeValues();
    std::mt19937 random(1107);
    std::uniform_real_distribution<float> small(-2000.0f, 2000.0f);
    for (int i = 0; i < 100000; ++i)
        values.push_back(i % 3 ? small(random) : std::bit_cast<float>(std::uint32_t(random())));
    int answered = 0;
    for (float v : values)
        for (int p = 1; p <= 10; ++p) {
            SCOPED_TRACE(testing::Message() << v << " p " << p);
            char buf[kValueTextMax];
            const std::size_t n = formatWholeValueText(buf, v, p);
            if (n == 0)
                continue;
            ++answered;
            ASSERT_EQ(std::string(buf, n), byDigits(v, p, 0));
            ASSERT_EQ(std::string(buf, n), fast(v, p, 0));
        }
    EXPECT_GT(answered, 300000);
}

TEST(WholeValueText, LeavesWhatNeedsTheExponentFormOrMoreDigits)
{
    const struct
    {
        float v;
        int p;
    } rows[] = {{99.5f, 1}, {100.0f, 2}, {999.6f, 3}, {-1e4f, 4}, {1.0f, 10}, {1e9f, 9},
                {std::numeric_limits<float>::quiet_NaN(), 5}, {std::numeric_limits<float>::infinity(), 5}};
    for (const auto &row : rows) {
        char buf[kValueTextMax];
        EXPECT_EQ(formatWholeValueText(buf, row.v, row.p), 0u) << row.v << " p " << row.p;
    }
}

TEST(ShortRoute, EqualsTheRuleAroundItsLimits)
{
    for (float v : edgeValues())
        for (int p = 1; p <= 18; ++p)
            for (int d : {0, 1, 2, 5, 11, 12, 13}) {
                SCOPED_TRACE(testing::Message() << v << " p " << p << " d " << d);
                ASSERT_EQ(fast(v, p, d), byDigits(v, p, d));
                ASSERT_EQ(fast(-v, p, d), byDigits(-v, p, d));
            }
}

TEST(ServoSettings, TheWholeNumberFollowsEveryWayTheTextIsSet)
{
    WholeNumberText t{"1"};
    EXPECT_EQ(t.number(), 1);
    t = "Memo";
    EXPECT_FALSE(t.number());
    t = std::string(" $0A");
    EXPECT_EQ(t.number(), 10);
    t.assign("170 ");
    EXPECT_FALSE(t.number());
    t = std::string_view("-2147483648");
    EXPECT_EQ(t.number(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(t, "-2147483648");
}

PluginContext german()
{
    PluginContext c;
    c.decimalSeparator = ',';
    return c;
}

// Slot 3, factor switch on: the delivery uses the numbers of the texts as
// they stand now, fails each time while one is none, and works again once
// it is mended.
TEST(ServoSettings, DeliveriesFollowTheTextsAndFailWhileOneIsNoWholeNumber)
{
    PluginState state;
    CollectiveLight terms;
    state.factorSwitch = true;
    GaugeSlot &g = state.gauges[2];
    g.servoMin = "0";
    g.servoMax = "180";
    g.fullScale = "100";
    deliverFloat(state, terms, german(), 44, 50.0f);
    EXPECT_EQ(g.current, "90");
    g.servoMax.assign("100");
    deliverFloat(state, terms, german(), 44, 50.0f);
    EXPECT_EQ(g.current, "50");
    g.fullScale = "1O0";
    for (int i = 0; i < 3; ++i) {
        try {
            deliverFloat(state, terms, german(), 44, 10.0f);
            ADD_FAILURE() << "delivered with a full-scale text that is no whole number";
        } catch (const Error &e) {
            EXPECT_NE(std::string(e.what()).find("1O0"), std::string::npos) << e.what();
        }
        EXPECT_EQ(g.current, "50");
    }
    g.fullScale = "50";
    deliverFloat(state, terms, german(), 44, 10.0f);
    EXPECT_EQ(g.current, "20");
}

// Each string index with each switch, delivered as UTF-16 into one state
// and as the same Windows-1252 text into another: the same items, the same
// write flag answer.
TEST(StringDeliveries, Utf16GoesStraightIntoTheItemAsItsTextWould)
{
    const std::u16string texts[] = {u"", u"Rathausbogen", u"Einzelfahrt 2,50 \u20ac", u"\U0001F68C Bus",
                                    u"\u00fcber \u0160"};
    const std::string cp1252[] = {"", "Rathausbogen", "Einzelfahrt 2,50 \x80", "? Bus", "\xfc"
                                                                                       "ber \x8a"};
    for (bool hofFile : {true, false})
        for (bool delay : {true, false})
            for (int index = 1; index <= 6; ++index)
                for (int k = 0; k < 5; ++k) {
                    SCOPED_TRACE(testing::Message() << "index " << index << " text " << k << " hof file " << hofFile
                                                    << " delay " << delay);
                    PluginState a, b;
                    for (PluginState *s : {&a, &b}) {
                        s->hofFileSwitch = hofFile;
                        s->delaySwitch = delay;
                        s->delayMinutes = "2";
                        s->delaySeconds = "30";
                    }
                    // Index 0 with the hof file switch off looks the name
                    // up, and with no hof set fails in both.
                    const auto outcome = [](auto deliver) {
                        try {
                            return std::string(deliver() ? "clear" : "keep");
                        } catch (const Error &e) {
                            return std::string(e.what());
                        }
                    };
                    std::string scratch;
                    EXPECT_EQ(outcome([&] { return deliverString(a, german(), index % 6, texts[k].c_str(), scratch); }),
                              outcome([&] { return deliverString(b, german(), index % 6, cp1252[k]); }));
                    EXPECT_EQ(a.stopName, b.stopName);
                    EXPECT_EQ(a.delayMinutes, b.delayMinutes);
                    EXPECT_EQ(a.delaySeconds, b.delaySeconds);
                    EXPECT_EQ(a.delayText, b.delayText);
                    EXPECT_EQ(a.printerText, b.printerText);
                    EXPECT_EQ(a.complexLine, b.complexLine);
                    EXPECT_EQ(a.revision, b.revision);
                }
}

TEST(StringDeliveries, TheSameStopNameAgainStillClearsTheWriteFlag)
{
    PluginState s;
    s.hofFileSwitch = true;
    std::string scratch;
    EXPECT_TRUE(deliverString(s, german(), 0, u"Hafenmole", scratch));
    const std::uint64_t revision = s.revision;
    EXPECT_TRUE(deliverString(s, german(), 0, u"Hafenmole", scratch));
    EXPECT_EQ(s.stopName, "Hafenmole");
    EXPECT_EQ(s.revision, revision);
    EXPECT_TRUE(deliverString(s, german(), 0, nullptr, scratch));
    EXPECT_EQ(s.stopName, "");
}

} // namespace
