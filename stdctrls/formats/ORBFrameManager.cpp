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
#include <QTemporaryFile>
#include <QThread>
#include <QWidget>

#include <atomic>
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

// A sheet's preview, painted in up to threads threads; it never makes the
// save fail.
QByteArray PreviewOf(TORBGraphicFrame *frame, int threads)
{
    QByteArray hex;
    try {
        hex = TORBFrameManager::ImageToHex(frame->ExportPreview(TORBFrameManager::kPreviewMaxPixels, threads));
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
              m_done = true;
          })
    {
    }
    // Whether Take would not wait.
    bool Done() const { return m_done; }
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
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// Appends what was written into from (from its start) to to.
void CopyWritten(QIODevice &from, QIODevice &to)
{
    if (!from.seek(0))
        throw CVError(from.errorString());
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = from.read(chunk.data(), chunk.size());
        if (n < 0)
            throw CVError(from.errorString());
        if (n == 0)
            return;
        if (to.write(chunk.constData(), n) != n)
            throw CVError(to.errorString());
    }
}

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
    // of their own (a few at a time). Each sheet's preview comes before its
    // topics in the file; while the preview a sheet awaits is being
    // painted, this thread writes the topics of that sheet and the next
    // ones into a file of their own (on disk, not in memory), copied into
    // place behind the preview. A map of one large sheet has its preview
    // painted in bands by the threads the other sheets would have had; each
    // thread costs memory (fonts of its own), so there are never more. The
    // drawing only reads the sheets.
    EngineResources();
    constexpr int kPreviewThreads = 3;
    constexpr int kTopicsForBands = 2000;
    std::vector<std::unique_ptr<TSaveJob>> previews(static_cast<size_t>(Count()));
    auto startPreview = [&](int i) {
        if (i < Count()) {
            TORBGraphicFrame *frame = GetItem(i);
            const int threads = Count() == 1 && frame->NodeTotal() >= kTopicsForBands ? kPreviewThreads : 1;
            previews[size_t(i)] = std::make_unique<TSaveJob>([frame, threads] { return PreviewOf(frame, threads); });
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

    auto writeTopics = [this](TCVXmlWriter &to, int i) {
        TCVMapWriter topics(to, FScrollX, FScrollY);
        TORBGraphicFrame *frame = GetItem(i);
        for (int k = 0; k < frame->Count(); ++k) {
            to.WriteStartElement("items");
            topics.WriteTopic(frame->GetItem(k));
            to.WriteEndElement();
        }
    };
    // The topics of sheets written ahead, by sheet; none when the file for
    // them could not be made (they are then written in turn).
    std::vector<std::unique_ptr<QTemporaryFile>> ahead(static_cast<size_t>(Count()));
    int nextAhead = 0;
    for (int i = 0; i < Count(); ++i) {
        nextAhead = qMax(nextAhead, i);
        while (nextAhead < Count() && !previews[size_t(i)]->Done()) {
            // Writing ahead only saves time: where it fails, the topics
            // are written in turn.
            auto topics = std::make_unique<QTemporaryFile>();
            if (!topics->open())
                break;
            try {
                TCVXmlWriter aheadXml(topics.get());
                writeTopics(aheadXml, nextAhead);
                aheadXml.Flush();
            } catch (const CVError &) {
                break;
            }
            ahead[size_t(nextAhead++)] = std::move(topics);
        }
        xml.WriteStartElement("sheet");
        xml.WriteAttribute("caption", GetItemText(i));
        xml.WriteStartElement("image");
        xml.WriteCDATA(QByteArrayView(previews[size_t(i)]->Take()));
        previews[size_t(i)].reset();
        startPreview(i + kPreviewThreads);
        xml.WriteEndElement();
        if (QTemporaryFile *topics = ahead[size_t(i)].get()) {
            xml.Flush();
            CopyWritten(*topics, file);
            ahead[size_t(i)].reset();
        } else {
            writeTopics(xml, i);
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
