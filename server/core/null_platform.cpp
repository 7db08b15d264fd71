/*
 * Raises the shared port-not-open error when a closed RecordingPort is written to.
 */
#include "server/core/null_platform.h"

#include "common/error.h"
#include "common/platform_errors.h"

namespace veska::server {

void RecordingPort::throw_not_open() { throw Error(portNotOpenText()); }

} // namespace veska::server
