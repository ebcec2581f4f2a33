#include "ORBDiagramInit.h"

#include "CVOwnership.h"
#include "ORBDiagramUI.h"

void CVPluginInit(ICVServices *Services)
{
    CVServices = Services;
    // Owned by the application's list: destroyed after the document windows
    // (made later) and before the main window, whose end calls the exit.
    DMUI = new TDMUI;
    CVOwnership::Add(DMUI);
}

void CVPluginUninit()
{
    CVServices = nullptr;
}
