// The server's core on real pseudo-terminal boards and a real listener.
#include "common/boxes.h"
#include "common/error.h"
#include "common/line_file.h"
#include "tests/server/test_platform.h"
#include "tests/support/pty.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace veska;
using namespace veska::server;
using namespace veska::server::test;
using veska::test::Pty;

namespace {

// The lights go in the third field; row 1 gets them alone and row 6 gets them ahead of the gauges.
const std::string kLights = "A1B0C0D0E0F1G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f2";
// The gauges go in the second field; row 2 gets them alone, and they show as monitor 1.
const std::string kGauges = "u12v80w7x55y0z80t0";
const std::string kInit(kInitPattern);
// Rows 2 and 6 get eight more switch-on bytes than row 1: 72 in all against 64.
const std::string kInit72 = kInit + "f0f0f0f0";

// Builds the start tag, gauges, lights, ibis, a fixed fourth text, the display text and the end
// tag, so field f shows as monitor f; ibis and display bring their own quotes, or none, so tests
// can vary the quoting.
std::string dataString(const std::string &lights = kLights, const std::string &gauges = kGauges,
                       const std::string &ibis = "\"for now disabled\"", const std::string &display = "\"for now disabled\"")
{
    return "BX;\"" + gauges + "\";\"" + lights + "\";" + ibis + ";\"for now disabled\";" + display + ";ZX";
}

// Lines 0 to 2, 9 and 15 on belong to nobody and must come back unchanged.
const std::string kFixture = "# VESKA Server\r\n  free text ; \"quoted\"\r\nK\xfc" "che\r\n"
                             "COM2\r\nCOM1\r\nCOM3\r\nCOM4\r\nCOM8\r\nCOM6\r\n"
                             "line 9 \t stays\r\n100\r\n200\r\n500\r\n1000\r\n1500\r\nextra 15\r\n\r\nlast";

// A client on 127.0.0.1.
class Client
{
public:
    explicit Client(std::uint16_t port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A refused connection is kept in connected_ rather than failing here, so each test
        // asserts on it itself.
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    }
    ~Client() { ::close(fd_); }
    bool connected() const { return connected_; }
    // The ASSERT inside this helper leaves only this function, not the calling test.
    void send(const std::string &s) { ASSERT_EQ(::send(fd_, s.data(), s.size(), 0), ssize_t(s.size())); }
    // True once the server has closed the connection; false while it is open
    // and nothing came.
    bool closedByServer(int timeoutMs)
    {
        timeval tv{0, timeoutMs * 1000};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char c;
        // recv returns 0 only on an orderly close; a timeout gives -1 and a received byte gives 1,
        // both false. The timeout stays set on the socket for later calls.
        return ::recv(fd_, &c, 1, 0) == 0;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// Members are built in declaration order, so the platform and the temporary folder exist before
// core takes them; the destructor shuts the core down before they are destroyed.
class ServerCoreTest : public ::testing::Test
{
protected:
    // The listener is given the core so that client data pumped from it reaches the core.
    ServerCoreTest() { platform.listener_.setCore(&core); }
    ~ServerCoreTest() override { core.shutdown(); }

    // Rows 1, 2 and 6 on their boards, switch-on texts taken.
    void switchOnRows126(Pty &row1, Pty &row2, Pty &row6)
    {
        core.setPortName(1, row1.slavePath());
        core.setPortName(2, row2.slavePath());
        core.setPortName(6, row6.slavePath());
        for (int row : {1, 2, 6})
            core.switchRow(row, true);
        // Reading the switch-on texts here empties the boards, so later reads see only data-string
        // bytes.
        ASSERT_EQ(row1.readAtLeast(64), kInit);
        ASSERT_EQ(row2.readAtLeast(72), kInit72);
        ASSERT_EQ(row6.readAtLeast(72), kInit72);
    }
    // Pumps the listener until the condition holds or the time is up.
    template<typename Condition>
    bool pumpUntil(Condition done, int timeoutMs = 5000)
    {
        // The condition is checked before each pump, so one that already holds returns true
        // without pumping; the deadline is checked only while it fails.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            platform.listener_.pump(10);
        }
        return true;
    }
    // Returns the message of a thrown Error, or "<no error>" when step returns; other exceptions
    // pass through.
    std::string errorOf(const std::function<void()> &step)
    {
        try {
            step();
        } catch (const Error &e) {
            return e.message();
        }
        return "<no error>";
    }

    RecordingBoxes boxes;
    TempFolder dir;
    TestPlatform platform;
    // The third argument is the listening port; with 0 the tests read the real one from
    // boundPort().
    ServerCore core{platform, dir.path(), 0};
};

} // namespace

// Each row gets a board of its own: the switch-on text must come once with nothing after it, row 4
// takes no text, and switching off closes the port without writing.
TEST_F(ServerCoreTest, SwitchOnTextsAndNothingAtSwitchOff)
{
    const struct
    {
        int row;
        std::string text;
    } rows[] = {{1, kInit}, {2, kInit72}, {6, kInit72}, {4, ""}};
    for (const auto &r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row));
        Pty board;
        ASSERT_TRUE(board.isValid());
        core.setPortName(r.row, board.slavePath());
        core.switchRow(r.row, true);
        EXPECT_EQ(core.rowStatus(r.row), "connect");
        EXPECT_TRUE(core.isPortOpen(r.row));
        // Nothing more than the text, and nothing at switch-off.
        EXPECT_EQ(board.readAtLeast(r.text.size() + 1, 300), r.text);
        core.switchRow(r.row, false);
        EXPECT_EQ(core.rowStatus(r.row), "disabled");
        EXPECT_FALSE(core.isPortOpen(r.row));
        EXPECT_EQ(board.readAvailable(), "");
    }
    EXPECT_TRUE(boxes.errors().empty());
}

TEST_F(ServerCoreTest, DataStringOverTcpReachesRows126)
{
    Pty row1, row2, row6;
    switchOnRows126(row1, row2, row6);
    core.Button1Click();
    EXPECT_EQ(core.statusText(), "Compound was prepared. Data can be received.");
    Client client(platform.listener_.boundPort());
    ASSERT_TRUE(client.connected());
    // The display text holds a semicolon inside its quotes; monitor 5 shows it whole, so a quoted
    // semicolon does not split a field.
    client.send(dataString(kLights, kGauges, "\"L12 Hbf\"", "\"Am Markt; Gleis 2\""));
    // Pumping goes on until the core has taken the string, before any board is read.
    ASSERT_TRUE(pumpUntil([&] { return core.monitor(2) == kLights; }));

    // Row 1 gets the lights, row 2 the gauges and row 6 both, lights first.
    EXPECT_EQ(row1.readAtLeast(kLights.size()), kLights);
    EXPECT_EQ(row2.readAtLeast(kGauges.size()), kGauges);
    EXPECT_EQ(row6.readAtLeast(kLights.size() + kGauges.size()), kLights + kGauges);
    EXPECT_EQ(core.monitor(1), kGauges);
    // The ibis field loses its quotes on the monitor.
    EXPECT_EQ(core.monitor(3), "L12 Hbf");
    EXPECT_EQ(core.monitor(4), "for now disabled");
    EXPECT_EQ(core.monitor(5), "Am Markt; Gleis 2");
    // Nothing more comes at any board, and nothing goes back to the client.
    EXPECT_EQ(row1.readAtLeast(1, 200), "");
    EXPECT_EQ(row6.readAvailable(), "");
    // False here means the connection is still open and nothing came back within 100.
    EXPECT_FALSE(client.closedByServer(100));
}

TEST_F(ServerCoreTest, ShortDataStringsAndTagsAreNotLookedAt)
{
    Pty row1;
    core.setPortName(1, row1.slavePath());
    core.switchRow(1, true);
    row1.readAtLeast(64);
    const int before = platform.monitorChanges;
    // The view holds 23 bytes, the NUL and ;ZX included, but the raw string stops at the NUL; the
    // six fields before it are too few, so no monitor changes and nothing is written.
    core.ServerClientRead(std::string_view("BX;\"g\";\"l\";i;p;\"d\"\0;ZX", 23));
    EXPECT_EQ(core.lastRawDataString(), "BX;\"g\";\"l\";i;p;\"d\"");
    EXPECT_EQ(platform.monitorChanges, before);
    EXPECT_EQ(core.monitor(2), "nicht aktiv");
    // An empty view and a view that starts with NUL both leave an empty raw string, even though
    // the second holds seven fields after its NUL.
    for (std::string_view nothing : {std::string_view(), std::string_view("\0BX;a;b;c;d;e;f", 15)}) {
        core.ServerClientRead(nothing);
        EXPECT_EQ(core.lastRawDataString(), "");
        EXPECT_EQ(core.monitor(2), "nicht aktiv");
    }
    // Empty start and end tags are as good as any; the test sender's ";" end.
    core.ServerClientRead(";\"g\";\"lamps\";i;p;\"d\";");
    EXPECT_EQ(core.monitor(2), "lamps");
    EXPECT_EQ(row1.readAtLeast(5), "lamps");
    // Two strings glued: the first one's values count.
    core.ServerClientRead(dataString("A1", "u1") + dataString("A2", "u2"));
    EXPECT_EQ(core.monitor(2), "A1");
    EXPECT_EQ(row1.readAtLeast(2), "A1");
    EXPECT_TRUE(boxes.errors().empty());
}

TEST_F(ServerCoreTest, SwitchOffClosesOnlyItsOwnPort)
{
    Pty row1, row2, row6;
    switchOnRows126(row1, row2, row6);
    core.switchRow(1, false);
    EXPECT_FALSE(core.isPortOpen(1));
    EXPECT_TRUE(core.isPortOpen(2));
    EXPECT_TRUE(core.isPortOpen(6));
    // Rows 2 and 6 still get their parts of the data string, and row 1's board stays empty.
    core.ServerClientRead(dataString());
    EXPECT_EQ(row2.readAtLeast(kGauges.size()), kGauges);
    EXPECT_EQ(row6.readAtLeast(kLights.size() + kGauges.size()), kLights + kGauges);
    EXPECT_EQ(row1.readAvailable(), "");
}

// While row 1 is switched on with no open port, data strings still update the monitors but reach
// neither row 2 nor row 6; switching row 1 off lets them through again.
TEST_F(ServerCoreTest, FailedOpenOnRow1BlocksRows2And6)
{
    Pty row2, row6;
    core.setPortName(2, row2.slavePath());
    core.setPortName(6, row6.slavePath());
    core.switchRow(2, true);
    core.switchRow(6, true);
    row2.readAtLeast(72);
    row6.readAtLeast(72);
    core.setPortName(1, (dir.path() / "no-such-port").string());
    EXPECT_EQ(errorOf([&] { core.switchRow(1, true); }), "Unable to open com port (Error: 2)");
    // The failed open leaves the row switched on, with the status connect.
    EXPECT_TRUE(core.isSwitchedOn(1));
    EXPECT_EQ(core.rowStatus(1), "connect");

    core.ServerClientRead(dataString());
    core.ServerClientRead(dataString("A1", "u1"));
    EXPECT_EQ(core.monitor(2), "A1");
    EXPECT_EQ(row2.readAtLeast(1, 300), "");
    EXPECT_EQ(row6.readAvailable(), "");

    core.switchRow(1, false);
    core.ServerClientRead(dataString("A2", "u2"));
    EXPECT_EQ(row2.readAtLeast(2), "u2");
    EXPECT_EQ(row6.readAtLeast(4), "A2u2");
}

// An empty name and a missing device give the same error; the status still reads connect and the
// port stays closed.
TEST_F(ServerCoreTest, OpenErrors)
{
    const struct
    {
        std::string name, error;
    } cases[] = {{"", "Unable to open com port (Error: 2)"},
                 {"/dev/veska-no-such-port", "Unable to open com port (Error: 2)"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        core.setPortName(2, c.name);
        EXPECT_EQ(errorOf([&] { core.switchRow(2, true); }), c.error);
        EXPECT_EQ(core.rowStatus(2), "connect");
        EXPECT_FALSE(core.isPortOpen(2));
        // Switching off again only sets the status.
        core.switchRow(2, false);
        EXPECT_EQ(core.rowStatus(2), "disabled");
    }
}

TEST_F(ServerCoreTest, SamePortOnRows2And6IsRefused)
{
    Pty board;
    core.setPortName(2, board.slavePath());
    core.setPortName(6, board.slavePath());
    core.switchRow(2, true);
    // Row 6 is refused the device row 2 already holds.
    EXPECT_EQ(errorOf([&] { core.switchRow(6, true); }), "Unable to open com port (Error: 5)");
    // Asking for 73 bytes returns only row 2's 72 switch-on bytes; row 6 wrote none.
    EXPECT_EQ(board.readAtLeast(73, 300).size(), 72u);
    core.ServerClientRead(dataString());
    // The gauges reach the board through row 2.
    EXPECT_EQ(board.readAtLeast(kGauges.size()), kGauges);
}

TEST_F(ServerCoreTest, Button4WritesTheLastLightsToRow1)
{
    // With row 1's port closed, Button4 throws instead of writing.
    EXPECT_EQ(errorOf([&] { core.Button4Click(); }), "Port Not Open");
    Pty lights;
    core.setPortName(1, lights.slavePath());
    core.switchRow(1, true);
    EXPECT_EQ(lights.readAtLeast(64).size(), 64u);
    core.ServerClientRead("BX;\"u1\";\"A1B1\";i;p;\"d\";");
    EXPECT_EQ(lights.readAtLeast(4), "A1B1");
    // Button4 writes the lights of the last data string again, here A1B1.
    core.Button4Click();
    EXPECT_EQ(lights.readAtLeast(4), "A1B1");
}

TEST_F(ServerCoreTest, IbisTimerText)
{
    Pty ibis;
    core.setPortName(3, ibis.slavePath());
    core.setIntervalText(13, "40");
    core.switchRow(3, true);
    EXPECT_TRUE(core.timer(TimerId::Ibis).on);
    EXPECT_EQ(core.timer(TimerId::Ibis).intervalMs, 40);
    ASSERT_FALSE(platform.timerCalls.empty());
    EXPECT_EQ(platform.timerCalls.back().intervalMs, 40);
    // Once row 3 is switched on, its label reads 49 blanks; each tick writes that label and a
    // comma, 50 bytes a tick.
    const std::string blanks = std::string(49, ' ') + ',';
    core.Timer1Timer();
    core.Timer1Timer();
    EXPECT_EQ(ibis.readAtLeast(2 * blanks.size()), blanks + blanks);

    // The ibis text comes without quotes, L12; the following ticks write it with a comma and no
    // padding.
    core.ServerClientRead(dataString(kLights, kGauges, "L12"));
    core.Timer1Timer();
    core.Timer1Timer();
    EXPECT_EQ(ibis.readAtLeast(8), "L12,L12,");

    core.switchRow(3, false);
    EXPECT_FALSE(core.timer(TimerId::Ibis).on);
    EXPECT_FALSE(platform.timerCalls.back().on);
    EXPECT_FALSE(core.isPortOpen(3));
    EXPECT_EQ(core.monitor(3), "nicht aktiv");
}

// The interval text is read at switch-on: a $ prefix reads hex, so $1F4 is 500, a negative number
// gives 0, and a trailing blank or a text with no digits throws; the status still reads connect,
// but the timer stays off and the platform is never asked.
TEST_F(ServerCoreTest, IntervalFields)
{
    const struct
    {
        int row;
        std::string text;
        int interval;   // -1: the switch-on failed
        std::string error;
    } cases[] = {
        {3, "0", 0, ""},
        {3, "$1F4", 500, ""},
        {3, "-5", 0, ""},
        {3, "Edit13", -1, "'Edit13' ist kein gültiger Integerwert"},
        {5, "0", 0, ""},
        {5, "500 ", -1, "'500 ' ist kein gültiger Integerwert"},
        {5, "500", 500, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " \"" + c.text + "\"");
        Pty board;
        core.setPortName(c.row, board.slavePath());
        // Field 13 holds row 3's interval, field 15 row 5's.
        core.setIntervalText(c.row == 3 ? 13 : 15, c.text);
        const TimerId id = c.row == 3 ? TimerId::Ibis : TimerId::Display;
        // Cleared so that the empty check below covers only this switch-on.
        platform.timerCalls.clear();
        EXPECT_EQ(errorOf([&] { core.switchRow(c.row, true); }), c.error.empty() ? "<no error>" : c.error);
        EXPECT_EQ(core.rowStatus(c.row), "connect");
        if (c.interval < 0) {
            EXPECT_FALSE(core.timer(id).on);
            EXPECT_TRUE(platform.timerCalls.empty());
        } else {
            // On with 0: switched on, never ticking (the platform sets no timer).
            EXPECT_TRUE(core.timer(id).on);
            EXPECT_EQ(core.timer(id).intervalMs, c.interval);
        }
        if (c.row == 3) {
            // The port is open before the interval is read; the label changes after.
            EXPECT_TRUE(core.isPortOpen(3));
            EXPECT_EQ(core.monitor(3), c.error.empty() ? std::string(49, ' ') : "nicht aktiv");
        }
        core.switchRow(c.row, false);
        EXPECT_FALSE(core.timer(id).on);
    }
}

// Three failing ticks show a single non-blocking box; after a successful write to row 3, a new
// failure shows a box again, so the box comes once per run of failures.
TEST_F(ServerCoreTest, FailingTickShownOnce)
{
    // The printer timer writes to row 3's port, which is closed.
    Pty printer;
    core.setPortName(4, printer.slavePath());
    core.switchRow(4, true);
    EXPECT_TRUE(core.timer(TimerId::Printer).on);
    EXPECT_EQ(core.timer(TimerId::Printer).intervalMs, 1000);
    core.Timer1Timer();
    core.Timer1Timer();
    core.Timer1Timer();
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Port Not Open."});
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].mode, BoxMode::NonBlocking);

    Pty ibis;
    core.setPortName(3, ibis.slavePath());
    // With interval 0 the timer never ticks by itself, so only the explicit calls below write.
    core.setIntervalText(13, "0");
    core.switchRow(3, true);
    core.Timer1Timer();
    EXPECT_EQ(ibis.readAtLeast(50), std::string(49, ' ') + ',');
    core.switchRow(3, false);
    core.Timer1Timer();
    core.Timer1Timer();
    EXPECT_EQ(boxes.errors(), (std::vector<std::string>{"Port Not Open.", "Port Not Open."}));
    // The printer's own board gets nothing from any tick.
    EXPECT_EQ(printer.readAvailable(), "");
}

// Tavoser is started with row 5's port name and, in one pair of quotes, zI6 followed by monitor
// 5's text; nothing in it is escaped, so bytes and shell characters go through unchanged.
TEST_F(ServerCoreTest, TavoserCommandLineKeepsTheBytes)
{
    // Before any data string the label's own text goes along.
    core.setPortName(5, "COM8");
    core.Button7Click();
    ASSERT_EQ(platform.starts.size(), 1u);
    // Before any data string, monitor 5 still holds nicht aktiv.
    EXPECT_EQ(platform.starts[0].params, "COM8 \"zI6nicht aktiv\"");

    // Windows-1252 bytes and shell characters, as they came over TCP.
    const std::string display = "M\xfcnchen \x80; $(touch pwned) & x' \"y";
    core.ServerClientRead(dataString(kLights, kGauges, "i", "\"" + display + "\""));
    // The display field ends at its inner quote, so that quote and the y after it are dropped.
    EXPECT_EQ(core.monitor(5), "M\xfcnchen \x80; $(touch pwned) & x' ");
    // Timer3Timer starts Tavoser.exe in the core's folder with the same command line that
    // tavoserCommandLine() returns.
    core.Timer3Timer();
    ASSERT_EQ(platform.starts.size(), 2u);
    EXPECT_EQ(platform.starts[1].file, "Tavoser.exe");
    EXPECT_EQ(platform.starts[1].params, "COM8 \"zI6M\xfcnchen \x80; $(touch pwned) & x' \"");
    EXPECT_EQ(platform.starts[1].folder, dir.path());
    EXPECT_EQ(core.tavoserCommandLine(), platform.starts[1].params);
}

TEST_F(ServerCoreTest, ListenerStartStopAndClients)
{
    EXPECT_EQ(core.statusText(), "not connect");
    core.Button2Click();
    // Stopping a listener that never started changes nothing.
    EXPECT_EQ(core.statusText(), "not connect");
    core.Button1Click();
    const std::uint16_t port = platform.listener_.boundPort();
    core.Button1Click();   // a second "connect" changes nothing
    EXPECT_EQ(platform.listener_.boundPort(), port);

    Client a(port), b(port);
    ASSERT_TRUE(a.connected());
    ASSERT_TRUE(b.connected());
    // Both connections are accepted only as the listener is pumped.
    EXPECT_TRUE(pumpUntil([&] { return platform.listener_.clientCount() == 2; }));
    b.send(dataString("B", "v"));
    // Each client's string reaches the core in the order sent, whichever client connected first.
    EXPECT_TRUE(pumpUntil([&] { return core.monitor(2) == "B"; }));
    a.send(dataString("A", "u"));
    EXPECT_TRUE(pumpUntil([&] { return core.monitor(2) == "A"; }));
    {
        // A client going away shows nothing.
        Client c(port);
        c.send(dataString("C", "u"));
        EXPECT_TRUE(pumpUntil([&] { return core.monitor(2) == "C"; }));
    }
    // Client c closed as it went out of scope; the count falls back to two and no box shows.
    EXPECT_TRUE(pumpUntil([&] { return platform.listener_.clientCount() == 2; }));

    // Stopping closes every client connection with the listener.
    core.Button2Click();
    EXPECT_EQ(core.statusText(), "not connect");
    EXPECT_FALSE(platform.listener_.isOpen());
    EXPECT_TRUE(a.closedByServer(2000));
    EXPECT_TRUE(b.closedByServer(2000));
    EXPECT_TRUE(boxes.errors().empty());
}

TEST_F(ServerCoreTest, AddressInUse)
{
    PosixListener other;
    other.open(0, 5);
    // Another listener already holds this port, so bind fails; only the start and end of the
    // message are checked, and the status stays not connect.
    ServerCore taken(platform, dir.path(), other.boundPort());
    const std::string error = errorOf([&] { taken.Button1Click(); });
    EXPECT_TRUE(error.starts_with("Windows-Socket-Fehler: ")) << error;
    EXPECT_TRUE(error.ends_with(" (10048), auf API 'bind'")) << error;
    EXPECT_EQ(taken.statusText(), "not connect");
}

// --- Settings file and start-up -------------------------------------------

TEST_F(ServerCoreTest, StartLoadsSettingsAndListens)
{
    // FormCreate loads the settings and starts listening at once.
    writeFile(core.settingsPath(), kFixture);
    core.FormCreate();
    EXPECT_TRUE(boxes.errors().empty());
    EXPECT_EQ(core.statusText(), "Compound was prepared. Data can be received.");
    EXPECT_TRUE(platform.listener_.isOpen());
    // Boxes by settings line: line 3 is row 2's box, line 4 row 1's.
    const char *byRow[] = {"COM1", "COM2", "COM3", "COM4", "COM8", "COM6"};
    for (int row = 1; row <= 6; ++row)
        EXPECT_EQ(core.portName(row), byRow[row - 1]);
    EXPECT_EQ(core.intervalText(11), "100");
    EXPECT_EQ(core.intervalText(13), "500");
    EXPECT_EQ(core.intervalText(15), "1500");
    // No port opens at start.
    for (int row = 1; row <= 6; ++row)
        EXPECT_FALSE(core.isPortOpen(row));
}

TEST_F(ServerCoreTest, StartWithoutSettingsDoesNotListen)
{
    core.FormCreate();
    ASSERT_EQ(boxes.errors().size(), 1u);
    // A missing file gives one modal box naming the path; nothing listens, port names stay empty,
    // and the interval fields keep default texts such as Edit13.
    EXPECT_EQ(boxes.errors()[0], "Datei " + displayPath(core.settingsPath())
                                      + " kann nicht geöffnet werden. Das System kann die angegebene Datei nicht finden.");
    EXPECT_EQ(boxes.boxes[0].mode, BoxMode::Modal);
    EXPECT_FALSE(platform.listener_.isOpen());
    EXPECT_EQ(core.statusText(), "not connect");
    EXPECT_EQ(core.portName(2), "");
    EXPECT_EQ(core.intervalText(13), "Edit13");
    // "connect" by hand, then a row with a typed port name.
    core.Button1Click();
    EXPECT_TRUE(platform.listener_.isOpen());
    Pty board;
    core.setPortName(2, board.slavePath());
    core.switchRow(2, true);
    EXPECT_EQ(board.readAtLeast(72), kInit72);
}

TEST_F(ServerCoreTest, SaveRewritesOnlyItsLines)
{
    const struct
    {
        std::string label, file;
    } files[] = {{"CR LF", kFixture}, {"LF alone", [] {
                      std::string lf;
                      for (char c : kFixture)
                          if (c != '\r')
                              lf += c;
                      return lf;
                  }()}};
    for (const auto &f : files) {
        SCOPED_TRACE(f.label);
        writeFile(core.settingsPath(), f.file);
        core.loadSettings();
        EXPECT_EQ(core.intervalText(15), "1500");
        core.setPortName(1, "COM14");
        core.setPortName(6, "COM11");
        core.setIntervalText(13, "250");
        core.Button3Click();
        // Whatever line ends the file had, the saved file uses CR LF, keeps every line it does not
        // own and leaves the last line without a line end.
        std::string expected = kFixture;
        expected.replace(expected.find("COM1\r\n"), 4, "COM14");
        expected.replace(expected.find("COM6\r\n"), 4, "COM11");
        // The line ends in the search string keep 500 from matching inside 1500; the replaced
        // lengths are 4 for COM1 and 7 for the framed 500.
        expected.replace(expected.find("\r\n500\r\n"), 7, "\r\n250\r\n");
        EXPECT_EQ(readFile(core.settingsPath()), expected);
    }
    EXPECT_TRUE(boxes.errors().empty());
}

TEST_F(ServerCoreTest, SaveAfterAFailedLoad)
{
    core.FormCreate();
    ASSERT_EQ(boxes.errors().size(), 1u);
    core.setPortName(1, "COM1");
    // A file that has appeared meanwhile is never replaced.
    writeFile(core.settingsPath(), kFixture);
    // After a failed load, saving refuses to overwrite a file that has appeared since, and the
    // error names the path.
    const std::string refused = errorOf([&] { core.Button3Click(); });
    EXPECT_NE(refused.find(displayPath(core.settingsPath())), std::string::npos) << refused;
    EXPECT_EQ(readFile(core.settingsPath()), kFixture);
    // With no file there, a whole one is written.
    std::filesystem::remove(core.settingsPath());
    core.Button3Click();
    EXPECT_EQ(readFile(core.settingsPath()), "\r\n\r\n\r\n\r\nCOM1\r\n\r\n\r\n\r\n\r\n\r\n"
                                             "Edit11\r\nEdit12\r\nEdit13\r\nEdit14\r\nEdit15");
}

TEST_F(ServerCoreTest, ShortFileKeepsItsLength)
{
    // The file has only five lines: rows 1 and 2 load and row 3 stays empty.
    writeFile(core.settingsPath(), "a\r\nb\r\nc\r\nCOM2\r\nCOM1");
    core.loadSettings();
    EXPECT_EQ(core.portName(1), "COM1");
    EXPECT_EQ(core.portName(3), "");
    core.setPortName(3, "COM3");
    core.setIntervalText(13, "9");
    core.Button3Click();
    // Saving changes nothing, because the lines for row 3 and field 13 do not exist and none are
    // added.
    EXPECT_EQ(readFile(core.settingsPath()), "a\r\nb\r\nc\r\nCOM2\r\nCOM1");
}

TEST_F(ServerCoreTest, LongFieldTextsSavedWhole)
{
    writeFile(core.settingsPath(), kFixture);
    core.loadSettings();
    // Texts of 40000 characters survive a save followed by a load in a second core on the same
    // folder.
    const std::string longName(40000, 'p');
    const std::string longInterval(40000, '9');
    core.setPortName(1, longName);
    core.setIntervalText(13, longInterval);
    core.Button3Click();
    ServerCore again(platform, dir.path(), 0);
    again.loadSettings();
    EXPECT_EQ(again.portName(1), longName);
    EXPECT_EQ(again.intervalText(13), longInterval);
}

TEST_F(ServerCoreTest, ShutdownClosesEverythingWritingNothing)
{
    Pty row1, row2, row6;
    switchOnRows126(row1, row2, row6);
    core.setIntervalText(15, "100");
    core.switchRow(5, true);
    core.Button1Click();
    Client client(platform.listener_.boundPort());
    // The client must be accepted first, so that shutdown has a connection to close.
    ASSERT_TRUE(pumpUntil([&] { return platform.listener_.clientCount() == 1; }));
    // Shutdown closes rows 1, 2 and 6, stops the display timer and the listener, and drops the
    // client without writing to any board.
    core.shutdown();
    for (int row : {1, 2, 6})
        EXPECT_FALSE(core.isPortOpen(row));
    EXPECT_FALSE(core.timer(TimerId::Display).on);
    EXPECT_FALSE(platform.listener_.isOpen());
    EXPECT_TRUE(client.closedByServer(2000));
    EXPECT_EQ(row1.readAvailable() + row2.readAvailable() + row6.readAvailable(), "");
}
