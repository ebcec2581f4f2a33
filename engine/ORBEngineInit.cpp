#include "ORBEngineInit.h"

#include "ORBEngineRes.h"

void CVPluginInit(ICVServices *Services)
{
    CVServices = Services;
    if (!EngineRes)
        EngineRes = new TORBEngineRes;
}

void CVPluginUninit()
{
    delete EngineRes;
    EngineRes = nullptr;
    CVServices = nullptr;
}
