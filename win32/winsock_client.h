#pragma once

#include "common/client_socket.h"

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <memory>

namespace veska::win32 {

struct Lookup;

// The client socket on Winsock: non-blocking, its connect and close events
// delivered to a message-only window on the thread that made it. A host
// name is looked up on a short-lived thread of its own.
class WinsockClient : public SocketDriver
{
public:
    explicit WinsockClient(SocketEvents &events);
    ~WinsockClient() override;
    WinsockClient(const WinsockClient &) = delete;
    WinsockClient &operator=(const WinsockClient &) = delete;

    int startConnect(const std::string &host, std::uint16_t port) override;
    SendStatus send(std::string_view bytes, int &winsockCode) override;
    void closeSocket() override;

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void onSocketEvent(UINT message, SOCKET socket, LPARAM lParam);
    int connectTo(const sockaddr_in &address);
    void onLookup(const Lookup &lookup);
    UINT eventMessage() const;

    SocketEvents &events_;
    HWND window_ = nullptr;
    bool winsockStarted_ = false;
    std::atomic<SOCKET> socket_{INVALID_SOCKET};
    // Each socket gets a message number of its own, so an event of a closed
    // socket still in the queue is never taken for one of its successor.
    unsigned generation_ = 0;
    bool connectReported_ = false;
    // The attempt whose host name is being looked up, 0 for none.
    std::atomic<unsigned> lookingUp_{0};
};

} // namespace veska::win32
