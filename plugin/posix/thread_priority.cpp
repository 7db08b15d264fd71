#include "plugin/core/update_worker.h"

#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace veska::plugin {

// Below normal, so composing and sending never slow the simulation. Windows
// never lets a below-normal thread pre-empt a normal one; a nice step of 1
// is only a slightly smaller share here, and the woken worker would still
// take the simulator's processor, so the native build steps down by 5.
void lowerThisThreadsPriority()
{
    const id_t tid = static_cast<id_t>(::gettid());
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, tid);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, tid, nice + 5);
}

} // namespace veska::plugin
