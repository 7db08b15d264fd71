#include "plugin/core/worker_wake.h"

namespace veska::plugin {

// The standard atomic wait: a futex on Linux, no lock on the waker's side.
void WorkerWake::sleep(std::uint32_t ticket) { word_.wait(ticket, std::memory_order_seq_cst); }

void WorkerWake::wake()
{
    word_.fetch_add(1, std::memory_order_seq_cst);
    word_.notify_one();
}

} // namespace veska::plugin
