#include "CVFileValidators.h"

#include "CVError.h"
#include "CVFileStamp.h"
#include "CVFreemindValidator.h"
#include "CVMapRecords.h"
#include "CVParsedMapCache.h"
#include "CVXmlHandler.h"
#include "CVXmlReader.h"
#include "UnZipToStreamByName.h"

#include <QFileInfo>

namespace {

// Keeps the root element's name and its attribute "name"; reads the rest
// only so that a malformed document is still refused.
class TRootProbe : public TCVXmlHandler
{
public:
    QByteArray RootName;
    QByteArray NameAttribute; // empty also when missing
    bool HaveRoot = false;

    void Reset() override
    {
        RootName.clear();
        NameAttribute.clear();
        HaveRoot = false;
    }
    void StartElement(QByteArrayView name, const TCVXmlAttribute *attributes, int count) override
    {
        if (HaveRoot)
            return;
        HaveRoot = true;
        RootName = name.toByteArray();
        for (int i = 0; i < count; ++i)
            if (attributes[i].Name == QByteArrayView("name"))
                NameAttribute = attributes[i].Value.toByteArray();
    }
    void EndElement() override {}
    void Characters(QByteArrayView, bool) override {}
};

// A regular file (or a link to one): never a folder, device or pipe, which
// reading could hang on.
bool IsFile(const QString &fileName)
{
    return QFileInfo(fileName).isFile();
}

bool ValidateArchive(const QString &fileName, const char *entry, const char *rootName,
                     const QString &failure)
{
    if (!IsFile(fileName))
        return false;
    QByteArray data;
    CVZipResult result;
    try {
        result = UnZipToStreamByName(fileName, data, QString::fromLatin1(entry));
    } catch (const std::exception &) {
        throw CVError(failure);
    }
    if (!result.ok())
        throw CVError(failure);
    TRootProbe probe;
    TCVXmlReader::ReadData(data, probe);
    return probe.RootName == rootName;
}

} // namespace

QString CVXmindReadFailedMessage()
{
    return QStringLiteral("读取Xmind文件格式失败！");
}

QString CVConceptMindReadFailedMessage()
{
    return QStringLiteral("读取ConceptDraw MINDMAP文件格式失败！");
}

QString CVMangerMindReadFailedMessage()
{
    return QStringLiteral("读取MindManager文件格式失败！");
}

bool ValidateCorvantaFile(const QString &FileName)
{
    TCVParsedMapCache::Clear();
    if (!IsFile(FileName))
        return false;
    // The whole file is read anyway: read it into the records the open
    // that follows would make, and keep them for it.
    const TCVFileStamp before = TCVFileStamp::Of(FileName);
    auto records = std::make_unique<TCVMapRecords>();
    records->ReadFile(FileName);
    if (records->RootNameAttribute() != "corvanta")
        return false;
    TCVParsedMapCache::Store(before, std::move(records));
    return true;
}

bool ValidateFreemindFile(const QString &FileName)
{
    // Decoded as the FreeMind importer decodes it (legacy code pages).
    return ValidateFreemindMap(FileName);
}

bool ValidateXmindFile(const QString &FileName)
{
    return ValidateArchive(FileName, "content.xml", "xmap-content", CVXmindReadFailedMessage());
}

bool ValidateConceptMindFile(const QString &FileName)
{
    return ValidateArchive(FileName, "CDDocument.xml", "Document",
                           CVConceptMindReadFailedMessage());
}

bool ValidateMangerMindFile(const QString &FileName)
{
    return ValidateArchive(FileName, "Document.xml", "ap:Map", CVMangerMindReadFailedMessage());
}

bool ValidateFolder(const QString &FileName)
{
    return !FileName.isEmpty() && QFileInfo(FileName).isDir();
}

TCVFileValidator CVValidatorOf(TCVOpenFileType kind)
{
    switch (kind) {
    case oftCorvanta: return ValidateCorvantaFile;
    case oftFreeMind: return ValidateFreemindFile;
    case oftXMind: return ValidateXmindFile;
    case oftFolder: return ValidateFolder;
    case oftConceptMind: return ValidateConceptMindFile;
    case oftMangerMind: return ValidateMangerMindFile;
    }
    return nullptr;
}
