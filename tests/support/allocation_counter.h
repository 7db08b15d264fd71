#pragma once

#include <cstddef>

namespace veska::test {

// Counts the calls of the global operator new on this thread while alive.
// Only test programs that compile allocation_counter.cpp may use it.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter &) = delete;
    AllocationCounter &operator=(const AllocationCounter &) = delete;

    std::size_t count() const;

private:
    std::size_t start_;
};

} // namespace veska::test
