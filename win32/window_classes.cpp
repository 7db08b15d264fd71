/*
 * Registers this module's window classes once each and remembers their names. It also makes
 * message-only windows whose procedure finds its owner object in GWLP_USERDATA.
 */
#include "win32/window_classes.h"

#include "win32/text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace veska::win32 {

namespace {

// Only the thread that owns the windows registers and unregisters.
std::vector<std::wstring> &registered()
{
    static std::vector<std::wstring> names;
    return names;
}

} // namespace

void ensureWindowClass(WNDCLASSEXW wc)
{
    wc.cbSize = sizeof wc;
    wc.hInstance = thisModule();
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A class that is already present is neither registered again nor added to the list.
    if (GetClassInfoExW(wc.hInstance, wc.lpszClassName, &existing))
        return;
    if (RegisterClassExW(&wc)) {
        std::vector<std::wstring> &names = registered();
        if (std::find(names.begin(), names.end(), wc.lpszClassName) == names.end())
            names.emplace_back(wc.lpszClassName);
    }
}

HWND createMessageWindow(const wchar_t *className, WNDPROC proc, void *owner)
{
    WNDCLASSEXW wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = className;
    ensureWindowClass(wc);
    HWND window = CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, thisModule(), nullptr);
    // The owner is set after creation, so messages sent during CreateWindowExW see a null owner.
    if (window)
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    return window;
}

void unregisterWindowClasses()
{
    std::vector<std::wstring> &names = registered();
    // Names whose unregistration fails, such as a class with a window left, stay listed for a
    // later call.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::wstring &name) { return UnregisterClassW(name.c_str(), thisModule()) != 0; }),
                names.end());
}

} // namespace veska::win32
