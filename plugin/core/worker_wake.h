#pragma once

#include <atomic>
#include <cstdint>

namespace veska::plugin {

// The update worker's sleep and its wake, on the platform's in-process
// primitives: a wake word that the sleeper waits on while it holds the
// value it read. The waker holds no lock and never waits for the worker.
//
//   worker:  t = ticket(); if (nothing to do) sleep(t);
//   waker:   publish the work; wake();
class WorkerWake
{
public:
    WorkerWake() = default;
    WorkerWake(const WorkerWake &) = delete;
    WorkerWake &operator=(const WorkerWake &) = delete;

    std::uint32_t ticket() const { return word_.load(std::memory_order_seq_cst); }
    // Returns once a wake came after the ticket was taken (or spuriously).
    void sleep(std::uint32_t ticket);
    void wake();

private:
    alignas(64) std::atomic<std::uint32_t> word_{0};
};

} // namespace veska::plugin
