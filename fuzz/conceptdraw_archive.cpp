// libFuzzer target: the ConceptDraw importer on raw archive bytes (the zip
// layer and whatever passes it).

#include "FuzzHost.h"

#include "CVConceptmindFrameManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInitApplication();
    FuzzImport(new TCVConceptmindFrameManager, FuzzWriteFile(QStringLiteral("map.cdmz"), FuzzBytes(data, size)));
    return 0;
}
