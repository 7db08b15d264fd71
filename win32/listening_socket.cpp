/*
 * A TCP listener whose events arrive as window messages. WSAAsyncSelect posts kSocketMessage to a
 * hidden message window, and windowProc passes each one to the object whose pointer is stored in
 * the window's GWLP_USERDATA. onEvent accepts every pending connection, closes clients that hang
 * up or fail, and hands the data available on a read event to ListenerEvents as one string. close
 * empties the queue of socket messages, so events of closed sockets are not delivered.
 */
#include "win32/listening_socket.h"

#include "common/error.h"
#include "common/platform_errors.h"
#include "win32/text.h"
#include "win32/window_classes.h"

#include <algorithm>
#include <cstring>

namespace veska::win32 {

namespace {

constexpr wchar_t kClassName[] = L"VESKA.ListeningSocket";
constexpr UINT kSocketMessage = WM_APP + 0x40;
constexpr std::size_t kMinimumRead = 65536;

} // namespace

ListeningSocket::ListeningSocket(ListenerEvents &events) : events_(events)
{
    WSADATA data;
    // The result is recorded so that the destructor calls WSACleanup only after a successful
    // WSAStartup.
    winsockStarted_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    window_ = createMessageWindow(kClassName, windowProc, this);
}

ListeningSocket::~ListeningSocket()
{
    // close runs before DestroyWindow because it drains messages from that window's queue.
    close();
    if (window_)
        DestroyWindow(window_);
    if (winsockStarted_)
        WSACleanup();
}

void ListeningSocket::open(std::uint16_t port, int backlog)
{
    close();
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        throw Error(socketApiErrorText(WSAGetLastError(), "socket"));
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    const char *api = nullptr;
    // Accepted sockets take over the listener's event selection.
    if (WSAAsyncSelect(s, window_, kSocketMessage, FD_ACCEPT | FD_READ | FD_CLOSE) != 0)
        api = "WSAAsyncSelect";
    else if (bind(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        api = "bind";
    else if (listen(s, backlog) != 0)
        api = "listen";
    // The error code is read before closesocket, which can change it.
    if (api) {
        const int code = WSAGetLastError();
        closesocket(s);
        throw Error(socketApiErrorText(code, api));
    }
    listener_ = s;
}

void ListeningSocket::close()
{
    for (SOCKET c : clients_)
        closesocket(c);
    clients_.clear();
    if (listener_ != INVALID_SOCKET) {
        closesocket(listener_);
        listener_ = INVALID_SOCKET;
    }
    // Events of the closed sockets still in the queue find nobody.
    MSG stale;
    while (window_ && PeekMessageW(&stale, window_, kSocketMessage, kSocketMessage, PM_REMOVE)) {
    }
}

void ListeningSocket::closeClient(SOCKET socket)
{
    // An unknown or already closed socket is ignored, so closing the same client twice does
    // nothing.
    const auto it = std::find(clients_.begin(), clients_.end(), socket);
    if (it == clients_.end())
        return;
    clients_.erase(it);
    closesocket(socket);
}

LRESULT CALLBACK ListeningSocket::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kSocketMessage) {
        if (auto *self = reinterpret_cast<ListeningSocket *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
            self->onEvent(static_cast<SOCKET>(wParam), WSAGETSELECTEVENT(lParam), WSAGETSELECTERROR(lParam));
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void ListeningSocket::onEvent(SOCKET socket, int event, int error)
{
    if (event == FD_ACCEPT) {
        if (socket != listener_ || error)
            return;
        // The listener is non-blocking after WSAAsyncSelect, so accept fails once nothing is
        // pending; one event takes every waiting connection.
        for (;;) {
            SOCKET c = accept(listener_, nullptr, nullptr);
            if (c == INVALID_SOCKET)
                break;
            clients_.push_back(c);
        }
        return;
    }
    // An event of a socket closed meanwhile.
    if (std::find(clients_.begin(), clients_.end(), socket) == clients_.end())
        return;
    if (event == FD_CLOSE) {
        closeClient(socket);
        return;
    }
    if (event != FD_READ)
        return;
    if (error) {
        closeClient(socket);
        events_.clientError(error);
        return;
    }
    // Everything there is now is one data string: one receive, and more
    // only when it filled the buffer.
    buffer_.resize(kMinimumRead);
    int n = recv(socket, buffer_.data(), int(buffer_.size()), 0);
    // Example: the first recv fills all 65536 bytes and FIONREAD reports 1000 more, so the buffer
    // grows to 66536 and the next recv writes at offset 65536. n becomes 66536, equal to the size
    // again, so the loop checks once more.
    while (n > 0 && std::size_t(n) == buffer_.size()) {
        u_long more = 0;
        if (ioctlsocket(socket, FIONREAD, &more) != 0 || more == 0)
            break;
        buffer_.resize(buffer_.size() + more);
        const int m = recv(socket, buffer_.data() + n, int(more), 0);
        if (m <= 0)
            break;
        n += m;
    }
    if (n > 0) {
        events_.clientRead(std::string_view(buffer_.data(), std::size_t(n)));
        return;
    }
    // A return of 0 is an orderly shutdown by the peer.
    if (n == 0) {
        closeClient(socket);
        return;
    }
    const int code = WSAGetLastError();
    // WSAEWOULDBLOCK means there was nothing to read after all; the client stays open.
    if (code == WSAEWOULDBLOCK)
        return;
    closeClient(socket);
    // Reset and aborted connections are closed without a report; any other receive error is
    // reported after the client is closed.
    if (code != WSAECONNRESET && code != WSAECONNABORTED)
        events_.receiveError(code);
}

} // namespace veska::win32
