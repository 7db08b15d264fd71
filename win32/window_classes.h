#pragma once

#include <windows.h>

// The window classes of this module: registered when first needed. The
// plugin unregisters them once it has ended, so that nothing that points into
// the library stays behind when the host unloads it.
namespace veska::win32 {

// Registers the class (hInstance: this module) unless it is registered.
void ensureWindowClass(WNDCLASSEXW wc);
// Unregisters every class registered here that has no window left.
void unregisterWindowClasses();

// A message-only window of its own class (registered here) whose procedure
// finds `owner` in GWLP_USERDATA: where a socket's events arrive.
HWND createMessageWindow(const wchar_t *className, WNDPROC proc, void *owner);

} // namespace veska::win32
