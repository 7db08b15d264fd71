/*
 * Finds the program's folder, the "*.opl" list files in a folder and the file a list's library
 * name refers to, and converts names between UTF-16, UTF-8 and Windows-1252 with the Win32
 * conversion calls. main uses programFolder, then pluginListFiles on the Plugins folder, then
 * findLibrary with each list's library bytes; the conversions also build its messages. Every name
 * match and the list-file sort ignore case through CompareStringOrdinal rather than locale rules.
 */
#include "simhost/plugin_folder.h"

#include <algorithm>
#include <windows.h>

namespace veska::simhost {
namespace {

bool sameIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    // An ordinal comparison with case ignored, so "Veska.DLL" equals "veska.dll" whatever the
    // user's locale.
    return CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE) == CSTR_EQUAL;
}

// Plain files of the folder matching the pattern, in the system's order.
std::vector<std::wstring> listFiles(const std::wstring &folder, const wchar_t *pattern)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW((folder + pattern).c_str(), &entry);
    // A missing folder and a pattern with no match both come back as INVALID_HANDLE_VALUE and give
    // an empty list.
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        // Skips directories, including "." and "..", which the "*" pattern also matches.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.emplace_back(entry.cFileName);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return names;
}

} // namespace

std::wstring programFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // When the path does not fit, GetModuleFileNameW returns the full buffer size, so n < size
        // means the whole path was written. Otherwise the buffer doubles: 260, 520, 1040
        // characters, and so on.
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    // Keeps everything up to and including the last separator. With no separator, npos + 1 wraps
    // to 0 and the result is empty.
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::vector<std::wstring> pluginListFiles(const std::wstring &folder)
{
    std::vector<std::wstring> names = listFiles(folder, L"*.opl");
    // Sorting makes the load order independent of the order the file system lists the files in.
    std::sort(names.begin(), names.end(), [](const std::wstring &a, const std::wstring &b) {
        return CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE) == CSTR_LESS_THAN;
    });
    return names;
}

std::wstring findLibrary(const std::wstring &folder, std::string_view cp1252Name)
{
    const std::wstring wanted = fromCp1252(cp1252Name);
    // Every file in the folder is compared; the first match in the system's listing order wins.
    for (const std::wstring &name : listFiles(folder, L"*"))
        if (sameIgnoringCase(name, wanted))
            return name;
    return {};
}

std::string toUtf8(std::wstring_view text)
{
    if (text.empty())
        return {};
    // The first call only measures the output length; the second call fills the string sized to
    // it.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring fromCp1252(std::string_view bytes)
{
    if (bytes.empty())
        return {};
    const int n = MultiByteToWideChar(1252, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    std::wstring out(std::size_t(n), L'\0');
    MultiByteToWideChar(1252, 0, bytes.data(), int(bytes.size()), out.data(), n);
    return out;
}

} // namespace veska::simhost
