#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace veska::win32 {

// A serial port ("COM3", or "\\.\COM3"): read and write access (the comm
// calls refuse a write-only handle on Wine), for this program alone, 1024
// byte buffers, 115200 8N1 with no handshake of any kind and DTR and RTS
// inactive, a write time-out of 100 ms a byte plus 1000 ms. Written
// synchronously, never read. Error codes straight from the system.
class ComPort
{
public:
    ComPort() = default;
    ~ComPort() { close(); }
    ComPort(const ComPort &) = delete;
    ComPort &operator=(const ComPort &) = delete;

    // An open port is closed first. Throws veska::Error "Unable to open com
    // port (Error: %d)".
    void open(const std::wstring &name);
    // Closing a port that is not open does nothing.
    void close();
    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Returns once the driver has taken the bytes or the time-out has passed
    // (the rest is dropped). Throws "Port Not Open" or "WriteFile function
    // failed (Error: %d)".
    void write(std::string_view bytes);

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

} // namespace veska::win32
