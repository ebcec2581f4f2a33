#include "ORBFrameManager.h"

#include "CVError.h"
#include "CVGraphicHeap.h"
#include "CVBandPainter.h"
#include "CVSharedFont.h"
#include "CVLinkFixup.h"
#include "CVMapBuilder.h"
#include "CVMapRecords.h"
#include "CVMapWriter.h"
#include "CVParsedMapCache.h"
#include "CVTitleMeasures.h"
#include "CVXmlWriter.h"
#include "ORBFuncUtils.h"
#include "ORBGraphicFrame.h"
#include "ORBEngineRes.h"
#include "ORBGraphicNode.h"

#include <QBuffer>
#include <QScopeGuard>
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
#include <mutex>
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
    // Parse everything into plain records before building any topic, so
    // malformed XML leaves the frame empty. Usually the validator parsed the
    // file moments ago and left the records in the cache.
    std::unique_ptr<TCVTitleMeasures> measures;
    std::unique_ptr<TCVMapRecords> parsed = TCVParsedMapCache::Take(FileName, &measures);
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
    TCVMapBuilder builder(records, fixup, std::move(measures));
    TORBGraphicFrame *frame = Frame;
    // What was made ready and not taken goes back, however the read ends.
    const auto release = qScopeGuard([] { CVGraphicHeap::ReleaseReserve(); });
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

// The sheets' previews, painted in bands by a few worker threads, sheet
// after sheet, and by the thread that takes them. The drawing only reads
// the sheets.
class TSheetPreviews
{
public:
    TSheetPreviews(std::vector<TORBGraphicFrame *> sheets, int workers) : m_sheets(std::move(sheets))
    {
        for (size_t i = 0; i < m_sheets.size(); ++i)
            m_state.push_back(std::make_unique<TSheet>());
        for (int i = 0; i < workers; ++i)
            m_workers.emplace_back([this] {
                // The previews paint text: fonts of this thread's own.
                TCVThreadFonts fonts;
                for (size_t s = 0; s < m_sheets.size() && !m_stop; ++s) {
                    const std::shared_ptr<TCVBandPainter> painter = Prepared(s);
                    while (painter && !m_stop && painter->PaintBand()) {
                    }
                }
            });
    }
    ~TSheetPreviews()
    {
        m_stop = true;
        for (std::thread &t : m_workers)
            t.join();
    }

    // Whether the sheet's preview is painted.
    bool Done(size_t sheet)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const TSheet &s = *m_state[sheet];
        return s.painter && s.painter->IsDone();
    }

    // The sheet's preview as PNG in Base64, painted in this thread as far
    // as the workers left it; it never makes the save fail (a blank image
    // stands in).
    QByteArray Take(size_t sheet)
    {
        QByteArray hex;
        try {
            const std::shared_ptr<TCVBandPainter> painter = Prepared(sheet);
            if (!painter)
                std::rethrow_exception(m_state[sheet]->error);
            hex = TORBFrameManager::ImageToHex(painter->Finish());
        } catch (const std::exception &) {
        }
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_state[sheet]->painter.reset();
        }
        if (hex.isEmpty()) {
            QImage blank(1, 1, QImage::Format_RGB32);
            blank.fill(Qt::white);
            hex = TORBFrameManager::ImageToHex(blank);
        }
        return hex;
    }

private:
    // A large sheet's preview is cut into bands that threads take in turn.
    static constexpr int kTopicsForBands = 2000;
    static constexpr int kBands = 8;

    struct TSheet
    {
        std::once_flag prepared;
        std::shared_ptr<TCVBandPainter> painter;
        std::exception_ptr error;
    };

    std::shared_ptr<TCVBandPainter> Prepared(size_t sheet)
    {
        TSheet &s = *m_state[sheet];
        std::call_once(s.prepared, [&] {
            TORBGraphicFrame *frame = m_sheets[sheet];
            std::shared_ptr<TCVBandPainter> painter;
            try {
                painter = frame->PreviewPainter(TORBFrameManager::kPreviewMaxPixels,
                                                frame->NodeTotal() >= kTopicsForBands ? kBands : 1);
            } catch (...) {
                s.error = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(m_lock);
            s.painter = std::move(painter);
        });
        std::lock_guard<std::mutex> lock(m_lock);
        return s.painter;
    }

    std::vector<TORBGraphicFrame *> m_sheets;
    std::vector<std::unique_ptr<TSheet>> m_state;
    std::mutex m_lock;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_workers;
};

// Appends what was written into from (from its start) to to.
void CopyWritten(QIODevice &from, QIODevice &to)
{
    if (!from.seek(0))
        throw CVError(from.errorString());
    QByteArray chunk(256 * 1024, Qt::Uninitialized);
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
    // Painting the previews is most of a save: worker threads paint them,
    // a large sheet's in bands. Each sheet's preview comes before its
    // topics in the file; while the preview a sheet awaits is being
    // painted, this thread writes the topics of that sheet and the next
    // ones into a file of their own (on disk, not in memory), copied into
    // place behind the preview, and then paints what is left of the
    // preview itself. Every thread costs memory (fonts of its own): a save
    // paints in three besides this one.
    EngineResources();
    constexpr int kWorkers = 3;
    std::vector<TORBGraphicFrame *> sheets;
    for (int i = 0; i < Count(); ++i)
        sheets.push_back(GetItem(i));
    TSheetPreviews previews(std::move(sheets), qBound(0, QThread::idealThreadCount() - 1, kWorkers));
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
        while (nextAhead < Count() && !previews.Done(size_t(i))) {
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
        xml.WriteCDATA(QByteArrayView(previews.Take(size_t(i))));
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
