// libFuzzer target: the MindManager importer on raw archive bytes (the zip
// layer and whatever passes it).

#include "FuzzHost.h"

#include "CVMangermindFrameManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInitApplication();
    FuzzImport(new TCVMangermindFrameManager, FuzzWriteFile(QStringLiteral("map.mmap"), FuzzBytes(data, size)));
    return 0;
}
