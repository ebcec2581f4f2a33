#pragma once
// Entry points of the sharing module.

#include "ORBInterface.h"

// Keeps the host's services in CVServices and creates the module's
// user-interface part (the share button), owned by the application.
CV_PLUGIN_EXPORT void CVPluginInit(ICVServices *Services);
// Empties CVServices; the user-interface part stays until the application
// destroys what it owns.
CV_PLUGIN_EXPORT void CVPluginUninit();
