#include "win32/winsock_client.h"

#include "win32/text.h"
#include "win32/window_classes.h"

#include <ws2tcpip.h>

#include <climits>
#include <cstring>
#include <string>

namespace veska::win32 {

namespace {

constexpr wchar_t kClassName[] = L"VESKA.ClientSocket";
constexpr UINT kFirstEventMessage = WM_APP + 0x100;
constexpr unsigned kEventMessages = 0x100;
constexpr UINT kLookupMessage = WM_APP + 0xFF;

sockaddr_in ipv4(std::uint16_t port)
{
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    return address;
}

} // namespace

// A host name's lookup, on a thread of its own: a resolver may take seconds
// (DNS, LLMNR, NetBIOS), and the owner's thread (inside the plugin: the
// simulator's) must go on meanwhile.
struct Lookup
{
    HWND window;
    unsigned generation;
    std::wstring name;
    sockaddr_in address;
    int code = 0;
};

namespace {

DWORD WINAPI lookUp(void *param)
{
    auto *lookup = static_cast<Lookup *>(param);
    ADDRINFOW hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    ADDRINFOW *found = nullptr;
    if (GetAddrInfoW(lookup->name.c_str(), nullptr, &hints, &found) == 0 && found) {
        lookup->address.sin_addr = reinterpret_cast<const sockaddr_in *>(found->ai_addr)->sin_addr;
        FreeAddrInfoW(found);
    } else {
        lookup->code = WSAHOST_NOT_FOUND;
    }
    // The driver may be gone by now: then nobody takes the answer.
    if (!PostMessageW(lookup->window, kLookupMessage, 0, reinterpret_cast<LPARAM>(lookup)))
        delete lookup;
    // The thread holds this module until here, so inside the plugin it never
    // returns into an unloaded library.
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&lookUp), &self);
    FreeLibraryAndExitThread(self, 0);
    return 0;
}

} // namespace

WinsockClient::WinsockClient(SocketEvents &events) : events_(events)
{
    // One Winsock start per socket object, ended with it.
    WSADATA data;
    winsockStarted_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    window_ = createMessageWindow(kClassName, windowProc, this);
}

WinsockClient::~WinsockClient()
{
    closeSocket();
    if (window_) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    if (winsockStarted_)
        WSACleanup();
}

UINT WinsockClient::eventMessage() const
{
    return kFirstEventMessage + generation_ % kEventMessages;
}

int WinsockClient::startConnect(const std::string &host, std::uint16_t port)
{
    closeSocket();
    if (!window_ || !winsockStarted_)
        return WSANOTINITIALISED;
    sockaddr_in address = ipv4(port);
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) == 1)
        return connectTo(address);

    // A name: the attempt goes on once its lookup has answered.
    auto *lookup = new Lookup{window_, ++generation_, wideFromAnsi(host), address};
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&lookUp), &self)) {
        delete lookup;
        return WSAHOST_NOT_FOUND;
    }
    if (HANDLE thread = CreateThread(nullptr, 0, &lookUp, lookup, 0, nullptr)) {
        CloseHandle(thread);
        lookingUp_.store(generation_);
        return 0;
    }
    FreeLibrary(self);
    delete lookup;
    return WSAHOST_NOT_FOUND;
}

int WinsockClient::connectTo(const sockaddr_in &address)
{
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return WSAGetLastError();
    ++generation_;
    connectReported_ = false;
    // Also makes the socket non-blocking.
    if (WSAAsyncSelect(s, window_, eventMessage(), FD_CONNECT | FD_CLOSE) != 0) {
        const int code = WSAGetLastError();
        ::closesocket(s);
        return code;
    }
    // The strings are short: no delay of small sends.
    BOOL noDelay = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&noDelay), sizeof noDelay);
    socket_.store(s);
    if (::connect(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
        // Connected at once: report it as the event would.
        PostMessageW(window_, eventMessage(), static_cast<WPARAM>(s), WSAMAKESELECTREPLY(FD_CONNECT, 0));
        return 0;
    }
    const int code = WSAGetLastError();
    if (code == WSAEWOULDBLOCK)
        return 0;
    closeSocket();
    return code;
}

void WinsockClient::onLookup(const Lookup &lookup)
{
    // A lookup that a close or a newer attempt has overtaken is dropped.
    if (lookup.generation != generation_ || lookingUp_.exchange(0) != lookup.generation)
        return;
    const int code = lookup.code ? lookup.code : connectTo(lookup.address);
    if (code)
        events_.attemptEnded(code);
}

SocketDriver::SendStatus WinsockClient::send(std::string_view bytes, int &winsockCode)
{
    const SOCKET s = socket_.load();
    if (s == INVALID_SOCKET) {
        winsockCode = WSAENOTCONN;
        return SendStatus::Failed;
    }
    const int length = bytes.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(bytes.size());
    if (::send(s, bytes.data(), length, 0) != SOCKET_ERROR)
        return SendStatus::Sent;
    const int code = WSAGetLastError();
    if (code == WSAEWOULDBLOCK)
        return SendStatus::WouldBlock;
    winsockCode = code;
    return SendStatus::Failed;
}

void WinsockClient::closeSocket()
{
    lookingUp_.store(0);
    const SOCKET s = socket_.exchange(INVALID_SOCKET);
    if (s == INVALID_SOCKET)
        return;
    // closesocket cancels the event registration; nothing is reported.
    ::closesocket(s);
}

void WinsockClient::onSocketEvent(UINT message, SOCKET s, LPARAM lParam)
{
    if (message != eventMessage() || s != socket_.load())
        return;   // an event of a socket that is gone
    const int error = WSAGETSELECTERROR(lParam);
    switch (WSAGETSELECTEVENT(lParam)) {
    case FD_CONNECT:
        if (connectReported_)
            return;
        connectReported_ = true;
        // A failed attempt's socket is closed by the owner (the plugin: under
        // its send lock).
        events_.attemptEnded(error);
        break;
    case FD_CLOSE:
        if (!connectReported_) {
            // Closed before the connect was reported: the attempt failed.
            connectReported_ = true;
            events_.attemptEnded(error ? error : WSAECONNRESET);
            return;
        }
        events_.closedByPeer(error);
        break;
    default:
        break;
    }
}

LRESULT CALLBACK WinsockClient::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kLookupMessage) {
        std::unique_ptr<Lookup> lookup(reinterpret_cast<Lookup *>(lParam));
        auto *self = reinterpret_cast<WinsockClient *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self) {
            try {
                self->onLookup(*lookup);
            } catch (...) {
                // Nothing may unwind into the host's message loop.
            }
        }
        return 0;
    }
    if (message >= kFirstEventMessage && message < kFirstEventMessage + kEventMessages) {
        auto *self = reinterpret_cast<WinsockClient *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self) {
            try {
                self->onSocketEvent(message, static_cast<SOCKET>(wParam), lParam);
            } catch (...) {
                // Nothing may unwind into the host's message loop.
            }
        }
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace veska::win32
