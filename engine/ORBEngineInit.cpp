#include "ORBEngineInit.h"

#include "CVFontTable.h"
#include "ORBEngineRes.h"

void CVPluginInit(ICVServices *Services)
{
    CVServices = Services;
    if (!EngineRes)
        EngineRes = new TORBEngineRes;
    // Before any map's fonts are made, on the main thread.
    CV_LoadStandInFonts();
}

void CVPluginUninit()
{
    delete EngineRes;
    EngineRes = nullptr;
    CVServices = nullptr;
}
