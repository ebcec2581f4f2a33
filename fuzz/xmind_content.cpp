// libFuzzer target: the XMind importer on its XML: the input is stored as
// content.xml in a valid archive, so that every input reaches the XML reader.

#include "FuzzHost.h"
#include "RawZip.h"

#include "CVXmindFrameManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInitApplication();
    const QByteArray archive = StoredZip("content.xml", FuzzBytes(data, size));
    FuzzImport(new TCVXmindFrameManager, FuzzWriteFile(QStringLiteral("map.xmind"), archive));
    return 0;
}
