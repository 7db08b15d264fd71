#include "win32/message_boxes.h"

#include "common/boxes.h"
#include "win32/text.h"

#include <atomic>
#include <deque>
#include <string>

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

// The non-blocking boxes: one box thread shows the waiting texts one after
// the other. A storm of failures costs one thread, one box at a time and a
// few waiting texts; what comes while the queue is full is turned down.
constexpr std::size_t kWaitingCap = 8;
constexpr std::size_t kTextCap = 4096;   // characters of one waiting text

struct BoxQueue
{
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE more = CONDITION_VARIABLE_INIT;
    std::deque<PendingBox> waiting;
    HANDLE thread = nullptr;
    DWORD threadId = 0;
    bool running = false;   // the thread serves the queue
    bool quit = false;      // it ends once its box is closed
};

BoxQueue &queue()
{
    static BoxQueue q;
    return q;
}

// The box thread holds a reference to this module, so a host that unloads
// the plugin while a box is open does not pull the code away under it.
DWORD WINAPI boxThread(void *)
{
    BoxQueue &q = queue();
    for (;;) {
        AcquireSRWLockExclusive(&q.lock);
        while (q.waiting.empty() && !q.quit)
            SleepConditionVariableSRW(&q.more, &q.lock, INFINITE, 0);
        if (q.quit) {
            q.running = false;
            ReleaseSRWLockExclusive(&q.lock);
            break;
        }
        PendingBox box = std::move(q.waiting.front());
        q.waiting.pop_front();
        ReleaseSRWLockExclusive(&q.lock);
        MessageBoxW(nullptr, box.text.c_str(), caption().c_str(), box.flags);
    }
    HMODULE self = nullptr;
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&boxThread), &self))
        FreeLibraryAndExitThread(self, 0);
    return 0;
}

// Under the queue's lock: the box thread, started when none serves.
bool ensureBoxThread(BoxQueue &q)
{
    q.quit = false;   // a thread on its way out after closeOpenBoxes serves on
    if (q.running)
        return true;
    HMODULE self = nullptr;
    // One more reference for the box thread; it drops it as it ends.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&boxThread), &self))
        return false;
    HANDLE thread = CreateThread(nullptr, 0, boxThread, nullptr, 0, nullptr);
    if (!thread) {
        FreeLibrary(self);
        return false;
    }
    if (q.thread)
        CloseHandle(q.thread);
    q.thread = thread;
    q.threadId = GetThreadId(thread);
    q.running = true;
    return true;
}

bool showNonBlocking(std::wstring text, UINT flags)
{
    if (text.size() > kTextCap)
        text.resize(kTextCap);
    BoxQueue &q = queue();
    AcquireSRWLockExclusive(&q.lock);
    const bool taken = q.waiting.size() < kWaitingCap && ensureBoxThread(q);
    if (taken)
        q.waiting.push_back({std::move(text), flags | MB_SETFOREGROUND});
    ReleaseSRWLockExclusive(&q.lock);
    if (taken)
        WakeConditionVariable(&q.more);
    return taken;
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
    bool offerError(const std::string &text) override
    {
        return showNonBlocking(wideFromUtf8(text), MB_OK | MB_ICONERROR);
    }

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
    // The box thread waits from now on, so no failure has to start one.
    BoxQueue &q = queue();
    AcquireSRWLockExclusive(&q.lock);
    ensureBoxThread(q);
    ReleaseSRWLockExclusive(&q.lock);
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
    BoxQueue &q = queue();
    AcquireSRWLockExclusive(&q.lock);
    q.waiting.clear();
    q.quit = true;
    const bool running = q.running;
    const DWORD id = q.threadId;
    HANDLE thread = q.thread;
    ReleaseSRWLockExclusive(&q.lock);
    WakeAllConditionVariable(&q.more);
    if (!running || !thread)
        return;
    const DWORD start = GetTickCount();
    // The thread may not have made its box yet: ask again until it ends.
    do
        EnumThreadWindows(id, closeBox, 0);
    while (WaitForSingleObject(thread, 20) == WAIT_TIMEOUT && GetTickCount() - start < kCloseWaitMs);
}

} // namespace veska::win32
