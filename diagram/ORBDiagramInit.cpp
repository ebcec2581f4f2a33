#include "ORBDiagramInit.h"

#include "CVOwnership.h"
#include "CVStartRead.h"
#include "DiagramSettings.h"
#include "ORBDiagramUI.h"

void CVPluginInit(ICVServices *Services)
{
    CVServices = Services;
    // Owned by the application's list: destroyed after the document windows
    // (made later) and before the main window, whose end calls the exit.
    DMUI = new TDMUI;
    CVOwnership::Add(DMUI);
}

void CVPluginPrepare(int argc, char **argv)
{
    CVStartRead::Begin(argc, argv);
}

void CVPluginUninit()
{
    CVStartRead::Abandon();
    // Normally gone with the module already; a host that exits without
    // freeing it still gets the pages out of its dialog first.
    DestroyDiagramSettingsPages();
    CVServices = nullptr;
}
