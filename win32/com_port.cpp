/*
 * Opens, configures and writes to a serial port through a Win32 handle. open builds the device
 * name, opens the port exclusively, sets buffers, line settings and time-outs, and stores the
 * handle only after every step succeeds. write sends in chunks and throws Error texts carrying the
 * system code.
 */
#include "win32/com_port.h"

#include "common/error.h"
#include "common/platform_errors.h"

namespace veska::win32 {

void ComPort::open(const std::wstring &name)
{
    close();
    // Adds the device-namespace prefix unless it is already there, so "COM3" becomes "\\.\COM3";
    // names such as COM10 only open in this form.
    const std::wstring device = name.rfind(L"\\\\.\\", 0) == 0 ? name : L"\\\\.\\" + name;
    // A share mode of 0 opens the port exclusively; it fails if another handle already has it.
    HANDLE h = CreateFileW(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw Error(comOpenErrorText(int(GetLastError())));
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;   // nothing is read; a read would return at once
    // The write time-out is 100 ms per byte plus 1000 ms, so a 10-byte write may take up to 2000
    // ms.
    timeouts.WriteTotalTimeoutMultiplier = 100;
    timeouts.WriteTotalTimeoutConstant = 1000;
    bool ok = SetupComm(h, 1024, 1024) && GetCommState(h, &dcb);
    if (ok) {
        dcb.BaudRate = CBR_115200;
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        dcb.fBinary = TRUE;
        dcb.fParity = FALSE;
        dcb.fOutxCtsFlow = FALSE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fDtrControl = DTR_CONTROL_DISABLE;
        dcb.fDsrSensitivity = FALSE;
        dcb.fOutX = FALSE;
        dcb.fInX = FALSE;
        dcb.fRtsControl = RTS_CONTROL_DISABLE;
        dcb.fAbortOnError = FALSE;
        ok = SetCommState(h, &dcb) && SetCommTimeouts(h, &timeouts);
    }
    if (!ok) {
        // The code is read before CloseHandle, because CloseHandle can overwrite the last error.
        const DWORD code = GetLastError();
        CloseHandle(h);
        throw Error(comOpenErrorText(int(code)));
    }
    // The handle is stored only here, so a failed open leaves the port closed, since close() ran
    // first.
    handle_ = h;
}

void ComPort::close()
{
    if (handle_ != INVALID_HANDLE_VALUE) {
        CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }
}

void ComPort::write(std::string_view bytes)
{
    if (handle_ == INVALID_HANDLE_VALUE)
        throw Error(portNotOpenText());
    while (!bytes.empty()) {
        // Each chunk is capped at 0x10000000 bytes so that its size always fits in the DWORD that
        // WriteFile takes.
        const DWORD chunk = bytes.size() > 0x10000000 ? 0x10000000 : DWORD(bytes.size());
        DWORD written = 0;
        if (!WriteFile(handle_, bytes.data(), chunk, &written, nullptr))
            throw Error(writeFileErrorText(int(GetLastError())));
        if (written < chunk) {
            // Timed out: what the driver has not taken is dropped.
            PurgeComm(handle_, PURGE_TXCLEAR);
            return;
        }
        bytes.remove_prefix(written);
    }
}

} // namespace veska::win32
