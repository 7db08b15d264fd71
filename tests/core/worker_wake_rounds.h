#pragma once

// Hand-overs between two threads through WorkerWake, as the update worker
// uses it: a lost wake leaves a round unfinished, and the rounds stop.
#include "plugin/core/worker_wake.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace veska::test {

// Runs `rounds` hand-overs; returns how many the worker finished within the
// time limit (all of them unless a wake was lost).
inline int workerWakeRounds(int rounds, std::chrono::seconds limit)
{
    plugin::WorkerWake wake;
    std::atomic<bool> flag{false}, sleeping{false}, quit{false};
    std::atomic<int> done{0};
    std::thread worker([&] {
        for (;;) {
            if (!flag.load(std::memory_order_acquire)) {
                sleeping.store(true, std::memory_order_seq_cst);
                for (;;) {
                    const auto ticket = wake.ticket();
                    if (quit.load(std::memory_order_seq_cst) || flag.load(std::memory_order_seq_cst))
                        break;
                    wake.sleep(ticket);
                }
                sleeping.store(false, std::memory_order_relaxed);
                if (!flag.load(std::memory_order_acquire))
                    return;
            }
            done.fetch_add(1, std::memory_order_relaxed);
            flag.store(false, std::memory_order_release);
        }
    });
    const auto end = std::chrono::steady_clock::now() + limit;
    for (int i = 0; i < rounds; ++i) {
        // Now and then the worker falls asleep first, now and then not.
        if (i % 7 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        flag.store(true, std::memory_order_seq_cst);
        if (sleeping.load(std::memory_order_seq_cst))
            wake.wake();
        while (flag.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
        if (flag.load(std::memory_order_acquire))
            break;
    }
    quit.store(true, std::memory_order_seq_cst);
    wake.wake();
    // A lost wake may also hold the worker asleep with the flag set: the
    // final wake above frees it.
    worker.join();
    return done.load();
}

} // namespace veska::test
