#pragma once

// The plugin's boxes are the programs' shared ones; the plugin's code and
// tests name them in its own namespace.
#include "common/boxes.h"

namespace veska::plugin {
using veska::BoxMode;
using veska::Boxes;
using veska::installBoxes;
using veska::RecordingBoxes;
using veska::showError;
using veska::showMessage;
} // namespace veska::plugin
