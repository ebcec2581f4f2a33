/*
 * Stores the host's services and creates the share module; uninit clears only the services.
 */
#include "CVNetInit.h"

#include "CVNetUI.h"

void CVPluginInit(ICVServices *Services)
{
    CVServices = Services;
    TCVDMUI::Create();
}

void CVPluginUninit()
{
    CVServices = nullptr;
}
