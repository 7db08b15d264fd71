/*
 * Replaces the global operator new and delete so AllocationCounter can count allocations on its
 * own thread. counting is a nesting depth, so the count goes on until the outermost counter ends.
 * Each counter reports the thread's running total minus the value at its start.
 */
#include "tests/support/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local std::size_t allocations = 0;
thread_local int counting = 0;

void *allocate(std::size_t size)
{
    if (counting)
        ++allocations;
    // A zero-size request still allocates 1 byte, so every new returns a distinct non-null
    // pointer.
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

void *operator new(std::size_t size) { return allocate(size); }
void *operator new[](std::size_t size) { return allocate(size); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }

namespace veska::test {

AllocationCounter::AllocationCounter() : start_(allocations) { ++counting; }
AllocationCounter::~AllocationCounter() { --counting; }
std::size_t AllocationCounter::count() const { return allocations - start_; }

} // namespace veska::test
