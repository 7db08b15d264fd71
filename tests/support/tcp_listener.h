#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

// The server's side of a TCP link for native tests: a listener on
// 127.0.0.1 and the one client it has taken, whose bytes it collects.
// Nothing reads by itself: waitFor() lets every listener read while it
// waits, as an event loop would.
namespace veska::test {

class TcpListener
{
public:
    // Listens on 127.0.0.1:port; 0 takes a free port.
    explicit TcpListener(std::uint16_t port = 0);
    ~TcpListener();
    TcpListener(const TcpListener &) = delete;
    TcpListener &operator=(const TcpListener &) = delete;

    bool isListening() const { return fd_ >= 0; }
    const std::string &error() const { return error_; }
    std::uint16_t port() const { return port_; }
    // A client waits to be taken.
    bool hasPendingConnections() const;
    // Closes the listening socket: further connects are refused.
    void close();

    // Takes the waiting client once one has come; true from then on.
    bool accept();
    // Closes the client and forgets its bytes, so the next accept() takes a new one.
    void forget();
    // Reads what the client sent meanwhile into `got`, unless paused.
    void read();
    // The client closed the connection (or it broke).
    bool peerEnded() const { return peerEnded_; }
    // Ends the connection from this side: a close, or a reset.
    void closePeer();
    bool resetPeer();

    std::string got;
    bool paused = false;   // leaves what comes in the system's buffers

private:
    int fd_ = -1;
    int peer_ = -1;
    bool taken_ = false;
    bool peerEnded_ = false;
    std::uint16_t port_ = 0;
    std::string error_;
};

// Every listener alive reads what has come.
void readAllListeners();

inline constexpr int kDefaultWaitMs = 15000;

// Polls `done` about every millisecond until it holds or `ms` have passed;
// the listeners read in between.
template<typename F>
bool waitFor(F &&done, int ms = kDefaultWaitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        readAllListeners();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Lets the listeners read for `ms`.
inline void waitMs(int ms)
{
    waitFor([] { return false; }, ms);
}

} // namespace veska::test

// Waits until a == b (bounded), then compares them as EXPECT_EQ does.
#define VESKA_EXPECT_EVENTUALLY_EQ(a, b, ms)                                                                \
    do {                                                                                                   \
        ::veska::test::waitFor([&] { return (a) == (b); }, (ms));                                          \
        EXPECT_EQ(a, b);                                                                                   \
    } while (0)
