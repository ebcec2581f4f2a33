#include "ORBDiagramInit.h"

void CVPluginInit(ICVServices *Services)
{
    CVServices = Services;
}

void CVPluginUninit()
{
    CVServices = nullptr;
}
