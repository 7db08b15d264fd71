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

// The object a window was made for (the CreateWindowEx parameter), kept in
// GWLP_USERDATA from WM_NCCREATE on; nullptr for the messages before it.
template<typename Owner>
Owner *windowOwner(HWND hwnd, UINT message, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *owner = static_cast<Owner *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
        return owner;
    }
    return reinterpret_cast<Owner *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// A message-only window of its own class (registered here) whose procedure
// finds `owner` in GWLP_USERDATA: where a socket's events arrive.
HWND createMessageWindow(const wchar_t *className, WNDPROC proc, void *owner);

} // namespace veska::win32
