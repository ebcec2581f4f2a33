// libFuzzer target: the XMind importer on raw archive bytes (the zip
// layer and whatever passes it).

#include "FuzzHost.h"

#include "CVXmindFrameManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInitApplication();
    FuzzImport(new TCVXmindFrameManager, FuzzWriteFile(QStringLiteral("map.xmind"), FuzzBytes(data, size)));
    return 0;
}
