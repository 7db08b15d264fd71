#include "plugin/core/worker_wake.h"

#include <windows.h>

namespace veska::plugin {

namespace {

// WaitOnAddress lives in KernelBase (Windows 8 and later) and has no import
// library the plugin may use, so it is looked up once. Without it (Windows 7)
// a slim reader/writer lock and a condition variable stand in; the waker
// then takes the lock for an instant.
struct AddressWait
{
    using Wait = BOOL(WINAPI *)(volatile VOID *, PVOID, SIZE_T, DWORD);
    using Wake = VOID(WINAPI *)(PVOID);
    Wait wait = nullptr;
    Wake wake = nullptr;

    AddressWait()
    {
        if (HMODULE kernelBase = GetModuleHandleW(L"kernelbase.dll")) {
            wait = reinterpret_cast<Wait>(reinterpret_cast<void *>(GetProcAddress(kernelBase, "WaitOnAddress")));
            wake = reinterpret_cast<Wake>(reinterpret_cast<void *>(GetProcAddress(kernelBase, "WakeByAddressSingle")));
        }
        if (!wait || !wake)
            wait = nullptr, wake = nullptr;
    }
};

const AddressWait &addressWait()
{
    static const AddressWait functions;
    return functions;
}

SRWLOCK fallbackLock = SRWLOCK_INIT;
CONDITION_VARIABLE fallbackWake = CONDITION_VARIABLE_INIT;

} // namespace

void WorkerWake::sleep(std::uint32_t ticket)
{
    const AddressWait &a = addressWait();
    if (a.wait) {
        a.wait(&word_, &ticket, sizeof ticket, INFINITE);
        return;
    }
    AcquireSRWLockExclusive(&fallbackLock);
    while (word_.load(std::memory_order_seq_cst) == ticket)
        SleepConditionVariableSRW(&fallbackWake, &fallbackLock, INFINITE, 0);
    ReleaseSRWLockExclusive(&fallbackLock);
}

void WorkerWake::wake()
{
    word_.fetch_add(1, std::memory_order_seq_cst);
    const AddressWait &a = addressWait();
    if (a.wake) {
        a.wake(&word_);
        return;
    }
    AcquireSRWLockExclusive(&fallbackLock);
    ReleaseSRWLockExclusive(&fallbackLock);
    WakeAllConditionVariable(&fallbackWake);
}

} // namespace veska::plugin
