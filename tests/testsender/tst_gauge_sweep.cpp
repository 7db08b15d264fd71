/*
 * Drives the test sender's gauge sweep and settings file through a recording view and socket. The
 * checks cover what the current value fields show per tick, what is sent, the sweep timer's
 * recorded interval, the errors shown, and the saved text. Fields 44 to 50 hold the minima of rows
 * t to z, 51 to 57 their maxima, 58 the sweep interval, and 33 onward the current values. Button 5
 * toggles the sweep and button 6 saves the settings. Ticks happen only through Timer1Timer calls
 * made by the test.
 */
#include "common/data_string.h"
#include "common/line_file.h"
#include "sender_fixture.h"

using namespace veska;
using namespace veska::testsender;
using namespace veska::testsender::test;

namespace {

using Texts = std::vector<std::string>;

// Sets the limits of the rows t to z (fields 44 to 50 and 51 to 57).
void setLimits(Sender &s, const Texts &minima, const Texts &maxima)
{
    // Both lists must hold at least kGaugeChannels texts.
    for (int r = 0; r < kGaugeChannels; ++r) {
        s.type(44 + r, minima[r]);
        s.type(51 + r, maxima[r]);
    }
}

Texts numbers(std::initializer_list<int> values)
{
    Texts out;
    for (int v : values)
        out.push_back(std::to_string(v));
    return out;
}

// One sweep case: the row index (0 is t), its typed limits, and the text expected after each tick.
struct Motion
{
    const char *name;
    int row;
    std::string minimum, maximum;
    Texts shown;
};

TEST(GaugeSweep, Motion)
{
    // Traced from each minimum: t climbs 1 to 10, then falls to 0 and climbs again. Equal limits
    // of 5 show 6 on every tick, and a minimum of 8 above a maximum of 3 stays at 8. From 9998,
    // the values 10000 and 10001 both read "1E4".
    const Motion cases[] = {
        {"t 0..10 triangle", 0, "0", "10", numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2})},
        {"min = max", 3, "5", "5", numbers({6, 6, 6, 6})},
        {"min > max", 4, "8", "3", numbers({8, 8, 8})},
        {"negative", 6, "-3", "-1", numbers({-2, -1, -2, -3, -2})},
        {"10000 in exponent form", 2, "9998", "10001", {"9999", "1E4", "1E4", "1E4", "9999"}},
    };
    for (const Motion &c : cases) {
        SCOPED_TRACE(c.name);
        Sender s(kDefaults);
        // Only the recorded interval is checked; the ticks below come by hand.
        s.type(58, "100000");
        s.type(44 + c.row, c.minimum);
        s.type(51 + c.row, c.maximum);
        s.press(5);
        EXPECT_TRUE(s.view.errors.empty());
        EXPECT_EQ(s.view.timers.at(Timer::Sweep), 100000u);
        EXPECT_EQ(s.ticks(c.row, int(c.shown.size())), c.shown);
    }
}

TEST(GaugeSweep, TickSendsWithEndTag)
{
    // Start the sweep, press button 1, then tick box 2 before the first hand tick.
    Sender s(kDefaults);
    s.press(5);
    s.press(1);
    s.click(2);
    s.window->Timer1Timer();
    // Every row one above its minimum, t last.
    const std::string expected = "BX;\"u3v6w5x2y41z7t1\";" + quoted(kInitPattern).replace(4, 1, "1") + ";0;0;\"0\";";
    // The tick sends exactly once, with "ZX" appended.
    EXPECT_EQ(s.socket.sent, std::vector<std::string>{expected + "ZX"});
    // The 100 ms sender repeats the swept values without the end tag.
    s.window->Timer2Timer();
    EXPECT_EQ(s.socket.sent.back(), expected);
}

TEST(GaugeSweep, IntervalWithoutTicks)
{
    // A zero or negative interval is accepted without a message: the sweep counts as on, but the
    // platform timer is set to 0.
    for (const char *interval : {"0", "-5"}) {
        SCOPED_TRACE(interval);
        Sender s(kDefaults);
        s.type(58, interval);
        s.press(5);
        EXPECT_TRUE(s.view.errors.empty());
        EXPECT_TRUE(s.window->sweepTimer().on);
        EXPECT_EQ(s.view.timers.at(Timer::Sweep), 0u);
        s.press(5);
        EXPECT_FALSE(s.window->sweepTimer().on);
        EXPECT_EQ(s.view.timers.at(Timer::Sweep), 0u);
    }
}

TEST(GaugeSweep, FirstStartKeepsTheOldIntervalUntilItIsSet)
{
    Sender s(kDefaults);
    s.type(58, "250");
    s.press(5);
    EXPECT_EQ(s.window->sweepTimer().interval, 250);
    EXPECT_EQ(s.view.timers.at(Timer::Sweep), 250u);
    // The sweep is stopped, so the next press tries to start it with the new interval.
    s.press(5);
    // A failing interval leaves the timer on with the interval it had.
    s.type(58, "abc");
    s.press(5);
    EXPECT_EQ(s.view.errors, std::vector<std::string>{"'abc' ist kein gültiger Integerwert."});
    EXPECT_TRUE(s.window->sweepTimer().on);
    EXPECT_EQ(s.view.timers.at(Timer::Sweep), 250u);
}

TEST(GaugeSweep, LetterInMaximumOfW)
{
    Sender s(kDefaults);
    s.type(58, "100000");
    s.press(5);
    s.window->Timer1Timer();
    s.press(5);
    // The copy after one tick and a stop is what the failed start must leave untouched.
    const GaugeSweep before = s.window->sweep();

    const Texts minima = numbers({1, 3, 6, 5, 2, 41, 7});
    // The maximum of w has a letter O. Every minimum and the maxima of t, u and v are taken first;
    // from w on, the old maxima stay.
    setLimits(s, minima, {"11", "9", "21", "1O", "12", "52", "19"});
    s.type(58, "50000");
    s.press(5);
    EXPECT_EQ(s.view.errors, std::vector<std::string>{"'1O' ist kein gültiger Integerwert."});

    const GaugeSweep &now = s.window->sweep();
    for (int r = 0; r < kGaugeChannels; ++r)
        EXPECT_EQ(now.minimum()[r], std::stof(minima[r]));
    EXPECT_EQ(now.maximum()[0], 11.0f);
    EXPECT_EQ(now.maximum()[1], 9.0f);
    EXPECT_EQ(now.maximum()[2], 21.0f);
    for (int r = 3; r < kGaugeChannels; ++r)
        EXPECT_EQ(now.maximum()[r], before.maximum()[r]);
    EXPECT_EQ(now.current(), before.current());
    // The new interval still reaches the timer despite the error.
    EXPECT_EQ(s.view.timers.at(Timer::Sweep), 50000u);

    // The failed start left the sweep on, so this press stops it without a second message.
    s.press(5);
    EXPECT_FALSE(s.window->sweepTimer().on);
    EXPECT_EQ(s.view.errors.size(), 1u);
}

TEST(GaugeSweep, RestartAfterDisconnectWhileFalling)
{
    Sender s(kDefaults);
    // t's maximum of 2 is reached on the second tick, so the third tick falls.
    setLimits(s, numbers({0, 2, 5, 4, 1, 40, 6}), numbers({2, 8, 20, 10, 10, 50, 17}));
    s.type(58, "100000");
    s.press(5);
    EXPECT_EQ(s.ticks(0, 3), numbers({1, 2, 1}));   // t is falling now
    // Button 2 also stops the sweep.
    s.press(2);
    EXPECT_FALSE(s.window->sweepTimer().on);
    s.press(5);
    // t: falling is blocked below the minimum and neither limit is met.
    EXPECT_EQ(s.ticks(0, 3), numbers({-1, -1, -1}));
    EXPECT_EQ(s.edit(34), "5");   // u rose 3, 4, 5

    // A stop resets every direction: a start rises from the minimum again.
    s.press(5);
    s.press(5);
    // u restarts from its minimum of 2, so it shows 4 after two ticks.
    EXPECT_EQ(s.ticks(0, 2), numbers({1, 2}));
    EXPECT_EQ(s.edit(34), "4");
}

// CRLF repeated count times; "short" uses 11 of them to pad its expected save to 14 lines.
std::string emptyLines(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += "\r\n";
    return out;
}

struct SettingsCase
{
    const char *name;
    std::optional<std::string> file;   // none: no file
    bool loadFails;
    Texts limits;                      // minima t..z, then maxima t..z
    std::string startError;
    std::string saved;                 // after the minimum of t became "3"
};

TEST(SenderSettings, LoadStartSaveAndLoadAgain)
{
    // The kDefaults values as texts; defaultsSaved is kDefaults with t's minimum changed from 0 to
    // 3.
    const Texts defaults = numbers({0, 2, 5, 4, 1, 40, 6, 10, 8, 20, 10, 10, 50, 17});
    const std::string defaultsSaved = "3" + kDefaults.substr(1);
    // The file "1\r\n2\n3" yields three texts, so a lone LF also splits lines; the other 11 stay
    // empty.
    Texts shortLimits = numbers({1, 2, 3});
    shortLimits.resize(14);
    // Lines past the fourteenth, including a non-ASCII byte, must survive a save unchanged.
    const std::string tail = "\r\nnot read\r\nK\xfchler\r\n";
    Texts verbatim = defaults;
    // Texts that are not numbers load as typed.
    verbatim[0] = "a b";
    verbatim[1] = "\xfc";
    const SettingsCase cases[] = {
        {"none", std::nullopt, true, defaults, "", defaultsSaved},
        {"short", std::string("1\r\n2\n3"), false, shortLimits, "'' ist kein gültiger Integerwert.",
         "3\r\n2\r\n3" + emptyLines(11)},
        {"long, later lines kept", kDefaults + tail, false, defaults, "", defaultsSaved + tail},
        {"texts verbatim", "a b\r\n\xfc\r\n" + kDefaults.substr(6), false, verbatim,
         "'a b' ist kein gültiger Integerwert.", "3\r\n\xfc\r\n" + kDefaults.substr(6)},
    };
    for (const SettingsCase &c : cases) {
        SCOPED_TRACE(c.name);
        Sender s(c.file);
        if (c.loadFails)
            EXPECT_EQ(s.view.errors, std::vector<std::string>{"Datei " + displayPath(s.settingsPath())
                                                              + " kann nicht geöffnet werden. Das System kann die "
                                                                "angegebene Datei nicht finden."});
        else
            EXPECT_TRUE(s.view.errors.empty());
        for (int r = 0; r < kGaugeChannels; ++r) {
            EXPECT_EQ(s.edit(44 + r), c.limits[r]);
            EXPECT_EQ(s.edit(51 + r), c.limits[7 + r]);
            // The minimum's text, unless the load failed.
            EXPECT_EQ(s.edit(33 + r), c.loadFails ? "0" : c.limits[r]);
        }

        s.view.errors.clear();
        // Start then stop. The message names the first text that is not an integer: the empty
        // field for "short", or "a b".
        s.press(5);
        EXPECT_EQ(s.view.errors, c.startError.empty() ? Texts{} : Texts{c.startError});
        s.press(5);

        s.type(44, "3");
        s.press(6);
        EXPECT_EQ(s.savedSettings(), c.saved);

        // The next start loads the saved file without a message.
        RecordingView view;
        RecordingSocket socket;
        // A second window on the same folder loads the saved file and shows t's current value as
        // the new minimum, 3.
        TestSender again(view, socket, s.dir.path());
        again.FormCreate();
        EXPECT_TRUE(view.errors.empty());
        EXPECT_EQ(view.text(ctl::currentField(0)), "3");
    }
}

TEST(SenderSettings, SaveFailureKeepsNewText)
{
    TempFolder dir;
    const std::filesystem::path folder = dir.path() / "gone";
    // "gone" never exists, because no settings text means no file is written.
    Sender s(std::nullopt, folder);
    s.view.errors.clear();
    s.type(57, "99");
    s.press(6);
    ASSERT_EQ(s.view.errors.size(), 1u);
    // rfind at position 0 checks that the message begins with this text.
    EXPECT_EQ(s.view.errors[0].rfind("Datei \"" + displayPath(folder / "settings.cfg") + "\" kann nicht erstellt werden. ",
                                     0),
              0u)
        << s.view.errors[0];
    // The in-memory settings still hold all 14 lines with the new maximum of z.
    EXPECT_EQ(s.window->settingsText().count(), 14u);
    EXPECT_EQ(s.window->settingsText().line(13), "99");
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(SenderSettings, LongLinesKeptWhole)
{
    const std::string longMinimum(40000, '7');
    Sender s(longMinimum + kDefaults.substr(1));
    EXPECT_EQ(s.edit(44), longMinimum);
    EXPECT_EQ(s.edit(33), longMinimum);   // the current value starts as its minimum
    // The data string carries the whole 40000-character value after "t".
    EXPECT_NE(s.window->testDataString(false).find("t" + longMinimum + "\""), std::string::npos);

    const std::string longMaximum(40000, 'x');
    s.type(57, longMaximum);
    s.press(6);
    const LineFile saved = LineFile::fromBytes(s.savedSettings());
    EXPECT_EQ(saved.count(), 14u);
    EXPECT_EQ(saved.line(0), longMinimum);
    EXPECT_EQ(saved.line(13), longMaximum);
}

} // namespace
