#pragma once

#include <windows.h>

#include <string>

namespace veska::win32 {

// Starts a program through the Windows shell ("open"), hidden, with a
// parameter text and a working folder; the owner window may be null. Whether
// it starts goes unnoticed.
void startHidden(HWND owner, const std::wstring &file, const std::wstring &parameters, const std::wstring &folder);

} // namespace veska::win32
