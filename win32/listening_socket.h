#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace veska::win32 {

// What a listening socket reports, on the thread that made it.
class ListenerEvents
{
public:
    virtual ~ListenerEvents() = default;
    // All bytes one read event found on a client connection.
    virtual void clientRead(std::string_view bytes) = 0;
    // An error reported with a client's event; that connection is closed.
    virtual void clientError(int winsockCode) = 0;
    // A receive that failed; that connection is closed.
    virtual void receiveError(int winsockCode) = 0;
};

// A non-blocking Winsock listener on all local addresses. Its events (accept,
// read, close) arrive at a message-only window on the thread that made it;
// every read event is one receive of all bytes there are. A client that goes
// away, orderly or by reset, is closed without a word.
class ListeningSocket
{
public:
    explicit ListeningSocket(ListenerEvents &events);
    ~ListeningSocket();
    ListeningSocket(const ListeningSocket &) = delete;
    ListeningSocket &operator=(const ListeningSocket &) = delete;

    // Throws veska::Error "Windows-Socket-Fehler: %s (%d), auf API '%s'".
    void open(std::uint16_t port, int backlog);
    // Closes every client connection with it.
    void close();
    bool isOpen() const { return listener_ != INVALID_SOCKET; }
    std::size_t clientCount() const { return clients_.size(); }

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void onEvent(SOCKET socket, int event, int error);
    void closeClient(SOCKET socket);

    ListenerEvents &events_;
    HWND window_ = nullptr;
    bool winsockStarted_ = false;
    SOCKET listener_ = INVALID_SOCKET;
    std::vector<SOCKET> clients_;
    std::vector<char> buffer_;
};

} // namespace veska::win32
