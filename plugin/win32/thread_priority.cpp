/*
 * Drops the calling thread to below-normal priority; the GetCurrentThread pseudo-handle needs no
 * closing.
 */
#include "plugin/core/update_worker.h"

#include <windows.h>

namespace veska::plugin {

void lowerThisThreadsPriority()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

} // namespace veska::plugin
