#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// Text at the Win32 edge: the core speaks Windows-1252 (fields, files) and
// UTF-8 (messages), Windows speaks UTF-16.
namespace veska::plugin::win32 {

std::wstring wideFromCp1252(std::string_view cp1252);
std::string cp1252FromWide(std::wstring_view text);
std::wstring wideFromUtf8(std::string_view utf8);
std::string utf8FromWide(std::wstring_view text);

// The whole text of a window or control, however long.
std::wstring windowText(HWND hwnd);

// This library's module handle (not the host's).
HINSTANCE thisModule();

} // namespace veska::plugin::win32
