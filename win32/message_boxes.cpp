#include "win32/message_boxes.h"

#include "common/boxes.h"
#include "win32/text.h"

#include <atomic>
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace veska::win32 {

namespace {

constexpr DWORD kCloseWaitMs = 3000;

std::atomic<HWND> boxOwner{nullptr};

// Set once at start, before any box can show.
std::wstring &caption()
{
    static std::wstring text;
    return text;
}

struct PendingBox
{
    std::wstring text;
    UINT flags;
};

// The threads of the non-blocking boxes that may still be open.
std::mutex threadsLock;
std::vector<HANDLE> &boxThreads()
{
    static std::vector<HANDLE> threads;
    return threads;
}

void forgetEndedThreads(std::vector<HANDLE> &threads)
{
    for (auto it = threads.begin(); it != threads.end();) {
        if (WaitForSingleObject(*it, 0) == WAIT_OBJECT_0) {
            CloseHandle(*it);
            it = threads.erase(it);
        } else {
            ++it;
        }
    }
}

// Runs one box on its own thread. The thread holds a reference to this
// module, so a host that unloads the plugin while the box is open does not
// pull the code away under it.
DWORD WINAPI boxThread(void *param)
{
    PendingBox *box = static_cast<PendingBox *>(param);
    MessageBoxW(nullptr, box->text.c_str(), caption().c_str(), box->flags);
    delete box;
    HMODULE self = nullptr;
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&boxThread), &self))
        FreeLibraryAndExitThread(self, 0);
    return 0;
}

void showNonBlocking(std::wstring text, UINT flags)
{
    auto *box = new PendingBox{std::move(text), flags | MB_SETFOREGROUND};
    HMODULE self = nullptr;
    // One more reference for the box thread; it drops it as it ends.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&boxThread), &self)) {
        delete box;
        return;
    }
    HANDLE thread = CreateThread(nullptr, 0, boxThread, box, 0, nullptr);
    if (!thread) {
        delete box;
        FreeLibrary(self);
        return;
    }
    std::lock_guard<std::mutex> guard(threadsLock);
    forgetEndedThreads(boxThreads());
    boxThreads().push_back(thread);
}

void showModal(const std::wstring &text, UINT flags)
{
    HWND owner = boxOwner.load();
    // Only a window of this thread may own the box: another thread's window
    // would join the two threads' input.
    if (owner && (!IsWindow(owner) || GetWindowThreadProcessId(owner, nullptr) != GetCurrentThreadId()))
        owner = nullptr;
    MessageBoxW(owner, text.c_str(), caption().c_str(), flags);
}

BOOL CALLBACK closeBox(HWND hwnd, LPARAM)
{
    wchar_t name[16] = {};
    GetClassNameW(hwnd, name, 16);
    if (std::wstring_view(name) == L"#32770")
        PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
    return TRUE;
}

class Win32Boxes : public Boxes
{
public:
    void error(const std::string &text, BoxMode mode) override { show(text, MB_OK | MB_ICONERROR, mode); }
    void message(const std::string &text, BoxMode mode) override { show(text, MB_OK, mode); }

private:
    static void show(const std::string &utf8, UINT flags, BoxMode mode)
    {
        std::wstring text = wideFromUtf8(utf8);
        if (mode == BoxMode::NonBlocking)
            showNonBlocking(std::move(text), flags);
        else
            showModal(text, flags);
    }
};

} // namespace

void installMessageBoxes(const std::wstring &text)
{
    caption() = text;
    // Lives as long as the process: boxes may be shown until the very end.
    static Win32Boxes *boxes = nullptr;
    if (!boxes) {
        boxes = new Win32Boxes;
        installBoxes(boxes);
    }
}

void setBoxOwner(HWND owner)
{
    boxOwner.store(owner);
}

void closeOpenBoxes()
{
    std::vector<HANDLE> threads;
    {
        std::lock_guard<std::mutex> guard(threadsLock);
        threads.swap(boxThreads());
    }
    const DWORD start = GetTickCount();
    forgetEndedThreads(threads);
    while (!threads.empty() && GetTickCount() - start < kCloseWaitMs) {
        // A thread may not have made its box yet: ask again until it ends.
        for (HANDLE thread : threads)
            EnumThreadWindows(GetThreadId(thread), closeBox, 0);
        // At most 64 handles a wait: wait on the first of them.
        WaitForMultipleObjects(static_cast<DWORD>(std::min<std::size_t>(threads.size(), MAXIMUM_WAIT_OBJECTS)),
                               threads.data(), TRUE, 20);
        forgetEndedThreads(threads);
    }
    std::lock_guard<std::mutex> guard(threadsLock);
    boxThreads().insert(boxThreads().end(), threads.begin(), threads.end());
}

} // namespace veska::win32
