// The bare baseline of the server under Wine: a Winsock listener on 44044
// that receives each arrival with one recv and writes the lights, the gauges
// and both to three COM ports (COM3, COM4, COM8) with WriteFile, the fields
// cut out at fixed places: no windows, no split rules, no monitor.
#include <winsock2.h>
#include <windows.h>

#include <string>
#include <string_view>

namespace {

HANDLE openPort(const wchar_t *name)
{
    HANDLE h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return h;
    SetupComm(h, 1024, 1024);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    GetCommState(h, &dcb);
    dcb.BaudRate = CBR_115200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = dcb.fOutX = dcb.fInX = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    SetCommState(h, &dcb);
    COMMTIMEOUTS t{MAXDWORD, 0, 0, 100, 1000};
    SetCommTimeouts(h, &t);
    return h;
}

void put(HANDLE h, std::string_view s)
{
    DWORD n = 0;
    WriteFile(h, s.data(), DWORD(s.size()), &n, nullptr);
}

// The quoted field after the k-th ";".
std::string_view field(std::string_view s, int k)
{
    std::size_t at = 0;
    for (int i = 0; i < k && at != std::string_view::npos; ++i)
        at = s.find(';', at) + 1;
    if (at == 0 || at >= s.size() || s[at] != '"')
        return {};
    const std::size_t end = s.find('"', at + 1);
    return end == std::string_view::npos ? std::string_view() : s.substr(at + 1, end - at - 1);
}

} // namespace

int main()
{
    HANDLE lights = openPort(L"\\\\.\\COM3"), gauges = openPort(L"\\\\.\\COM4"), both = openPort(L"\\\\.\\COM8");
    WSADATA d;
    WSAStartup(MAKEWORD(2, 2), &d);
    SOCKET l = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(44044);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(l, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(l, 5) != 0)
        return 1;
    static char buf[65536];
    std::string row6;
    for (;;) {
        SOCKET c = accept(l, nullptr, nullptr);
        if (c == INVALID_SOCKET)
            return 1;
        int n;
        while ((n = recv(c, buf, sizeof buf, 0)) > 0) {
            const std::string_view s(buf, std::size_t(n));
            const std::string_view g = field(s, 1), li = field(s, 2);
            put(lights, li);
            put(gauges, g);
            row6.assign(li);
            row6 += g;
            put(both, row6);
        }
        closesocket(c);
    }
}
