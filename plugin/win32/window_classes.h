#pragma once

#include <windows.h>

// The window classes of this library: registered when first needed and
// unregistered once the plugin has ended, so that nothing that points into
// the library stays behind when the host unloads it.
namespace veska::plugin::win32 {

// Registers the class (hInstance: this library) unless it is registered.
void ensureWindowClass(WNDCLASSEXW wc);
// Unregisters every class registered here that has no window left.
void unregisterWindowClasses();

} // namespace veska::plugin::win32
