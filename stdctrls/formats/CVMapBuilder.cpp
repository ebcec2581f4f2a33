#include "CVMapBuilder.h"

#include "CVFontTable.h"
#include "CVLinkFixup.h"
#include "CVMapRecords.h"
#include "CVTitleMeasures.h"
#include "CVValueConvert.h"
#include "CVWorkPulse.h"
#include "ORBGraphicFrame.h"
#include "ORBMainNode.h"
#include "ORBNodeLine.h"
#include "ORBNodeLinkLine.h"
#include "ORBNodeLinkLineList.h"
#include "ORBNormalLine.h"
#include "CVGraphicHeap.h"

#include <QFontMetrics>

#include <thread>

#include <memory>
#include <vector>

namespace {

// Notes come back with CR LF line ends: the XML reader turned every line
// end into LF. A CR already before an LF stays.
QString NotesText(QByteArrayView utf8)
{
    if (!utf8.contains('\n'))
        return QString::fromUtf8(utf8);
    QByteArray out;
    out.reserve(utf8.size() + utf8.size() / 16 + 2);
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r'))
            out.append('\r');
        out.append(utf8[i]);
    }
    return QString::fromUtf8(out);
}

// Kinds stored as ordinals; a line or arrow kind that no kind has (a damaged
// file) reads as the default. A topic's link kind is kept as read, so saving
// writes it back; an unknown kind shows no marker and opens nothing.
TCVNodeLineType LineTypeOf(int v)
{
    return v == nltStraight ? nltStraight : nltBezier;
}

TORBLinkType LinkTypeOf(int v)
{
    return TORBLinkType(v);
}

TCVNodeAroowsType AroowsTypeOf(int v)
{
    return v >= natNone && v <= natBoth ? TCVNodeAroowsType(v) : natLeft;
}

} // namespace

TCVMapBuilder::TCVMapBuilder(const TCVMapRecords &records, TCVLinkFixup &fixup,
                             std::unique_ptr<TCVTitleMeasures> measures)
    : m_records(records), m_fixup(fixup), m_measures(std::move(measures))
{
    if (!m_measures)
        m_measures = Prepare(records);
}

namespace {
// Small maps are measured and made as they come.
constexpr size_t kWorthPreparing = 2000;
} // namespace

std::unique_ptr<TCVTitleMeasures> TCVMapBuilder::Prepare(const TCVMapRecords &records)
{
    const size_t topics = records.Topics().size();
    if (topics < kWorthPreparing)
        return nullptr;
    std::thread room([topics, links = records.Links().size()] { MakeRoomFor(topics, links); });
    std::unique_ptr<TCVTitleMeasures> measures = TCVTitleMeasures::Measure(records);
    room.join();
    return measures;
}

void TCVMapBuilder::MakeRoomFor(size_t topics, size_t links)
{
    if (topics < kWorthPreparing)
        return;
    CVGraphicHeap::Reserve(sizeof(TORBChildNode), topics);
    CVGraphicHeap::Reserve(sizeof(TORBNormalLine), topics);
    CVGraphicHeap::Reserve(sizeof(TORBNodeLinkLineList), topics);
    CVGraphicHeap::Reserve(sizeof(TORBNodeLinkLine), links);
}

TCVMapBuilder::~TCVMapBuilder() = default;

void TCVMapBuilder::BuildSheet(const TCVSheetRecord &sheet, TORBGraphicFrame *frame)
{
    const std::vector<TCVTopicRecord> &topics = m_records.Topics();
    struct TLevel
    {
        qint32 Next; // the record of the next child to make
        TORBGraphicNode *Parent;
    };
    std::vector<TLevel> stack;
    for (qint32 rootIndex : sheet.Topics) {
        const TCVTopicRecord &root = topics[size_t(rootIndex)];
        TORBGraphicNode *node = BuildTopic(root, nullptr, frame);
        stack.push_back({root.FirstChild, node});
        while (!stack.empty()) {
            TLevel &level = stack.back();
            if (level.Next < 0) {
                stack.pop_back();
                continue;
            }
            const TCVTopicRecord &record = topics[size_t(level.Next)];
            level.Next = record.NextSibling;
            TORBGraphicNode *child = BuildTopic(record, level.Parent, frame);
            stack.push_back({record.FirstChild, child});
        }
    }
}

TORBChildNode *TCVMapBuilder::BuildTopic(const TCVTopicRecord &record, TORBGraphicNode *parent,
                                         TORBGraphicFrame *frame)
{
    // Only a topic directly in "items" is a central topic: "ismain" on a
    // nested topic would list one topic both as a centre and as a child.
    // A topic directly in "items" is always one, or nothing would save it.
    TCVWorkPulse::Tick(); // between two topics: a cancelled read ends here
    std::unique_ptr<TORBChildNode> made;
    if (!parent)
        made = std::make_unique<TORBMainNode>();
    else
        made = std::make_unique<TORBChildNode>();
    TORBChildNode *node = made.get();
    try {
        FillTopic(node, record, parent, frame);
    } catch (...) {
        // A half-made topic goes (with its link lines) before the error
        // ends the read.
        made.reset();
        throw;
    }
    return made.release(); // the sheet owns it now
}

void TCVMapBuilder::FillTopic(TORBChildNode *node, const TCVTopicRecord &r,
                              TORBGraphicNode *parent, TORBGraphicFrame *frame)
{
    const TCVMapRecords &rec = m_records;
    auto bytes = [&](TCVTopicField f) { return rec.Bytes(rec.Field(r, f), TCVMapRecords::FieldName(f)); };
    auto text = [&](TCVTopicField f) { return rec.Text(rec.Field(r, f), TCVMapRecords::FieldName(f)); };
    auto integer = [&](TCVTopicField f) { return CVStrToInt(bytes(f)); };
    auto boolean = [&](TCVTopicField f) { return CVStrToBool(bytes(f)); };

    // Loading: the sheet reports nothing and the layout waits.
    node->SetTag(-1);
    if (!parent) {
        auto *main = static_cast<TORBMainNode *>(node);
        frame->AddNode(main);
        const QByteArrayView shape = bytes(tfShape);
        if (!shape.isEmpty())
            main->SetShape(TORBMainNodeShape(CVStrToInt(shape)));
    }
    for (qint32 i = 0; i < r.ImagesCount; ++i)
        node->Images().append(CVStrToInt(rec.Bytes(rec.Images()[size_t(r.ImagesFirst + i)], "img")));

    const QString id = text(tfId).trimmed();
    if (!id.isEmpty()) {
        node->SetID(id);
        m_fixup.AddTopic(id, node);
    }

    const int left = integer(tfLeft);
    const int top = integer(tfTop);
    const int width = integer(tfWidth);
    const int height = integer(tfHeight);
    node->SetBounds(left, top, width, height);

    TCVFont font;
    font.Color = IntToTColor(integer(tfFontColor));
    font.Size = integer(tfFontSize);
    font.Name = Shared(m_fontName, bytes(tfFontName));
    font.Italic = boolean(tfFontItalic);
    font.Bold = boolean(tfFontBold);
    font.Underline = boolean(tfFontUnderline);
    font.StrikeOut = boolean(tfFontStrikeOut);
    node->SetFont(font);

    TCVPen pen;
    pen.Color = IntToTColor(integer(tfLineColor));
    pen.Width = integer(tfLineWidth);
    pen.Style = PenStyleFromOrdinal(integer(tfLineStyle));
    node->SetPen(pen);
    const int lineType = integer(tfLineType);
    if (node->NodeLine())
        node->NodeLine()->SetLineType(LineTypeOf(lineType));
    node->SetBrushColor(IntToTColor(integer(tfBkColor)));

    node->SetDescription(NotesText(bytes(tfDescription)));
    ReadLinkLines(node, r);
    node->SetHint(text(tfHint));
    node->SetBuf(Shared(m_expanded, bytes(tfExpanded)));
    const QByteArrayView linkType = bytes(tfLinkType);
    if (!linkType.isEmpty()) {
        node->SetLinkType(LinkTypeOf(CVStrToInt(linkType)));
        if (node->LinkType() == nlNode)
            m_fixup.AddTopicLink(node);
    }
    node->SetLink(text(tfLink));
    // On the sheet once its values are in, so the sheet files it once.
    node->SetFrame(frame);
    node->SetPopupMenu(frame->ChildPopupMenu.data());

    if (parent) {
        parent->AddChild(node);
        // The parent's stored expansion takes effect with its first child.
        const bool expanded = CVStrToBool(QStringView(parent->Buf()));
        if (expanded != parent->Expanded()) {
            const int tag = parent->Tag();
            parent->SetTag(-1);
            parent->SetExpanded(expanded);
            parent->SetTag(tag == -1 ? 0 : tag);
        }
        node->SetVisible(parent->Expanded() && parent->Visible());
    }
    node->SetTag(0);
    QString title;
    QSize extent;
    // The layout sees none of the topic's children yet, nor the width an
    // import or a folded branch gave the box: a stored box that holds its
    // content keeps its size and place, so a map reads back as it was
    // written. One too small for its title grows.
    if (m_measures && m_measures->Take(size_t(&r - rec.Topics().data()), node->Font(), title, extent)) {
        node->SeedTextExtent(title, extent);
        node->SetLoadedText(title);
    } else {
        node->SetLoadedText(text(tfText));
    }
}

const QString &TCVMapBuilder::Shared(TShared &cache, QByteArrayView utf8)
{
    // Most topics of a map share a font name and an expansion text: one
    // string serves them all.
    if (cache.Bytes != utf8) {
        cache.Bytes = utf8.toByteArray();
        cache.Text = QString::fromUtf8(utf8);
    }
    return cache.Text;
}

void TCVMapBuilder::ReadLinkLines(TORBChildNode *node, const TCVTopicRecord &r)
{
    TORBNodeLinkLineList *list = node->NodeLinkLine();
    if (!list)
        return;
    for (qint32 i = 0; i < r.LinksCount; ++i) {
        const TCVLinkRecord &item = m_records.Links()[size_t(r.LinksFirst + i)];
        if (!item.HasId)
            continue;
        auto bytes = [&](TCVLinkField f) {
            return m_records.Bytes(item.Fields[f], TCVMapRecords::LinkFieldName(f));
        };
        TORBNodeLinkLine *line = list->AddNewItem();
        line->DestNodeID = QString::fromUtf8(bytes(lfId));
        QPoint points[4];
        unsigned mask = 0;
        for (int p = 0; p < 4; ++p) {
            const QByteArrayView value = bytes(TCVLinkField(lfP1 + p));
            const qsizetype comma = value.indexOf(',');
            if (comma < 1)
                continue; // unreadable: keep the point the new line started with
            points[p] = QPoint(CVStrToInt(value.first(comma)), CVStrToInt(value.sliced(comma + 1)));
            line->SetPoint(p, points[p]);
            mask |= 1u << p;
        }
        line->SetPenColor(IntToTColor(CVStrToInt(bytes(lfColor))));
        line->SetPenWidth(CVStrToInt(bytes(lfPenWidth)));
        line->SetPenStyle(PenStyleFromOrdinal(CVStrToInt(bytes(lfLineType))));
        line->StoreAroowsType(AroowsTypeOf(CVStrToInt(bytes(lfAroowsType))));
        m_fixup.AddLine(line, points, mask);
    }
}
