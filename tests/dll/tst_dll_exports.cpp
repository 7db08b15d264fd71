// The 64-bit twin of VESKA.dll in a Windows host under Wine, with the
// default installation, its data strings read here on 127.0.0.1:44044.
// The host (tests/win32/export_host.cpp) takes one command a line.
#include "tests/dll/wine_host.h"
#include "tests/support/tcp_listener.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

using namespace veska::test;

namespace {

// The first start may have to make the Wine prefix.
constexpr int kStartWait = 180000;
constexpr int kWait = 30000;

// One frame of the 55 float variables, by index.
const float kFloats[55] = {
    1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0.6f, 0.4f, 0, 0,   // lamps 0..15
    0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1,         // lamps 16..31 (25, 27..29, 31 fixed)
    101, 2, 1, 21.5f, 605,                                  // line, route, stop, cabin, clock
    0, 0, 0, 0, 0,                                          // 37..41: no effect
    500000, 250000, 90, 1, 0.25f, 30, 105, 3000,            // gauge slots 1..8
    1, 0, 1, 15, 2,                                         // power, 51, zone, target, direction
};
const char *const kStrings[6] = {"Rathausbogen", "2", "30", "+", "Einzelfahrt 2,50 \xe2\x82\xac", "10102"};

// What that frame sends with data/OMSI's VESKA.cfg: every channel on, every
// gauge scaled to servo 10..170 (full-scale 10, 10, 120, 5, 100, 100, 120,
// 3000). Slot 2 is not sent; channel 31 carries the collective light
// 1 + 0 + 1 + 1 + 1 (indices 27, 28, 29, 31, 25).
const std::string kFullFrame = "BX;\"u90v130w42x50y58z150t170\";"
                               "\"A1B0C0D1E0F1G0H0I0J0K0L0M1N0O0P0Q0R0S0T0U0V0W0X0Y0Z1a1b1c0d1e1f4\";"
                               "\"for now disabled\";\"for now disabled\";\"for now disabled\";ZX";
// All lights off, every gauge at its servo minimum.
const std::string kTeardown = "BX;\"u10v10w10x10y10z10t10\";"
                              "\"A0B0C0D0E0F0G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f0\";"
                              "\"for now disabled\";\"for now disabled\";\"for now disabled\";ZX";

// The data strings in what one connection received; each begins with "BX;".
std::vector<std::string> dataStrings(const std::string &got)
{
    std::vector<std::string> strings;
    for (std::size_t at = got.find("BX;"); at != std::string::npos;) {
        const std::size_t next = got.find("BX;", at + 3);
        strings.push_back(got.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return strings;
}

std::string floatText(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(v));
    return text;
}

// The Windows host in its simulator folder, driven line by line.
class Host
{
public:
    bool start(const std::filesystem::path &folder)
    {
        return startUnderWine(process_, folder / "export_host.exe") && answer(kStartWait) == "ready";
    }
    // Sends one command and returns the host's answer to it.
    std::string command(const std::string &line)
    {
        process_.write(line + "\n");
        return answer(kWait);
    }
    // Delivers the frame's values on every following "frame".
    bool setFrame()
    {
        for (int i = 0; i < 55; ++i)
            if (!command("float " + std::to_string(i) + ' ' + floatText(kFloats[i])).starts_with("ok"))
                return false;
        for (int i = 0; i < 6; ++i)
            if (!command("string " + std::to_string(i) + ' ' + kStrings[i]).starts_with("ok"))
                return false;
        return true;
    }
    // The host ends by itself (it may have ended already).
    bool finished() { return process_.waitForExit(kWait); }
    int exitCode() const { return process_.exitCode(); }

private:
    std::string answer(int timeout)
    {
        std::string line;
        if (!process_.readLine(line, timeout))
            return "no answer: " + line;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        return line;
    }
    ChildProcess process_;
};

class DllExports : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(layOutSimulatorFolder(folder_.path(), {VESKA_EXPORT_HOST}));
        ASSERT_TRUE(listener_.isListening()) << listener_.error();
        ASSERT_TRUE(host_.start(folder_.path()));
        ASSERT_EQ(host_.command("start"), "ok start");
        ASSERT_TRUE(accept()) << "the plugin did not connect to 127.0.0.1:44044";
        ASSERT_TRUE(host_.setFrame());
    }

    // Waits for the plugin's next connection; what it sends lands in got.
    bool accept()
    {
        listener_.forget();
        return waitFor([&] { return listener_.accept(); }, kWait);
    }
    bool waitForTail(const std::string &tail)
    {
        return waitFor([&] { return listener_.got.ends_with(tail); }, kWait);
    }
    bool waitForClose()
    {
        return waitFor([&] { return listener_.peerEnded(); }, kWait);
    }

    // Frames of the same values until one whole data string of them came:
    // the run of the first frame may see only part of it.
    void sendFramesUntilFullFrame()
    {
        for (int frame = 0; frame < 20 && !listener_.got.ends_with(kFullFrame); ++frame) {
            ASSERT_EQ(host_.command("frame"), "ok frame");
            waitFor([&] { return listener_.got.ends_with(kFullFrame); }, 500);
        }
        const std::vector<std::string> strings = dataStrings(listener_.got);
        ASSERT_FALSE(strings.empty()) << "no data string";
        for (std::size_t i = 1; i < strings.size(); ++i)
            EXPECT_EQ(strings[i], kFullFrame);
        EXPECT_EQ(strings.back(), kFullFrame);
    }
    // PluginFinalize: the teardown string alone, the connection closed.
    void finalizeSendsTeardown()
    {
        listener_.got.clear();
        ASSERT_EQ(host_.command("finalize"), "ok finalize");
        EXPECT_TRUE(waitForClose());
        EXPECT_EQ(listener_.got, kTeardown);
    }
    // The host ends without a failure.
    void exitHost()
    {
        ASSERT_EQ(host_.command("exit"), "ok exit");
        ASSERT_TRUE(host_.finished());
        EXPECT_EQ(host_.exitCode(), 0);
    }

    // Fresh for each test; the host goes first.
    TempDir folder_;
    TcpListener listener_{44044};
    Host host_;
};

} // namespace

TEST_F(DllExports, FullFrameSystemVariablesAndTeardown)
{
    ASSERT_NO_FATAL_FAILURE(sendFramesUntilFullFrame());

    // System variables and triggers change nothing, whatever their index:
    // index 0 alone then sends the same string again.
    listener_.got.clear();
    EXPECT_EQ(host_.command("system 0-60 0"), "ok system unchanged");
    EXPECT_EQ(host_.command("system 0-60 9"), "ok system unchanged");
    EXPECT_EQ(host_.command("trigger 0-60 1"), "ok trigger unchanged");
    EXPECT_EQ(host_.command("trigger 0-60 0"), "ok trigger unchanged");
    ASSERT_EQ(host_.command("index 0"), "ok index");
    EXPECT_TRUE(waitForTail(kFullFrame)) << listener_.got;
    EXPECT_EQ(listener_.got, kFullFrame);

    ASSERT_NO_FATAL_FAILURE(finalizeSendsTeardown());
    exitHost();
}

TEST_F(DllExports, SecondStartAfterFinalize)
{
    ASSERT_NO_FATAL_FAILURE(sendFramesUntilFullFrame());
    ASSERT_EQ(host_.command("finalize"), "ok finalize");
    EXPECT_TRUE(waitForClose());
    EXPECT_TRUE(listener_.got.ends_with(kFullFrame + kTeardown)) << listener_.got.substr(listener_.got.size() > 300 ? listener_.got.size() - 300 : 0);

    // The same process starts the plugin again: a new connection, a fresh
    // state, the same strings.
    ASSERT_EQ(host_.command("start"), "ok start");
    ASSERT_TRUE(accept()) << "no connection after the second start";
    ASSERT_NO_FATAL_FAILURE(sendFramesUntilFullFrame());
    ASSERT_NO_FATAL_FAILURE(finalizeSendsTeardown());
    exitHost();
}

// A host may end without PluginFinalize: the plugin's worker and windows
// must not crash or hold up the end of the process.
TEST_F(DllExports, ExitWithoutFinalize)
{
    ASSERT_NO_FATAL_FAILURE(sendFramesUntilFullFrame());
    ASSERT_EQ(host_.command("frame"), "ok frame");
    ASSERT_NO_FATAL_FAILURE(exitHost());
    EXPECT_TRUE(waitForClose());
}
