#pragma once

#include <windows.h>

#include <string>

// A program's boxes as real Windows message boxes (caption: the program's
// title, OK).
namespace veska::win32 {

// Installs the Win32 boxes as the program's box sink, captioned `caption`;
// once per process (a later call changes only the caption).
void installMessageBoxes(const std::wstring &caption);

// The window that owns the modal boxes, or nullptr.
void setBoxOwner(HWND owner);

// Closes the boxes still open from the non-blocking kind and waits a short
// while for their threads to end: the plugin is going, and its boxes with it.
void closeOpenBoxes();

} // namespace veska::win32
