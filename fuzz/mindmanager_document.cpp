// libFuzzer target: the MindManager importer on its XML: the input is stored as
// Document.xml in a valid archive, so that every input reaches the XML reader.

#include "FuzzHost.h"
#include "RawZip.h"

#include "CVMangermindFrameManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInitApplication();
    const QByteArray archive = StoredZip("Document.xml", FuzzBytes(data, size));
    FuzzImport(new TCVMangermindFrameManager, FuzzWriteFile(QStringLiteral("map.mmap"), archive));
    return 0;
}
