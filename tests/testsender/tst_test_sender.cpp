/*
 * Checks the test sender window's logic without a network, through the Sender fixture, which
 * records its socket, view and timers. press, click and type act on buttons, lamp boxes and edit
 * fields by number. Timer2Timer (sender) and Timer1Timer (sweep) are called by hand to make one
 * tick happen. Each test compares what the recorded socket got with a data string built from
 * kInitial with one part changed.
 */
#include "common/data_string.h"
#include "sender_fixture.h"

using namespace veska;
using namespace veska::testsender;
using namespace veska::testsender::test;

namespace {

// The lamp pattern in quotes, which is the form it takes as the third field.
const std::string kLamps0 = quoted(kInitPattern);
// The ending ";" leaves a seventh field that is empty, as InitialStringFieldByField shows.
const std::string kInitial = "BX;\"u0v0w0x0y0z0t0\";" + kLamps0 + ";0;0;\"0\";";

// Index 0 of the quoted text is the quote, so channel n is at 2 + 2n: channel 0 is at 2 and
// channel 31 is at 64.
std::string lampsWith(int channel)
{
    std::string lamps = kLamps0;
    lamps[2 + 2 * channel] = '1';
    return lamps;
}

TEST(TestSenderWindow, InitialTextsAndCaptions)
{
    // Captions run from (22) upward, one per channel, so channel 31 is (53). After Z they continue
    // with lower-case letters.
    EXPECT_EQ(lampCaption(0), "(22)    A");
    EXPECT_EQ(lampCaption(25), "(47)    Z");
    EXPECT_EQ(lampCaption(26), "(48)    a");
    EXPECT_EQ(lampCaption(31), "(53)    f");
    EXPECT_EQ(initialText(ctl::kAddress), "127.0.0.1");
    EXPECT_EQ(initialText(ctl::kInterval), "100");
    // Expected bounds per gauge channel, indexed by r in the order of minimumField and
    // maximumField.
    const char *minima[] = {"0", "2", "5", "4", "1", "40", "6"};
    const char *maxima[] = {"10", "8", "20", "10", "10", "50", "17"};
    for (int r = 0; r < kGaugeChannels; ++r) {
        EXPECT_EQ(initialText(ctl::minimumField(r)), minima[r]);
        EXPECT_EQ(initialText(ctl::maximumField(r)), maxima[r]);
        EXPECT_EQ(initialText(ctl::currentField(r)), "0");
    }
}

TEST(TestSenderWindow, InitialStringFieldByField)
{
    Sender s;
    EXPECT_EQ(s.window->testDataString(false), kInitial);
    const std::vector<std::string> fields = splitFields(kInitial);
    ASSERT_EQ(fields.size(), 7u);
    EXPECT_EQ(fields[0], "BX");
    EXPECT_EQ(fields[1], "u0v0w0x0y0z0t0");
    EXPECT_EQ(fields[2], kInitPattern);
    EXPECT_EQ(fields[3], "0");
    EXPECT_EQ(fields[4], "0");
    EXPECT_EQ(fields[5], "0");
    EXPECT_EQ(fields[6], "");
    // The true argument appends "ZX" to the same string.
    EXPECT_EQ(s.window->testDataString(true), kInitial + "ZX");
}

TEST(TestSenderWindow, NothingGoesOutBeforeConnect)
{
    // Before Connect, neither the buttons, nor a lamp click, nor the timer handlers open a host,
    // send, show an error or start the sender timer.
    Sender s;
    s.click(1);
    s.press(4);
    s.press(3);
    s.window->Timer2Timer();
    s.press(5);
    s.window->Timer1Timer();
    EXPECT_TRUE(s.socket.hosts.empty());
    EXPECT_TRUE(s.socket.sent.empty());
    EXPECT_TRUE(s.view.errors.empty());
    EXPECT_EQ(s.view.timers.count(Timer::Sender), 0u);
}

struct Change
{
    const char *name;
    // Lamp boxes are numbered from 1, so box n is channel n - 1.
    int box;             // a lamp box clicked, or 0
    int edit;            // else the field typed into
    std::string text;
    std::string expected;
};

TEST(TestSenderWindow, ChangeShowsInNextString)
{
    // Box 1 also turns the last three fields to 1, while box 32 changes only its own pair. Edit 34
    // is u, 36 is w, 37 is x and 33 is t. Typed text goes in unescaped, including ';', '"' and the
    // byte 0xfc. An empty value leaves the letter with no digits.
    const Change cases[] = {
        {"(22) A", 1, 0, "", "BX;\"u0v0w0x0y0z0t0\";" + lampsWith(0) + ";1;1;\"1\";"},
        {"(53) f only its pair", 32, 0, "", "BX;\"u0v0w0x0y0z0t0\";" + lampsWith(31) + ";0;0;\"0\";"},
        {"x37 is the fourth pair", 0, 37, "37", "BX;\"u0v0w0x37y0z0t0\";" + kLamps0 + ";0;0;\"0\";"},
        {"t goes last", 0, 33, "5", "BX;\"u0v0w0x0y0z0t5\";" + kLamps0 + ";0;0;\"0\";"},
        {"verbatim, Windows-1252", 0, 34, "a ;\"\xfc", "BX;\"ua ;\"\xfcv0w0x0y0z0t0\";" + kLamps0 + ";0;0;\"0\";"},
        {"empty value", 0, 36, "", "BX;\"u0v0wx0y0z0t0\";" + kLamps0 + ";0;0;\"0\";"},
    };
    for (const Change &c : cases) {
        SCOPED_TRACE(c.name);
        Sender s;
        // Connecting first makes the single Timer2Timer call send exactly one string.
        s.press(1);
        if (c.box)
            s.click(c.box);
        else
            s.type(c.edit, c.text);
        s.window->Timer2Timer();
        ASSERT_EQ(s.socket.sent.size(), 1u);
        EXPECT_EQ(s.socket.sent[0], c.expected);
    }
}

TEST(TestSenderWindow, LampBoxFollowsEveryChange)
{
    Sender s;
    // Each click flips the channel's value between "1" and "0".
    s.click(5);
    EXPECT_EQ(s.window->lampValues()[4], "1");
    s.click(5);
    EXPECT_EQ(s.window->lampValues()[4], "0");
}

TEST(TestSenderWindow, AllNoneFollowsItsFlag)
{
    Sender s;
    // True only when every box's tick and every lamp value match on.
    const auto allLamps = [&s](bool on) {
        for (int n = 1; n <= kLightChannels; ++n)
            if (s.view.isChecked(ctl::checkBox(n)) != on || s.window->lampValues()[n - 1] != (on ? "1" : "0"))
                return false;
        return true;
    };
    // Press 4 toggles according to allNoneFlag, not according to the boxes' current state.
    s.press(4);
    EXPECT_TRUE(allLamps(true));
    EXPECT_EQ(s.window->allNoneFlag(), "1");
    s.press(4);
    EXPECT_TRUE(allLamps(false));
    EXPECT_EQ(s.window->allNoneFlag(), "0");

    // Ticked by hand: the flag still says "0", so the next press ticks (again).
    for (int n = 1; n <= kLightChannels; ++n)
        s.click(n);
    s.press(4);
    EXPECT_TRUE(allLamps(true));
    EXPECT_EQ(s.window->allNoneFlag(), "1");
    s.press(4);
    EXPECT_TRUE(allLamps(false));
}

TEST(TestSenderWindow, ConnectStartsTheSenderOnce)
{
    Sender s;
    // Field 40 is the address. Connect opens it once and starts the sender timer at 100, and each
    // tick then sends one kInitial.
    s.type(40, "server.local");
    s.press(1);
    EXPECT_EQ(s.socket.hosts, std::vector<std::string>{"server.local"});
    EXPECT_EQ(s.view.timers.at(Timer::Sender), 100u);
    EXPECT_TRUE(s.window->senderTimer().on);
    s.window->Timer2Timer();
    s.window->Timer2Timer();
    EXPECT_EQ(s.socket.sent, std::vector<std::string>(2, kInitial));
}

TEST(TestSenderWindow, RefusedConnectLeavesTheSenderOff)
{
    Sender s;
    s.socket.openError = "Keine Adresse angegeben";
    s.type(40, "");
    s.press(1);
    // The refusal is shown with a period appended, and the sender timer is never started.
    EXPECT_EQ(s.view.errors, std::vector<std::string>{"Keine Adresse angegeben."});
    EXPECT_FALSE(s.window->senderTimer().on);
    EXPECT_EQ(s.view.timers.count(Timer::Sender), 0u);
}

TEST(TestSenderWindow, SendDatastringSendsTwoWithoutEndTag)
{
    Sender s;
    // Press 3 sends the current string twice, without "ZX".
    s.press(1);
    s.click(3);
    s.press(3);
    const std::string expected = "BX;\"u0v0w0x0y0z0t0\";" + lampsWith(2) + ";0;0;\"0\";";
    EXPECT_EQ(s.socket.sent, std::vector<std::string>(2, expected));
}

TEST(TestSenderWindow, DisconnectStopsOnlyTheSweep)
{
    Sender s;
    s.press(1);
    s.press(5);
    EXPECT_EQ(s.view.timers.at(Timer::Sweep), 100u);
    // After three sweep ticks, every gauge value reads 3.
    s.ticks(0, 3);
    // Disconnect sets the sweep timer to 0, but the sender timer stays at 100 and the socket stays
    // connected.
    s.press(2);
    EXPECT_EQ(s.view.timers.at(Timer::Sweep), 0u);
    EXPECT_FALSE(s.window->sweepTimer().on);
    EXPECT_EQ(s.view.timers.at(Timer::Sender), 100u);
    EXPECT_TRUE(s.socket.connected);
    EXPECT_EQ(s.edit(33), "3");
    s.socket.sent.clear();
    s.window->Timer2Timer();
    EXPECT_EQ(s.socket.sent, std::vector<std::string>{"BX;\"u3v3w3x3y3z3t3\";" + kLamps0 + ";0;0;\"0\";"});
}

TEST(TestSenderWindow, SendErrorShowsOneBoxAndStopsThatHandler)
{
    Sender s;
    s.press(1);
    // The failing send shows one box naming API 'send', and nothing is recorded as sent. Later
    // ticks and presses stay silent because the link has been closed.
    s.socket.failWith = 10054;
    s.press(3);
    const std::vector<std::string> expected{
        "Windows-Socket-Fehler: Eine vorhandene Verbindung wurde vom Remotehost geschlossen (10054), auf API 'send'"};
    EXPECT_EQ(s.view.errors, expected);
    EXPECT_TRUE(s.socket.sent.empty());
    // The connection is closed: later sends stay silent.
    s.window->Timer2Timer();
    s.press(3);
    EXPECT_EQ(s.view.errors, expected);
}

} // namespace
