#include "common/data_string.h"
#include "common/error.h"
#include "common/platform_errors.h"
#include "plugin/core/plugin_settings.h"
#include "tests/core/core_host.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

using namespace veska;
using namespace veska::plugin;
using namespace veska::test;

namespace {

const std::string kDisabled(kQuotedForNowDisabled);
// All lights off, gauges at the minima the rig sets (slot s: s * 10).
const std::string kAllOffFields = "BX;\"u10v30w40x50y60z70t80\";" + quoted(kInitPattern) + ";" + kDisabled + ";"
    + kDisabled + ";";
const std::string kPowerOffRun = kAllOffFields + kDisabled + ";ZX";
const std::string kTeardown = kPowerOffRun;
const std::string kWindowClose = kAllOffFields + "\"Rathaus; Nord\";ZX";

constexpr float kNever = std::numeric_limits<float>::quiet_NaN();

// The plugin started on a simulator folder, its automatic connect aimed at
// a listener on a free port of 127.0.0.1; the stop name comes from the
// simulator unless a test switches the hof file switch off.
struct Rig
{
    using Model = PluginWindowModel;

    Listener listener;
    SimulatorFolder sim;
    NativeHost host;
    Plugin plugin;

    explicit Rig(std::map<int, std::string> lines = {})
    {
        sim.context.serverPort = listener.port();
        for (int s = 1; s <= kGaugeSlots; ++s) {
            lines.emplace(cfg::servoMin(s), std::to_string(s * 10));
            lines.emplace(cfg::servoMax(s), "100");
            lines.emplace(cfg::fullScale(s), "100");
        }
        lines.emplace(177, "an");
        sim.setSettings(lines);
    }
    // Starts, waits for the automatic connect and, when it comes from the
    // simulator, sets the stop name.
    void start()
    {
        plugin.start(sim.context, host);
        if (plugin.state().hofFileSwitch)
            plugin.accessStringVariable(0, u"Rathaus; Nord");
        ASSERT_TRUE(until([&] { return listener.accept() && plugin.client().isConnected(); }));
    }
    template<typename F>
    bool until(F &&done) { return pumpUntil(host, plugin, std::forward<F>(done)); }
    bool idle() { return !plugin.worker().running(); }
    Model &model() { return plugin.windowModel(); }
    PluginState &state() { return plugin.state(); }
    // One frame's deliveries of index 1 and up, then index 0 (a run).
    void frame(const std::map<int, float> &values, float index0)
    {
        for (const auto &[index, value] : values)
            plugin.accessVariable(index, value);
        plugin.accessVariable(0, index0);
    }
    // Runs to its end, then takes its results, as the next entry point does.
    bool settle()
    {
        const bool ended = until([&] { return idle(); });
        plugin.collectRunResults();
        return ended;
    }
    // The listener has all of `expected` and nothing more (bounded wait).
    void expectGot(const std::string &expected) { VESKA_EXPECT_EVENTUALLY_EQ(listener.got, expected, kWait); }
    bool gotEndsWith(const std::string &tail)
    {
        return waitFor([&] { return listener.got.ends_with(tail); }, kWait);
    }
};

} // namespace

// The example string: a whole frame of deliveries through the variable map.
TEST(PluginLink, RunSendsTheFrame)
{
    RecordingBoxes boxes;
    std::map<int, std::string> lines;
    for (int s = 1; s <= kGaugeSlots; ++s)
        lines[cfg::servoMin(s)] = "0";
    Rig r(lines);
    ASSERT_NO_FATAL_FAILURE(r.start());
    std::map<int, float> values;
    for (int k = 1; k < 32; ++k)
        values[k] = k == 5 ? 1.0f : 0.0f;
    values[31] = 2.0f;
    const float gauges[kGaugeSlots] = {12e5f, 999.0f, 80.0f, 7.0f, 0.55f, 0.0f, 80.0f, 0.0f};
    for (int i = 0; i < kGaugeSlots; ++i)
        values[kFirstGaugeIndex + i] = gauges[i];
    values[50] = 1.0f;
    r.frame(values, 1.0f);

    const std::string lights = "\"A1B0C0D0E0F1G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f2\"";
    const std::string expected = "BX;\"u12v80w7x55y0z80t0\";" + lights + ";" + kDisabled + ";" + kDisabled + ";"
        + kDisabled + ";ZX";
    EXPECT_EQ(expected.size(), std::size_t(150));
    r.expectGot(expected);
    EXPECT_TRUE(r.settle());
    EXPECT_EQ(r.state().lastLightField, lights);
    EXPECT_EQ(r.state().lastGaugeField, "\"u12v80w7x55y0z80t0\"");
    r.model().refresh();
    EXPECT_EQ(r.host.view->text(ctl::edit(1)), lights);
    EXPECT_TRUE(boxes.boxes.empty());
}

// A run that sends nothing shows as the window-close string arriving alone.
TEST(PluginLink, RunWithoutPower)
{
    struct Row
    {
        const char *name;
        float power;
        bool experimental;
        std::string sent;
    };
    const Row rows[] = {
        {"power 0", 0.0f, false, kPowerOffRun},
        {"power negative", -2.0f, false, kPowerOffRun},
        {"never delivered", kNever, false, ""},
        {"exponent form", 1e6f, false, ""},
        {"experimental mode", 1.0f, true, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RecordingBoxes boxes;
        Rig r;
        r.start();
        if (::testing::Test::HasFatalFailure())
            return;
        if (row.experimental)
            r.model().CheckBox3Click(true);
        std::map<int, float> values{{3, 1.0f}};
        if (!std::isnan(row.power))
            values[50] = row.power;
        r.frame(values, 0.0f);
        EXPECT_TRUE(r.settle());
        EXPECT_EQ(r.state().lastLightField, row.sent.empty() ? std::string("Edit1") : quoted(kInitPattern));
        r.model().FormClose();
        r.expectGot(row.sent + kWindowClose);
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

TEST(PluginLink, ClosedGateComposesAndSendsNothing)
{
    RecordingBoxes boxes;
    Rig r;
    ASSERT_NO_FATAL_FAILURE(r.start());
    r.model().Button9Click();
    EXPECT_EQ(r.state().sendGate, "aus");
    r.frame({{50, 1.0f}}, 1.0f);
    EXPECT_TRUE(r.settle());
    EXPECT_TRUE(r.state().lastLightField.starts_with("\"A1B0"));
    r.model().FormClose();
    r.expectGot(kWindowClose);

    // "connect" while connected to the same address only opens the gate.
    r.listener.got.clear();
    r.model().Button2Click();
    EXPECT_EQ(r.state().sendGate, "an");
    r.frame({{50, 0.0f}}, 1.0f);
    r.expectGot(kPowerOffRun);
    EXPECT_FALSE(r.listener.hasPendingConnections());
    EXPECT_TRUE(boxes.boxes.empty());
}

// The second index 0 comes while the run still reads its stop list.
TEST(PluginLink, QuickDeliveriesGiveOneString)
{
    Rig r({{174, "aus"}});
    HeldFile stopList(r.sim.hof("Grundorf/00.txt"));
    ASSERT_TRUE(stopList.isValid());
    ASSERT_NO_FATAL_FAILURE(r.start());
    r.plugin.accessVariable(50, 0.0f);
    r.plugin.accessVariable(0, 1.0f);
    r.plugin.accessVariable(0, 1.0f);
    EXPECT_FALSE(r.idle());
    EXPECT_TRUE(stopList.release("Erste\r\nZweite"));
    EXPECT_TRUE(r.settle());
    // The window-close string carries the stop name the run read.
    r.model().FormClose();
    r.expectGot(kPowerOffRun + kAllOffFields + "\"Erste\";ZX");

    // The next delivery after the run starts the next; the key is the same,
    // so the pipe is not opened again.
    r.listener.got.clear();
    r.plugin.accessVariable(0, 1.0f);
    r.expectGot(kPowerOffRun);
}

// The simulator's thread delivers whole frames while runs go on beside it:
// every string on the wire is one frame, whole.
TEST(PluginLink, RunsAlongsideDeliveries)
{
    Rig r;
    ASSERT_NO_FATAL_FAILURE(r.start());
    auto frameOf = [](int parity) {
        std::map<int, float> values;
        for (int i = 1; i <= 54; ++i)
            values[i] = float(parity);
        return values;
    };
    // The string of each frame, composed from what the frame leaves.
    std::string expected[2];
    for (int parity : {0, 1}) {
        const std::map<int, float> values = frameOf(parity);
        for (const auto &[index, value] : values)
            r.plugin.accessVariable(index, value);
        r.plugin.accessVariable(0, float(parity));
        ASSERT_TRUE(r.settle());
        const PluginState &s = r.state();
        std::array<std::string_view, kLightChannels> lights;
        std::array<std::string_view, kGaugeChannels> gauges;
        for (int k = 0; k < kLightChannels; ++k)
            lights[k] = parity ? std::string_view(s.lights[k].value) : std::string_view("0");
        for (int c = 0; c < kGaugeChannels; ++c) {
            const GaugeSlot &g = s.gauges[gaugeSlotIndexOfChannel(c)];
            gauges[c] = parity ? std::string_view(g.current) : std::string_view(g.servoMin);
        }
        const std::string light = parity ? lightField(lights) : quoted(kInitPattern);
        expected[parity] = composeDataString(gaugeField(gauges), light, kQuotedForNowDisabled, kQuotedForNowDisabled,
                                             kQuotedForNowDisabled, "ZX");
    }
    ASSERT_NE(expected[0], expected[1]);
    r.expectGot(expected[0] + expected[1]);
    r.listener.got.clear();

    for (int frame = 0; frame < 400; ++frame) {
        const int parity = frame % 2;
        for (const auto &[index, value] : frameOf(parity))
            r.plugin.accessVariable(index, value);
        r.plugin.accessVariable(0, float(parity));
        r.host.pump(r.plugin);
        if (frame % 16 == 0)
            readAllListeners();
    }
    // The last frame's run starts for sure: none is going.
    EXPECT_TRUE(r.settle());
    r.plugin.accessVariable(0, 1.0f);
    EXPECT_TRUE(r.gotEndsWith(expected[1]));
    EXPECT_TRUE(r.settle());

    const std::string &got = r.listener.got;
    std::size_t from = 0;
    int strings = 0;
    while (from < got.size()) {
        const std::string_view rest = std::string_view(got).substr(from);
        const bool zero = rest.starts_with(expected[0]);
        ASSERT_TRUE(zero || rest.starts_with(expected[1])) << rest.substr(0, 160);
        from += expected[zero ? 0 : 1].size();
        ++strings;
    }
    EXPECT_GE(strings, 1);
}

TEST(PluginLink, TeardownFollowsTheRunningRun)
{
    Rig r({{174, "aus"}});
    HeldFile stopList(r.sim.hof("Grundorf/00.txt"));
    ASSERT_TRUE(stopList.isValid());
    ASSERT_NO_FATAL_FAILURE(r.start());
    r.frame({{50, 1.0f}, {31, 3.0f}}, 0.0f);
    EXPECT_FALSE(r.idle());
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stopList.release("Halt");
    });
    r.plugin.finalize();
    release.join();
    const std::string run = "BX;\"uEdit49vEdit49wEdit49xEdit49yEdit49zEdit49tEdit49\";"
                            "\"A0B0C0D0E0F0G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f3\";"
        + kDisabled + ";" + kDisabled + ";" + kDisabled + ";ZX";
    r.expectGot(run + kTeardown);
    EXPECT_TRUE(waitFor([&] { return r.listener.peerEnded(); }, kWait));
}

namespace {

struct ConnectRule
{
    const char *name;
    std::string first;   // connected (or attempting) to this before
    bool attempting;     // the first attempt has not ended
    bool listening;
    std::string address;
    std::string box;
};

void checkConnectRule(const ConnectRule &row)
{
    RecordingBoxes boxes;
    Rig r({{177, "aus"}});
    r.plugin.start(r.sim.context, r.host);
    if (!row.first.empty()) {
        r.model().textEdited(ctl::kServerAddress, row.first);
        r.model().Button2Click();
        if (!row.attempting)
            ASSERT_TRUE(r.until([&] { return r.listener.accept() && r.plugin.client().isConnected(); }));
    }
    if (!row.listening)
        r.listener.close();
    r.model().Button9Click();
    r.model().textEdited(ctl::kServerAddress, row.address);
    r.model().Button2Click();
    if (!row.box.empty())
        EXPECT_TRUE(r.until([&] { return !boxes.boxes.empty(); }));
    EXPECT_EQ(boxTexts(boxes), row.box);
    EXPECT_EQ(r.state().sendGate, "an");

    if (row.first.empty()) {
        EXPECT_FALSE(r.plugin.client().isActive());
        return;
    }
    // The first connection stays and carries the strings.
    ASSERT_TRUE(r.until([&] { return r.listener.accept() && r.plugin.client().isConnected(); }));
    r.frame({{50, 0.0f}}, 1.0f);
    r.expectGot(kPowerOffRun);
    EXPECT_FALSE(r.listener.hasPendingConnections());
    EXPECT_EQ(boxTexts(boxes), row.box);
}

} // namespace

TEST(PluginLink, ConnectRules)
{
    const std::string active = "error: Wert kann nicht geändert werden, während der Socket aktiv ist.";
    const ConnectRule rows[] = {
        {"refused", "", false, false, "127.0.0.1", "error (non-blocking): Asynchroner Socket-Fehler 10061."},
        {"no address", "", false, true, "", "error: Keine Adresse angegeben."},
        {"host name that does not resolve", "", false, true, "nicht..aufloesbar",
         "error (non-blocking): Asynchroner Socket-Fehler 11001."},
        {"other address while connected", "127.0.0.1", false, true, "localhost", active},
        {"other address while attempting", "127.0.0.1", true, true, "127.0.0.2", active},
        {"same address in other case", "localhost", false, true, "LocalHost", ""},
    };
    for (const ConnectRule &row : rows) {
        SCOPED_TRACE(row.name);
        checkConnectRule(row);
    }
}

TEST(PluginLink, ServerCloseLeavesTheSocketUnconnected)
{
    RecordingBoxes boxes;
    Rig r;
    ASSERT_NO_FATAL_FAILURE(r.start());
    r.listener.closePeer();
    EXPECT_TRUE(r.until([&] { return !r.plugin.client().isConnected(); }));
    r.frame({{50, 0.0f}}, 1.0f);
    EXPECT_TRUE(r.settle());
    r.model().FormClose();   // nothing to send on, and no box
    waitMs(100);
    EXPECT_FALSE(r.listener.hasPendingConnections());   // no reconnect by itself
    EXPECT_TRUE(boxes.boxes.empty());

    // The next connect starts a new connection.
    r.listener.forget();
    r.model().Button2Click();
    ASSERT_TRUE(r.until([&] { return r.listener.accept() && r.plugin.client().isConnected(); }));
    r.plugin.accessVariable(0, 1.0f);
    r.expectGot(kPowerOffRun);
}

// The server stops reading: once the system's buffers are full, a send
// drops its string at once, nothing of it waits to go later, and the
// connection stays.
TEST(PluginLink, FullSocketDropsWithoutWaiting)
{
    Rig r;
    ASSERT_NO_FATAL_FAILURE(r.start());
    r.listener.paused = true;

    ClientLink &client = r.plugin.client();
    const std::string chunk(65536, 'x');
    ClientLink::SendResult result = ClientLink::SendResult::Sent;
    for (std::int64_t sent = 0; result == ClientLink::SendResult::Sent && sent < (std::int64_t(1) << 30); sent += 65536)
        result = client.send(chunk).result;
    ASSERT_EQ(result, ClientLink::SendResult::Dropped);

    // Strings dropped now must never arrive.
    std::vector<std::string> dropped;
    for (int i = 0; i < 1000 && dropped.size() < 3; ++i) {
        const std::string marker = "~dropped-" + std::to_string(i) + "~";
        if (client.send(marker).result == ClientLink::SendResult::Dropped)
            dropped.push_back(marker);
    }
    EXPECT_EQ(dropped.size(), std::size_t(3));
    EXPECT_TRUE(client.isConnected());

    // A run with the socket full does not wait either.
    r.frame({{50, 0.0f}}, 1.0f);
    EXPECT_TRUE(r.settle());
    EXPECT_TRUE(client.isConnected());

    // The server reads again: what comes is the stream without the drops.
    r.listener.got.clear();
    r.listener.paused = false;
    bool finalSent = false;
    EXPECT_TRUE(r.until([&] {
        if (!finalSent)
            finalSent = client.send("~final~").result == ClientLink::SendResult::Sent;
        return r.listener.got.find("~final~") != std::string::npos;
    }));
    for (const std::string &marker : dropped)
        EXPECT_EQ(r.listener.got.find(marker), std::string::npos) << marker;
    EXPECT_TRUE(client.isConnected());
}

namespace {

void checkFailedSend(bool windowClose)
{
    RecordingBoxes boxes;
    Rig r;
    ASSERT_NO_FATAL_FAILURE(r.start());
    r.plugin.accessVariable(50, 1.0f);
    // The server resets the connection; the plugin has not seen it yet
    // when it sends (its socket events are not pumped meanwhile).
    ASSERT_TRUE(r.listener.resetPeer());
    if (windowClose) {
        r.model().FormClose();
        EXPECT_TRUE(r.host.view->hidden);
        EXPECT_EQ(boxTexts(boxes), "error: " + withFullStop(socketApiErrorText(10054, "send")));
    } else {
        r.plugin.accessVariable(0, 1.0f);
        EXPECT_TRUE(waitFor([&] { return r.idle(); }, kWait));
        EXPECT_TRUE(boxes.boxes.empty());
    }
    EXPECT_FALSE(r.plugin.client().isConnected());

    // A connect afterwards drops the dead socket and starts a new one.
    boxes.clear();
    r.listener.forget();
    r.model().Button2Click();
    ASSERT_TRUE(r.until([&] { return r.listener.accept() && r.plugin.client().isConnected(); }));
    r.plugin.accessVariable(0, 1.0f);
    EXPECT_TRUE(r.gotEndsWith(";ZX"));
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace

TEST(PluginLink, FailedSend)
{
    {
        SCOPED_TRACE("update run");
        checkFailedSend(false);
    }
    {
        SCOPED_TRACE("window close");
        checkFailedSend(true);
    }
}

// The run's own lookup in Grundorf: its file is read only when the key
// changes, and a failure keeps the stop name and the loaded key.
TEST(PluginLink, StopNameRefresh)
{
    Rig r({{174, "aus"}});
    r.sim.write("Plugins/Hofdaten/Grundorf/1012.txt", "Bahnhof\r\nMarkt\nSchule\rHafen");
    r.sim.write("Plugins/Hofdaten/Grundorf/1013.txt", "Anderswo");
    ASSERT_NO_FATAL_FAILURE(r.start());
    auto run = [&](const std::map<int, float> &values) {
        r.frame(values, 0.0f);
        r.settle();
        return r.state().stopName;
    };
    EXPECT_EQ(run({{32, 101}, {33, 2}, {34, 1}}), "Markt");

    r.sim.write("Plugins/Hofdaten/Grundorf/1012.txt", "Neu\r\nNeu\r\nNeu\r\nNeu");
    EXPECT_EQ(run({{34, 3}}), "Hafen");
    EXPECT_EQ(run({{34, 9}}), "");
    EXPECT_EQ(run({{34, -1}}), "");

    r.state().stopName = "kept";
    EXPECT_EQ(run({{34, 100}}), "kept");           // "1E2"
    EXPECT_EQ(run({{34, 0}, {33, 4}}), "kept");    // no 1014.txt
    EXPECT_EQ(run({{33, 2}}), "Bahnhof");          // 1012 still loaded, not read again

    // Hof file switch on: the simulator's stop name stands.
    r.state().hofFileSwitch = true;
    r.state().stopName = "vom Simulator";
    EXPECT_EQ(run({{33, 3}}), "vom Simulator");
    r.state().hofFileSwitch = false;
    EXPECT_EQ(run({}), "Anderswo");
}

// The whole start with its automatic connect and finalize, then a start
// over a running plugin: each ends with the teardown string and a close.
TEST(PluginLink, StartAndFinalizeAgain)
{
    RecordingBoxes boxes;
    Rig r;
    const std::string live = "BX;\"uEdit49vEdit49wEdit49xEdit49yEdit49zEdit49tEdit49\";\"A1B1C1";
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "start, finalize" : "start over a running plugin");
        r.listener.forget();
        ASSERT_NO_FATAL_FAILURE(r.start());
        r.frame({{50, 1.0f}, {1, 1.0f}, {2, 1.0f}}, 1.0f);
        EXPECT_TRUE(r.gotEndsWith(";ZX"));
        EXPECT_TRUE(r.listener.got.starts_with(live)) << r.listener.got;
        r.listener.got.clear();
        if (start == 0) {
            r.plugin.finalize();
            EXPECT_FALSE(r.plugin.started());
        } else {
            r.plugin.start(r.sim.context, r.host);
        }
        r.expectGot(kTeardown);
        EXPECT_TRUE(waitFor([&] { return r.listener.peerEnded(); }, kWait));
    }
    // The start over the running plugin connected anew.
    r.listener.forget();
    ASSERT_TRUE(r.until([&] { return r.listener.accept() && r.plugin.client().isConnected(); }));
    r.frame({{50, 0.0f}}, 1.0f);
    r.expectGot(kPowerOffRun);
    EXPECT_TRUE(boxes.boxes.empty());
}
