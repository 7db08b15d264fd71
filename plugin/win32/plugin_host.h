#pragma once

#include "plugin/core/plugin.h"

namespace veska::plugin::win32 {

// The platform of the plugin inside a Windows host: its windows and its
// socket, made on the calling (simulator's) thread.
PluginHost &pluginHost();

} // namespace veska::plugin::win32
