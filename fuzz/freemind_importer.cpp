// libFuzzer target: the FreeMind importer on any bytes, its notes' HTML
// (through the HTML-to-text converter) included.

#include "FuzzHost.h"

#include "CVFreemindFrameManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInitApplication();
    FuzzImport(new TCVFreemindFrameManager, FuzzWriteFile(QStringLiteral("map.mm"), FuzzBytes(data, size)));
    return 0;
}
