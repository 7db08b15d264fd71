#pragma once

#include <windows.h>

// The plugin's boxes as real Windows message boxes (caption "VESKA", OK).
namespace veska::plugin::win32 {

// Installs the Win32 boxes as the plugin's box sink; once per process.
void installMessageBoxes();

// The window that owns the modal boxes (the plugin window), or nullptr.
void setBoxOwner(HWND owner);

// Closes the boxes still open from the non-blocking kind and waits a short
// while for their threads to end: the plugin is going, and its boxes with it.
void closeOpenBoxes();

} // namespace veska::plugin::win32
