/*
 * Drives SenderLink through a scripted socket driver, so every connect, send and close is recorded
 * and every outcome is chosen by the test. The Link fixture hands ownership of a ScriptedDriver to
 * the link and keeps a raw pointer to it for scripting and inspection. The tests call attemptEnded
 * and closedByPeer in place of the platform reporting the end of an attempt or of a connection.
 * They check which opens are refused and with what text, which failures show a non-blocking box,
 * and when the link counts as active or connected.
 */
#include "common/boxes.h"
#include "common/error.h"
#include "testsender/core/sender_link.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace veska;
using namespace veska::testsender;

namespace {

// The platform's socket as a script: what an attempt returns at once, what
// a send does, and a record of the calls.
class ScriptedDriver : public SocketDriver
{
public:
    // Records the target and returns connectCode straight away. A non-zero code makes the attempt
    // fail at once, which shows either as a box (11001) or as a refusal of open (10024), depending
    // on the code.
    int startConnect(const std::string &host, std::uint16_t port) override
    {
        calls.push_back("connect " + host + ":" + std::to_string(port));
        return connectCode;
    }
    // Hands sendCode back through the out parameter and returns sendStatus. Both keep their values
    // until the test changes them, so every later send behaves the same way.
    SendStatus send(std::string_view bytes, int &code) override
    {
        calls.push_back("send " + std::string(bytes));
        code = sendCode;
        return sendStatus;
    }
    void closeSocket() override { calls.push_back("close"); }

    // The defaults script success: connects start, and sends go out.
    int connectCode = 0;
    SendStatus sendStatus = SendStatus::Sent;
    int sendCode = 0;
    // Calls are kept in order. Tests read back() for the last action, or count the entries that
    // start with "connect ".
    std::vector<std::string> calls;
};

struct Link
{
    Link()
    {
        auto owned = std::make_unique<ScriptedDriver>();
        // The raw pointer has to be taken before the move, because owned is empty afterwards.
        driver = owned.get();
        link.setDriver(std::move(owned));
    }
    // Returns an empty string when open accepts the host, and the Error's message when it throws.
    // This lets the cases compare refusals as plain strings.
    std::string open(const std::string &host)
    {
        try {
            link.open(host);
            return {};
        } catch (const Error &e) {
            return e.message();
        }
    }
    // The send code is dropped here. A test that needs it calls link.send directly.
    SenderSocket::SendResult send(const std::string &bytes)
    {
        int code = 0;
        return link.send(bytes, code);
    }

    // Tests read the boxes shown during a case from here.
    RecordingBoxes boxes;
    // The port given here appears in every connect call, for example "connect other:44044".
    SenderLink link{44044};
    ScriptedDriver *driver = nullptr;
};

TEST(SenderLink, ConnectRules)
{
    const struct
    {
        const char *name;
        std::vector<std::string> hosts;   // opened one after the other, each attempt succeeding
        std::string refusal;              // of the last open
        int attempts;
    } cases[] = {
        {"empty address", {""}, "Keine Adresse angegeben", 0},
        {"other host while connected", {"127.0.0.1", "localhost"},
         "Wert kann nicht geändert werden, während der Socket aktiv ist", 1},
        {"same host, other case", {"localhost", "LocalHost"}, "", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Link l;
        std::string refusal;
        for (const std::string &host : c.hosts) {
            refusal = l.open(host);
            if (refusal.empty())
                l.link.attemptEnded(0);
        }
        EXPECT_EQ(refusal, c.refusal);
        int attempts = 0;
        for (const std::string &call : l.driver->calls)
            attempts += call.rfind("connect ", 0) == 0;
        EXPECT_EQ(attempts, c.attempts);
        // In none of these cases does a refusal open an error box; it only comes back as the
        // thrown message.
        EXPECT_TRUE(l.boxes.errors().empty());
    }
}

// No attemptEnded is called, so the first attempt is still running. A different host is refused,
// and send reports NotConnected until the attempt ends.
TEST(SenderLink, WhileConnectingAnotherHostIsRefused)
{
    Link l;
    EXPECT_EQ(l.open("server"), "");
    EXPECT_EQ(l.open("other"), "Wert kann nicht geändert werden, während der Socket aktiv ist");
    EXPECT_EQ(l.send("x"), SenderSocket::SendResult::NotConnected);
}

TEST(SenderLink, BackgroundFailuresShowTheirBoxWithoutWaiting)
{
    const struct
    {
        int code;
        bool atOnce;   // startConnect fails at once, else the attempt ends later
        std::string box;
    } cases[] = {
        {10061, false, "Asynchroner Socket-Fehler 10061."},
        {11001, false, "Windows-Socket-Fehler: Der angegebene Host ist unbekannt (11001), auf API 'ASync Lookup'"},
        {11001, true, "Windows-Socket-Fehler: Der angegebene Host ist unbekannt (11001), auf API 'ASync Lookup'"},
        {10060, false, "Asynchroner Socket-Fehler 10060."},
    };
    // Each failure code is delivered either at once through connectCode or later through
    // attemptEnded. Either way there is exactly one non-blocking box, the link is no longer
    // active, and the socket is closed. 11001 gives the same text by both routes.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        Link l;
        if (c.atOnce)
            l.driver->connectCode = c.code;
        EXPECT_EQ(l.open("host"), "");
        if (!c.atOnce)
            l.link.attemptEnded(c.code);
        ASSERT_EQ(l.boxes.boxes.size(), 1u);
        EXPECT_EQ(l.boxes.boxes[0].text, c.box);
        EXPECT_EQ(l.boxes.boxes[0].mode, BoxMode::NonBlocking);
        EXPECT_FALSE(l.link.isActive());
        EXPECT_EQ(l.driver->calls.back(), "close");
        // "Connect" again starts a new attempt.
        l.driver->connectCode = 0;
        EXPECT_EQ(l.open("host"), "");
        EXPECT_TRUE(l.link.isActive());
    }
}

TEST(SenderLink, NoSocketRefusesConnect)
{
    Link l;
    // This code from startConnect gives a refusal text instead of a box, and the link stays
    // inactive.
    l.driver->connectCode = 10024;
    EXPECT_EQ(l.open("host"), "Es kann kein neuer Socket erzeugt werden");
    EXPECT_FALSE(l.link.isActive());
    EXPECT_TRUE(l.boxes.boxes.empty());
}

TEST(SenderLink, SendOutcomes)
{
    // Trace: NotConnected before any open, then Sent, then Dropped on WouldBlock with the link
    // still connected. A Failed send returns Failed, passes 10054 out, closes the socket and
    // leaves the link disconnected, so the last send is NotConnected. None of these shows a box.
    Link l;
    EXPECT_EQ(l.send("before"), SenderSocket::SendResult::NotConnected);
    l.open("host");
    l.link.attemptEnded(0);
    EXPECT_EQ(l.send("one"), SenderSocket::SendResult::Sent);
    l.driver->sendStatus = SocketDriver::SendStatus::WouldBlock;
    EXPECT_EQ(l.send("dropped"), SenderSocket::SendResult::Dropped);
    EXPECT_TRUE(l.link.isConnected());
    l.driver->sendStatus = SocketDriver::SendStatus::Failed;
    l.driver->sendCode = 10054;
    int code = 0;
    EXPECT_EQ(l.link.send("failed", code), SenderSocket::SendResult::Failed);
    EXPECT_EQ(code, 10054);
    EXPECT_FALSE(l.link.isConnected());
    EXPECT_EQ(l.driver->calls.back(), "close");
    EXPECT_EQ(l.send("after"), SenderSocket::SendResult::NotConnected);
    EXPECT_TRUE(l.boxes.boxes.empty());
}

TEST(SenderLink, ServerEndingTheConnectionIsSilent)
{
    // closedByPeer with code 0 disconnects without a box. A later open may then name any host and
    // reconnects on the same port.
    Link l;
    l.open("host");
    l.link.attemptEnded(0);
    l.link.closedByPeer(0);
    EXPECT_FALSE(l.link.isConnected());
    EXPECT_EQ(l.send("x"), SenderSocket::SendResult::NotConnected);
    EXPECT_TRUE(l.boxes.boxes.empty());
    // "Connect" reconnects, to the same host or another.
    EXPECT_EQ(l.open("other"), "");
    EXPECT_EQ(l.driver->calls.back(), "connect other:44044");
}

TEST(SenderLink, ConnectionBrokenWithAnErrorShowsItsBoxAndEndsAtTheNextSend)
{
    // closedByPeer with a non-zero code shows the box but leaves the link connected and the socket
    // open. Only the next send, once it fails, closes the link.
    Link l;
    l.open("host");
    l.link.attemptEnded(0);
    l.link.closedByPeer(10054);
    ASSERT_EQ(l.boxes.boxes.size(), 1u);
    EXPECT_EQ(l.boxes.boxes[0].text, "Asynchroner Socket-Fehler 10054.");
    EXPECT_EQ(l.boxes.boxes[0].mode, BoxMode::NonBlocking);
    // Still counted as connected: the next send tries, fails and closes.
    EXPECT_TRUE(l.link.isConnected());
    EXPECT_NE(l.driver->calls.back(), "close");
    l.driver->sendStatus = SocketDriver::SendStatus::Failed;
    l.driver->sendCode = 10054;
    EXPECT_EQ(l.send("x"), SenderSocket::SendResult::Failed);
    EXPECT_FALSE(l.link.isConnected());
    EXPECT_EQ(l.driver->calls.back(), "close");
    EXPECT_EQ(l.send("y"), SenderSocket::SendResult::NotConnected);
}

} // namespace
