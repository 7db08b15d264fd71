// The Windows form of the atomic save's platform part (common/file_replace.h).
#include "common/file_replace.h"

#include <windows.h>

#include <string>

namespace veska {
namespace fs = std::filesystem;

namespace {

// The file a handle really opened, without the "\\?\" the system puts in front.
bool finalPathOf(const fs::path &path, fs::path &out)
{
    // Access 0 only queries the file, and FILE_FLAG_BACKUP_SEMANTICS lets the call open a folder
    // as well; the broad share flags avoid conflicts with other open handles.
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    std::wstring name(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(h, name.data(), DWORD(name.size()), FILE_NAME_NORMALIZED);
    // When the buffer is too small, the call returns the size it needs, including the terminator,
    // so one retry with n + 1 characters is enough.
    if (n >= name.size()) {
        name.resize(n + 1);
        n = GetFinalPathNameByHandleW(h, name.data(), DWORD(name.size()), FILE_NAME_NORMALIZED);
    }
    CloseHandle(h);
    // A zero return is a failure, and a second size that is still too large means the name changed
    // between calls; both report false.
    if (n == 0 || n >= name.size())
        return false;
    name.resize(n);
    // Example: "\\?\UNC\server\share\f" from index 7 is "\server\share\f", and the added backslash
    // gives "\\server\share\f".
    if (name.rfind(L"\\\\?\\UNC\\", 0) == 0)
        name = L"\\" + name.substr(7);
    else if (name.rfind(L"\\\\?\\", 0) == 0)
        name = name.substr(4);
    out = fs::path(name);
    return true;
}

} // namespace

bool prepareSaveTarget(const fs::path &requested, fs::path &target, int &windowsCode)
{
    // The save goes to the file a link resolves to; if the path cannot be opened, for example
    // because it does not exist yet, the requested path is used as given.
    if (!finalPathOf(requested, target))
        target = requested;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;   // not there yet: the save creates it
    // A read-only file or a folder refuses a direct write with this code.
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) {
        windowsCode = ERROR_ACCESS_DENIED;
        return false;
    }
    // Opening for write and closing at once checks in advance that the target can be written,
    // reporting the system's own code (such as a sharing violation) when it cannot.
    HANDLE h = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        windowsCode = int(GetLastError());
        return false;
    }
    CloseHandle(h);
    return true;
}

bool replaceWithTemporary(const fs::path &temporary, const fs::path &target, int &windowsCode)
{
    const auto failed = [&windowsCode] {
        windowsCode = int(GetLastError());
        return false;
    };
    HANDLE h = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return failed();
    // The data is flushed to disk before the rename makes the target name point at it; the error
    // is read before CloseHandle can change it.
    const BOOL flushed = FlushFileBuffers(h);
    const DWORD flushError = GetLastError();
    CloseHandle(h);
    if (!flushed) {
        windowsCode = int(flushError);
        return false;
    }
    const DWORD old = GetFileAttributesW(target.c_str());
    if (old != INVALID_FILE_ATTRIBUTES) {
        // Only these attributes are carried over from the old file. When none of them were set,
        // FILE_ATTRIBUTE_NORMAL stands for "no attributes".
        const DWORD kept = old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
                                  | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        if (!SetFileAttributesW(temporary.c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL))
            return failed();
    }
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move itself has been flushed.
    if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return failed();
    return true;
}

} // namespace veska
