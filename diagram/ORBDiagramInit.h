#pragma once
// Entry points of the map editor module.

#include "ORBInterface.h"

CV_PLUGIN_EXPORT void CVPluginInit(ICVServices *Services);
CV_PLUGIN_EXPORT void CVPluginUninit();
CV_PLUGIN_EXPORT void CVPluginPrepare(int argc, char **argv);
