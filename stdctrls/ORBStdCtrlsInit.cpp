/*
 * Stores, then clears, the host's service pointer in the shared CVServices global.
 */
#include "ORBStdCtrlsInit.h"

void CVPluginInit(ICVServices *Services)
{
    CVServices = Services;
}

void CVPluginUninit()
{
    CVServices = nullptr;
}
