#include "ORBDiagramInit.h"

#include "CVOwnership.h"
#include "CVStartRead.h"
#include "DiagramSettings.h"
#include "ORBDiagramUI.h"

void CVPluginInit(ICVServices *Services)
{
    CVServices = Services;
    // Handed to the application's ownership list, which destroys in reverse
    // order: the map windows (created later) go first, and DMUI is gone
    // before the main window's destructor calls the plug-in exit.
    DMUI = new TDMUI;
    CVOwnership::Add(DMUI);
}

void CVPluginPrepare(int argc, char **argv)
{
    // Taken over by the entry or ended by the exit; when neither runs (a
    // module listed before this one failed), it ends with the application.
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
