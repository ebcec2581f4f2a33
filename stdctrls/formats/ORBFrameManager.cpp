#include "ORBFrameManager.h"

#include "CVError.h"
#include "CVSharedFont.h"
#include "CVLinkFixup.h"
#include "CVMapBuilder.h"
#include "CVMapRecords.h"
#include "CVMapWriter.h"
#include "CVParsedMapCache.h"
#include "CVXmlWriter.h"
#include "ORBFuncUtils.h"
#include "ORBGraphicFrame.h"
#include "ORBEngineRes.h"
#include "ORBGraphicNode.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

TORBFrameManager::TORBFrameManager() = default;

TORBFrameManager::~TORBFrameManager() = default;

void TORBFrameManager::DoOpen()
{
    DoOpen(FileName, FFrame);
}

TORBGraphicFrame *TORBFrameManager::InitFrame(const QString &SheetName, TORBGraphicFrame *Current)
{
    TORBGraphicFrame *frame = Current;
    if (OnInitFrame)
        OnInitFrame(this, SheetName, FTabSet, frame);
    if (!frame)
        throw CVError(QStringLiteral("没有可以放置分页 [ %1 ] 的画布。").arg(SheetName));
    FVScrollRange = frame->VertRange();
    FHScrollRange = frame->HorzRange();
    return frame;
}

void TORBFrameManager::DoOpen(const QString &FileName, TORBGraphicFrame *Frame)
{
    if (!QFileInfo(FileName).isFile())
        return;
    // The whole file is read into light records first: a file that is not
    // well-formed XML makes nothing. The validator has usually just read it.
    std::unique_ptr<TCVMapRecords> parsed = TCVParsedMapCache::Take(FileName);
    if (!parsed) {
        parsed = std::make_unique<TCVMapRecords>();
        parsed->ReadFile(FileName);
    }
    const TCVMapRecords &records = *parsed;
    if (records.RootNameAttribute() != "corvanta")
        return;
    FVersion = records.Text(records.Version(), "ver");
    FRemark = records.Text(records.Remark(), "remark");

    TCVLinkFixup fixup;
    fixup.Reserve(qsizetype(records.Topics().size()));
    TCVMapBuilder builder(records, fixup);
    TORBGraphicFrame *frame = Frame;
    for (const TCVSheetRecord &sheet : records.Sheets()) {
        frame = InitFrame(records.Text(sheet.Caption, "caption"), frame);
        builder.BuildSheet(sheet, frame);
        fixup.Resolve();
    }
}

QByteArray TORBFrameManager::ImageToHex(const QImage &Bitmap)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(Bitmap))
        return QByteArray();
    return EncodeBase64(png.constData(), int(png.size()));
}

namespace {

// A sheet's preview; it never makes the save fail.
QByteArray PreviewOf(TORBGraphicFrame *frame)
{
    QByteArray hex;
    try {
        hex = TORBFrameManager::ImageToHex(frame->ExportPreview(TORBFrameManager::kPreviewMaxPixels));
    } catch (const std::exception &) {
    }
    if (hex.isEmpty()) {
        QImage blank(1, 1, QImage::Format_RGB32);
        blank.fill(Qt::white);
        hex = TORBFrameManager::ImageToHex(blank);
    }
    return hex;
}

} // namespace

namespace {

// Runs work in a thread of its own; Take waits for its result and hands
// on what the work raised.
class TSaveJob
{
public:
    explicit TSaveJob(std::function<QByteArray()> work)
        : m_thread([this, work = std::move(work)] {
              // The previews paint text: fonts of this thread's own.
              TCVThreadFonts fonts;
              try {
                  m_result = work();
              } catch (...) {
                  m_error = std::current_exception();
              }
          })
    {
    }
    ~TSaveJob()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    QByteArray Take()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_error)
            std::rethrow_exception(m_error);
        return std::move(m_result);
    }

private:
    QByteArray m_result;
    std::exception_ptr m_error;
    std::thread m_thread;
};

} // namespace

void TORBFrameManager::DoSave()
{
    TCVParsedMapCache::Clear();
    QSaveFile file(FileName);
    if (FileName.isEmpty() || !file.open(QIODevice::WriteOnly))
        throw CVError(QStringLiteral("无法保存文件 [ %1 ]：%2").arg(FileName, file.errorString()));

    // Topics keep sheet coordinates whatever a view's scrolling.
    FScrollX = 0;
    FScrollY = 0;
    // Painting the previews is most of a save: they are painted in threads
    // of their own (a few at a time) while this thread writes the topics of
    // the sheets before them. The drawing only reads the sheets.
    EngineResources();
    constexpr int kPreviewThreads = 3;
    std::vector<std::unique_ptr<TSaveJob>> previews(static_cast<size_t>(Count()));
    auto startPreview = [&](int i) {
        if (i < Count()) {
            TORBGraphicFrame *frame = GetItem(i);
            previews[size_t(i)] = std::make_unique<TSaveJob>([frame] { return PreviewOf(frame); });
        }
    };
    for (int i = 0; i < kPreviewThreads; ++i)
        startPreview(i);
    TCVXmlWriter xml(&file);
    xml.WriteStartDocument();
    xml.WriteStartElement("doc");
    xml.WriteAttribute("name", QStringLiteral("corvanta"));
    xml.WriteStartElement("fileinfo");
    if (FVersion.isEmpty())
        FVersion = QStringLiteral("1.0.0");
    xml.WriteTextElement("ver", FVersion);
    xml.WriteTextElement("remark", FRemark);
    xml.WriteEndElement();
    for (int i = 0; i < Count(); ++i) {
        xml.WriteStartElement("sheet");
        xml.WriteAttribute("caption", GetItemText(i));
        xml.WriteStartElement("image");
        xml.WriteCDATA(QByteArrayView(previews[size_t(i)]->Take()));
        previews[size_t(i)].reset();
        startPreview(i + kPreviewThreads);
        xml.WriteEndElement();
        TCVMapWriter topics(xml, FScrollX, FScrollY);
        TORBGraphicFrame *frame = GetItem(i);
        for (int k = 0; k < frame->Count(); ++k) {
            xml.WriteStartElement("items");
            topics.WriteTopic(frame->GetItem(k));
            xml.WriteEndElement();
        }
        xml.WriteEndElement();
    }
    xml.WriteEndDocument();
    if (!file.commit())
        throw CVError(QStringLiteral("无法保存文件 [ %1 ]：%2").arg(FileName, file.errorString()));
}

void TORBFrameManager::GetLevelMaxTop(TORBGraphicNode *Node, int &Top)
{
    for (TORBGraphicNode *n = Node; n && n->ChildCount() > 0;) {
        TORBGraphicNode *last = n->LastChild();
        const int bottom = last->Top() + last->Height();
        if (Top < bottom)
            Top = bottom + 20;
        n = last;
    }
}

void TORBFrameManager::SetHScrollRange(TORBGraphicFrame *Frame, int Value)
{
    FHScrollRange = Value;
    if (Frame)
        Frame->SetHorzRange(Value);
}

void TORBFrameManager::SetVScrollRange(TORBGraphicFrame *Frame, int Value)
{
    if (!Frame)
        return;
    Frame->SetVertRange(Value);
    FVScrollRange = Frame->VertRange();
}

void TORBFrameManager::SetScrollBoxSize(int Width, int Height)
{
    if (FFrame && FFrame->Owner())
        FFrame->Owner()->resize(Width, Height);
}
