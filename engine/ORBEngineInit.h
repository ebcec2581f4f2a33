#pragma once
// The engine module's plug-in entry points.

#include "ORBInterface.h"

// Keeps the host's services in CVServices and makes the engine icons.
CV_PLUGIN_EXPORT void CVPluginInit(ICVServices *Services);
// Frees the icons, then empties CVServices.
CV_PLUGIN_EXPORT void CVPluginUninit();
