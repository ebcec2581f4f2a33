// libFuzzer target: the ConceptDraw importer on its XML: the input is stored as
// CDDocument.xml in a valid archive, so that every input reaches the XML reader.

#include "FuzzHost.h"
#include "RawZip.h"

#include "CVConceptmindFrameManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInitApplication();
    const QByteArray archive = StoredZip("CDDocument.xml", FuzzBytes(data, size));
    FuzzImport(new TCVConceptmindFrameManager, FuzzWriteFile(QStringLiteral("map.cdmz"), archive));
    return 0;
}
