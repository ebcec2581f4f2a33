#pragma once
// The node-controls module's plug-in entry points. The module registers no
// service and makes nothing at start; its icons are made on first use.

#include "ORBInterface.h"

// Keeps the host's services in CVServices.
CV_PLUGIN_EXPORT void CVPluginInit(ICVServices *Services);
// Empties CVServices.
CV_PLUGIN_EXPORT void CVPluginUninit();
