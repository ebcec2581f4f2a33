#include "BenchDocument.h"

#include "CVError.h"
#include "CVFileValidators.h"
#include "CVFrameManagerRegistry.h"
#include "ORBFrameEx.h"
#include "ORBFrameManager.h"
#include "ORBGraphicNode.h"
#include "ORBNodeLinkLineList.h"
#include "ZipArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

constexpr int kSheetRange = 3000;

bool IsZip(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    return head == QByteArray("PK\x03\x04", 4) || head == QByteArray("PK\x05\x06", 4);
}

} // namespace

TCVOpenFileType DetectOpenFileType(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return oftFolder;
    if (!info.exists())
        throw CVError(QStringLiteral("文件不存在：%1").arg(path));
    if (IsZip(path)) {
        CVZipArchive archive(path);
        if (archive.open().ok()) {
            for (const CVZipEntry &e : archive.entries()) {
                if (e.rawName == "content.xml")
                    return oftXMind;
                if (e.rawName == "CDDocument.xml")
                    return oftConceptMind;
                if (e.rawName == "Document.xml")
                    return oftMangerMind;
            }
        }
        throw CVError(QStringLiteral("无法识别的压缩文件：%1").arg(path));
    }
    // Only the root element is needed to tell the XML kinds apart.
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        QXmlStreamReader xml(&f);
        xml.setNamespaceProcessing(false);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.qualifiedName() == QLatin1String("map"))
                return oftFreeMind;
            if (xml.attributes().value(QLatin1String("name")) == QLatin1String("corvanta"))
                return oftCorvanta;
            break;
        }
    }
    throw CVError(QStringLiteral("无法识别的文件类型：%1").arg(path));
}

TBenchDocument::TBenchDocument() = default;

TBenchDocument::~TBenchDocument() = default;

TORBGraphicFrame *TBenchDocument::NewSheet(const QString &caption)
{
    auto *frame = new TORBFrameEx;
    frame->SetHorzRange(kSheetRange);
    frame->SetVertRange(kSheetRange);
    m_manager->Add(caption, frame);
    return frame;
}

TORBFrameManager &TBenchDocument::NewMap()
{
    auto *map = new TORBFrameManager;
    m_manager.reset(map);
    return *map;
}

void TBenchDocument::Open(const QString &path, TCVOpenFileType kind)
{
    const TCVFrameManagerClasses cls = CVFrameManagerClassOf(kind);
    if (cls.IsNull())
        throw TBenchNotBuilt{CVOpenFileTypeName(kind)};
    const TCVFileValidator validate = CVValidatorOf(kind);
    if (!validate || !validate(path))
        throw CVError(QStringLiteral("无法打开 [ %1 ] 文件，请确认该文件的有效性").arg(path));
    m_manager.reset(cls.Create());
    if (auto *reader = dynamic_cast<TORBFrameManager *>(m_manager.get())) {
        reader->OnInitFrame = [this](TORBFrameManager *, const QString &name, QTabBar *&,
                                     TORBGraphicFrame *&frame) { frame = NewSheet(name); };
    }
    m_manager->FileName = path;
    m_manager->Open();
}

void TBenchDocument::Save(const QString &path)
{
    m_manager->FileName = path;
    m_manager->Save();
}

TBenchCounts TBenchDocument::Counts() const
{
    TBenchCounts c;
    if (!m_manager)
        return c;
    c.Sheets = m_manager->Count();
    for (int i = 0; i < c.Sheets; ++i) {
        TORBGraphicFrame *frame = m_manager->GetItem(i);
        c.Topics += frame->NodeTotal();
        c.Central += frame->Count();
        for (TORBGraphicNode *node : frame->AllNodes())
            if (node->NodeLinkLine())
                c.LinkLines += node->NodeLinkLine()->ItemCount();
    }
    return c;
}
