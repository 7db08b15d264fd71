#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// Text at the Win32 edge. The cores hold single-byte text in the computer's
// ANSI code page (files, the TCP link) and UTF-8 messages; Windows speaks
// UTF-16.
namespace veska::win32 {

// Through the ANSI code page (CP_ACP); a character outside it becomes "?".
std::wstring wideFromAnsi(std::string_view ansi);
std::string ansiFromWide(std::wstring_view text);
// Through Windows-1252 whatever the code page.
std::wstring wideFromCp1252(std::string_view cp1252);
std::string cp1252FromWide(std::wstring_view text);
std::wstring wideFromUtf8(std::string_view utf8);
std::string utf8FromWide(std::wstring_view text);

// The whole text of a window or control, however long.
std::wstring windowText(HWND hwnd);

// The module this code is linked into (the DLL inside a host, or the program).
HINSTANCE thisModule();

} // namespace veska::win32
