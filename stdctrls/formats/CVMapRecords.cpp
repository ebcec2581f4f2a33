/*
 * Parses a map document into flat records as the XML reader calls the handler methods. A stack of
 * contexts says which element is open (root, fileinfo, sheet, items, topic, value, images,
 * linkline, childs container), and m_ignore counts the depth inside a skipped subtree. Every text
 * is appended to one arena string and kept as an offset and length. A topic's fields are packed as
 * 16-bit offsets from its first value, with the rest in m_aside. Topics point to each other by
 * index through FirstChild and NextSibling, so no tree is built. ReadFile and ReadData reset and
 * reserve before the reader runs.
 */
#include "CVMapRecords.h"

#include "CVError.h"
#include "CVWorkPulse.h"
#include "CVXmlReader.h"

#include <QFileInfo>

#include <cstring>
#include <new>
#include <limits>

namespace {

// Indexed by TCVTopicField, so the order must match the enum; FieldOf does not use this table and
// compares its own literals, so a new field goes into both.
const char *const kFieldNames[tfFieldCount] = {
    "id", "text", "left", "top", "width", "height", "fontcolor", "fontsize", "fontname",
    "fontitalic", "fontbold", "fontunderline", "fontstrikeout", "linewidth", "linecolor",
    "linestyle", "linetype", "bkcolor", "description", "hint", "link", "linktype",
    "expanded", "ismain", "shape",
};

// Indexed by TCVLinkField; LinkFieldOf returns the position found here, so this order is also the
// field order.
const char *const kLinkFieldNames[lfFieldCount] = {
    "id", "p1", "p2", "p3", "p4", "color", "penwidth", "linetype", "aroowstype",
};

// Lengths must be equal before the bytes are compared, so "link" never matches "linktype".
inline bool Is(QByteArrayView name, const char *literal)
{
    const size_t n = std::strlen(literal);
    return size_t(name.size()) == n && std::memcmp(name.data(), literal, n) == 0;
}

// The topic field an element names, or -1.
int FieldOf(QByteArrayView name)
{
    // Sorted by how often the names occur does not matter much; the first
    // letter narrows it to a few.
    if (name.isEmpty())
        return -1;
    // The first byte picks a few candidates: "linktype" is tried against at most seven names under
    // 'l', and a name starting with any other letter returns -1 without a compare.
    switch (name[0]) {
    case 'i':
        if (Is(name, "id")) return tfId;
        if (Is(name, "ismain")) return tfIsMain;
        break;
    case 't':
        if (Is(name, "text")) return tfText;
        if (Is(name, "top")) return tfTop;
        break;
    case 'l':
        if (Is(name, "left")) return tfLeft;
        if (Is(name, "linewidth")) return tfLineWidth;
        if (Is(name, "linecolor")) return tfLineColor;
        if (Is(name, "linestyle")) return tfLineStyle;
        if (Is(name, "linetype")) return tfLineType;
        if (Is(name, "link")) return tfLink;
        if (Is(name, "linktype")) return tfLinkType;
        break;
    case 'w':
        if (Is(name, "width")) return tfWidth;
        break;
    case 'h':
        if (Is(name, "height")) return tfHeight;
        if (Is(name, "hint")) return tfHint;
        break;
    case 'f':
        if (Is(name, "fontcolor")) return tfFontColor;
        if (Is(name, "fontsize")) return tfFontSize;
        if (Is(name, "fontname")) return tfFontName;
        if (Is(name, "fontitalic")) return tfFontItalic;
        if (Is(name, "fontbold")) return tfFontBold;
        if (Is(name, "fontunderline")) return tfFontUnderline;
        if (Is(name, "fontstrikeout")) return tfFontStrikeOut;
        break;
    case 'b':
        if (Is(name, "bkcolor")) return tfBkColor;
        break;
    case 'd':
        if (Is(name, "description")) return tfDescription;
        break;
    case 'e':
        if (Is(name, "expanded")) return tfExpanded;
        break;
    case 's':
        if (Is(name, "shape")) return tfShape;
        break;
    default:
        break;
    }
    return -1;
}

int LinkFieldOf(QByteArrayView name)
{
    // Linear search over the nine link attribute names.
    for (int i = 0; i < lfFieldCount; ++i)
        if (Is(name, kLinkFieldNames[i]))
            return i;
    return -1;
}

} // namespace

TCVMapRecords::TCVMapRecords() = default;

// An out-of-range field gives "" instead of reading past the table.
const char *TCVMapRecords::FieldName(TCVTopicField field)
{
    return field >= 0 && field < tfFieldCount ? kFieldNames[field] : "";
}

const char *TCVMapRecords::LinkFieldName(TCVLinkField field)
{
    return field >= 0 && field < lfFieldCount ? kLinkFieldNames[field] : "";
}

void TCVMapRecords::ReadFile(const QString &fileName)
{
    // Reset comes first so records from an earlier read are dropped before the new size estimate
    // is reserved.
    Reset();
    Reserve(QFileInfo(fileName).size());
    TCVXmlReader::ReadFile(fileName, *this);
}

void TCVMapRecords::ReadData(const QByteArray &data)
{
    Reset();
    Reserve(data.size());
    TCVXmlReader::ReadData(data, *this);
}

// Room for what a document of this size can hold, so the records are never
// moved while they grow; pages that stay unused cost nothing.
void TCVMapRecords::Reserve(qint64 documentSize)
{
    if (documentSize <= 0)
        return;
    try {
        // Worked example: a 1,000,000-byte document reserves 1,000,000/250+16 = 4016 topics and
        // 500,064 arena bytes. The caps are kMaxTopics and 1 GiB.
        m_topics.reserve(size_t(qMin<qint64>(documentSize / 250 + 16, kMaxTopics)));
        m_arena.reserve(size_t(qMin<qint64>(documentSize / 2 + 64, qint64(1) << 30)));
    } catch (const std::bad_alloc &) {
        // Only a guess of the room needed: the records grow as they must.
    }
}

QByteArrayView TCVMapRecords::Bytes(TCVSlice slice, const char *elementName) const
{
    // A value holding elements fails with CVError naming the element. Missing (-1) and empty (0)
    // both fall to the empty view.
    if (slice.Length == TCVSlice::kComplex)
        throw CVError(QStringLiteral("元素“%1”不只包含一个文本节点")
                              .arg(QString::fromLatin1(elementName)));
    if (slice.Length <= 0)
        return QByteArrayView("", 0);
    return QByteArrayView(m_arena.data() + slice.Offset, slice.Length);
}

QString TCVMapRecords::Text(TCVSlice slice, const char *elementName) const
{
    const QByteArrayView bytes = Bytes(slice, elementName);
    // Both missing and empty values give a null QString.
    return bytes.isEmpty() ? QString() : QString::fromUtf8(bytes);
}

void TCVMapRecords::Reset()
{
    // m_topics.clear and m_arena.clear keep their capacity, so the reservation made next can reuse
    // it.
    m_arena.clear();
    m_stack.clear();
    m_ignore = 0;
    m_hasRoot = false;
    m_rootDone = false;
    m_rootName.clear();
    m_rootChildren = 0;
    m_walkStopped = false;
    m_lastRootChildText = false;
    m_haveFileInfo = false;
    m_version = TCVSlice();
    m_remark = TCVSlice();
    m_sheets.clear();
    m_topics.clear();
    m_images.clear();
    m_links.clear();
    m_aside.clear();
}

void TCVMapRecords::CheckArena(qsizetype more) const
{
    // Slice offsets and lengths are qint32, so the arena may not grow past qint32 max. The sum is
    // taken in qint64 so the check itself cannot overflow.
    if (qint64(m_arena.size()) + more > std::numeric_limits<qint32>::max())
        throw CVError(QStringLiteral("文件太大，无法读取。"));
}

TCVSlice TCVMapRecords::Store(QByteArrayView bytes)
{
    CheckArena(bytes.size());
    TCVSlice slice;
    // The offset is the arena size before the append, which is where the copied bytes begin.
    slice.Offset = qint32(m_arena.size());
    slice.Length = qint32(bytes.size());
    m_arena.append(bytes.data(), size_t(bytes.size()));
    return slice;
}

// A child of the root: the first is skipped; after it, children with a
// caption are sheets until the first one without.
void TCVMapRecords::RootChild()
{
    // Counts every root child, including text runs, comments and processing instructions. The
    // count before the call is the child's position, and position 0 is the skipped first child.
    m_lastRootChildText = false;
    ++m_rootChildren;
}

void TCVMapRecords::BeginValue(TCVSlice *target, qint32 topic, int field)
{
    TContext ctx;
    ctx.Kind = ctxValue;
    ctx.Target = target;
    ctx.Topic = topic;
    ctx.Field = field;
    // Characters appends the value's text at the arena end, so EndElement takes the length as the
    // growth since Start.
    ctx.Start = qint32(m_arena.size());
    m_stack.push_back(ctx);
}

void TCVMapRecords::BeginTopic(TContext &container)
{
    TCVWorkPulse::Breathe(); // a window waiting for a large file stays painted

    // Depth example: a topic in a sheet's items gets 0, a child inside a central topic's childs
    // gets 1, and its child 2.
    const qint32 depth = container.Kind == ctxItems
                                 ? 0
                                 : m_topics[size_t(container.Index)].Depth + 1;
    if (depth > kMaxTopicDepth)
        throw CVError(QStringLiteral("导图的分支层次过深（超过 %1 层），无法读取。")
                              .arg(kMaxTopicDepth));
    // Checked before emplace_back, so at most kMaxTopics records ever exist.
    if (qint64(m_topics.size()) >= kMaxTopics)
        throw CVError(QStringLiteral("导图的主题太多（超过 %1 个），无法读取。").arg(kMaxTopics));
    const qint32 index = qint32(m_topics.size());
    m_topics.emplace_back();
    m_topics.back().Depth = depth;
    // Three children A, B and C of one owner give owner.FirstChild = A, A.NextSibling = B and
    // B.NextSibling = C. Central topics go into the sheet's list instead.
    if (container.Kind == ctxItems) {
        m_sheets[size_t(container.Index)].Topics.push_back(index);
    } else if (container.LastChild >= 0) {
        m_topics[size_t(container.LastChild)].NextSibling = index;
    } else {
        m_topics[size_t(container.Index)].FirstChild = index;
    }
    // LastChild is set before push_back, because push_back may reallocate m_stack and leave
    // container pointing at freed memory.
    container.LastChild = index;
    TContext ctx;
    ctx.Kind = ctxTopic;
    ctx.Index = index;
    m_stack.push_back(ctx);
}

void TCVMapRecords::StartElement(QByteArrayView name, const TCVXmlAttribute *attributes,
                                 int count)
{
    // Each nested start inside a skipped element raises the count and each end lowers it, so the
    // whole subtree is passed over.
    if (m_ignore > 0) {
        ++m_ignore;
        return;
    }
    if (!m_hasRoot) {
        m_hasRoot = true;
        // Only the root's "name" attribute is read; the loop keeps the last match.
        for (int i = 0; i < count; ++i)
            if (Is(attributes[i].Name, "name"))
                m_rootName = attributes[i].Value.toByteArray();
        TContext ctx;
        ctx.Kind = ctxRoot;
        m_stack.push_back(ctx);
        return;
    }
    // After the root has ended the stack is empty, so any further element is skipped.
    if (m_stack.empty()) {
        ++m_ignore;
        return;
    }
    TContext &top = m_stack.back();
    switch (top.Kind) {
    case ctxRoot: {
        // Example: children fileinfo, sheet, sheet, other, sheet. Position 0 is fileinfo, 1 and 2
        // become sheets, and 3 has no caption and stops the walk. Position 4 is then skipped even
        // with a caption, because captions are no longer looked for.
        const int position = m_rootChildren;
        RootChild();
        // Only the first element named "fileinfo" counts, at any position, including position 0.
        const bool isFileInfo = !m_haveFileInfo && Is(name, "fileinfo");
        m_haveFileInfo = m_haveFileInfo || isFileInfo;
        const TCVXmlAttribute *caption = nullptr;
        if (position > 0 && !m_walkStopped) {
            for (int i = 0; i < count; ++i)
                if (Is(attributes[i].Name, "caption"))
                    caption = &attributes[i];
            if (!caption)
                m_walkStopped = true;
        }
        // Neither a sheet nor the first fileinfo: skipped with everything it holds.
        if (!caption && !isFileInfo) {
            ++m_ignore;
            return;
        }
        TContext ctx;
        // An element that is both the first fileinfo and captioned becomes a sheet whose FileInfo
        // flag still lets it supply ver and remark.
        ctx.Kind = caption ? ctxSheet : ctxFileInfo;
        ctx.FileInfo = isFileInfo;
        if (caption) {
            TCVSheetRecord sheet;
            sheet.Caption = Store(caption->Value);
            m_sheets.push_back(std::move(sheet));
            ctx.Index = qint32(m_sheets.size()) - 1;
        }
        m_stack.push_back(ctx);
        return;
    }
    case ctxFileInfo:
    case ctxSheet:
        if (top.FileInfo && Is(name, "ver") && m_version.IsMissing()) {
            // Length 0 makes IsMissing false at once, so a later "ver" is skipped. An empty
            // element then reads as empty, not missing.
            m_version.Length = 0;
            BeginValue(&m_version);
        } else if (top.FileInfo && Is(name, "remark") && m_remark.IsMissing()) {
            m_remark.Length = 0;
            BeginValue(&m_remark);
        } else if (top.Kind == ctxSheet && Is(name, "items")) {
            TContext ctx;
            ctx.Kind = ctxItems;
            ctx.Index = top.Index;
            m_stack.push_back(ctx);
        } else {
            ++m_ignore;
        }
        return;
    case ctxValue:
        // An element inside a value marks it complex. Its own text is dropped because m_ignore is
        // now above zero.
        top.Complex = true;
        ++m_ignore;
        return;
    case ctxItems:
    case ctxContainer:
        // Every element child of items or childs becomes a topic, whatever its name.
        BeginTopic(top);
        return;
    case ctxTopic: {
        TCVTopicRecord &topic = m_topics[size_t(top.Index)];
        const int field = FieldOf(name);
        if (field >= 0) {
            if (topic.Len[field] != TCVTopicRecord::kMissing) {
                // The first element of a field name wins and any later one is skipped.
                ++m_ignore; // only the first element of a name counts
                return;
            }
            // Len leaves kMissing here, so a repeat of the name is refused even before this value
            // ends.
            topic.Len[field] = 0; // present from now on
            BeginValue(nullptr, top.Index, field);
            return;
        }
        if (Is(name, "images") && !topic.SeenImages) {
            topic.SeenImages = true;
            // A topic's icons and link items are appended one after another while its images or
            // linkline element is open. Each topic's records therefore form one run, from
            // ImagesFirst or LinksFirst for ImagesCount or LinksCount entries.
            topic.ImagesFirst = qint32(m_images.size());
            TContext ctx;
            ctx.Kind = ctxImages;
            ctx.Index = top.Index;
            m_stack.push_back(ctx);
            return;
        }
        if (Is(name, "linkline") && !topic.SeenLinkLine) {
            topic.SeenLinkLine = true;
            topic.LinksFirst = qint32(m_links.size());
            TContext ctx;
            ctx.Kind = ctxLinkLine;
            ctx.Index = top.Index;
            m_stack.push_back(ctx);
            return;
        }
        if (Is(name, "childs") && !topic.SeenChilds) {
            topic.SeenChilds = true;
            TContext ctx;
            ctx.Kind = ctxContainer;
            ctx.Index = top.Index;
            m_stack.push_back(ctx);
            return;
        }
        ++m_ignore;
        return;
    }
    case ctxImages: {
        TCVTopicRecord &topic = m_topics[size_t(top.Index)];
        // Each child of images, whatever its name, is one icon value. Its slice pointer stays good
        // because nested elements are skipped, so m_images does not grow before the value ends.
        m_images.emplace_back();
        m_images.back().Length = 0;
        ++topic.ImagesCount;
        BeginValue(&m_images.back());
        return;
    }
    case ctxLinkLine: {
        TCVTopicRecord &topic = m_topics[size_t(top.Index)];
        TCVLinkRecord link;
        // Attributes without a link-field name are ignored. A repeated name keeps the last value,
        // and fields that are absent stay missing.
        for (int i = 0; i < count; ++i) {
            const int field = LinkFieldOf(attributes[i].Name);
            if (field < 0)
                continue;
            link.Fields[field] = Store(attributes[i].Value);
            if (field == lfId)
                link.HasId = true;
        }
        m_links.push_back(link);
        ++topic.LinksCount;
        ++m_ignore; // what an item holds is not read
        return;
    }
    }
}

void TCVMapRecords::EndElement()
{
    // No name is passed in: the ignore count and the stack alone say which element ends.
    if (m_ignore > 0) {
        --m_ignore;
        return;
    }
    if (m_stack.empty())
        return;
    TContext &top = m_stack.back();
    if (top.Kind == ctxValue) {
        TCVSlice slice;
        // Example: "Hello" appended from Start = 100 gives Offset 100 and Length 5.
        if (top.Complex) {
            slice.Length = TCVSlice::kComplex;
        } else {
            slice.Offset = top.Start;
            slice.Length = qint32(qint64(m_arena.size()) - top.Start);
        }
        if (top.Target)
            *top.Target = slice;
        else
            StoreField(top.Topic, top.Field, slice);
    }
    if (top.Kind == ctxRoot)
        m_rootDone = true;
    m_stack.pop_back();
}

void TCVMapRecords::StoreField(qint32 topic, int field, TCVSlice slice)
{
    TCVTopicRecord &t = m_topics[size_t(topic)];
    if (slice.Length == TCVSlice::kComplex) {
        t.Len[field] = TCVTopicRecord::kComplex;
        return;
    }
    // Example: Base 1000 and a value at 1200 of length 30 store Rel 200, Len 30. A value before
    // Base, more than 65,535 bytes after it, or at least kAside long goes to m_aside. The last
    // rule keeps real lengths from being read as markers.
    if (t.Base < 0)
        t.Base = slice.Offset;
    const qint64 rel = qint64(slice.Offset) - t.Base;
    if (rel >= 0 && rel <= 0xFFFF && slice.Length < TCVTopicRecord::kAside) {
        t.Rel[field] = quint16(rel);
        t.Len[field] = quint16(slice.Length);
    } else {
        t.Len[field] = TCVTopicRecord::kAside;
        m_aside.insert(qint64(topic) * tfFieldCount + field, slice);
    }
}

TCVSlice TCVMapRecords::Field(const TCVTopicRecord &topic, TCVTopicField field) const
{
    TCVSlice slice;
    switch (topic.Len[field]) {
    case TCVTopicRecord::kMissing:
        break;
    case TCVTopicRecord::kComplex:
        slice.Length = TCVSlice::kComplex;
        break;
    case TCVTopicRecord::kAside:
        // The topic index comes from the pointer difference, so topic must be an element of
        // m_topics, not a copy.
        slice = m_aside.value(qint64(&topic - m_topics.data()) * tfFieldCount + field);
        break;
    default:
        slice.Offset = topic.Base + topic.Rel[field];
        slice.Length = topic.Len[field];
        break;
    }
    return slice;
}

void TCVMapRecords::Characters(QByteArrayView text, bool cdata)
{
    // Text outside any value, or inside a skipped element, is dropped.
    if (m_ignore > 0 || m_stack.empty())
        return;
    TContext &top = m_stack.back();
    if (top.Kind == ctxValue) {
        CheckArena(text.size());
        // Text and CDATA runs of one value are appended in arrival order, so they join into one
        // text.
        m_arena.append(text.data(), size_t(text.size()));
        return;
    }
    // Non-whitespace text or any CDATA directly in the root counts as one child per run until
    // another child comes. After the first child it also stops the sheet walk.
    if (top.Kind == ctxRoot && !m_lastRootChildText && (cdata || !CVIsXmlWhitespace(text))) {
        RootChild();
        m_lastRootChildText = true;
        if (m_rootChildren > 1)
            m_walkStopped = true;
    }
}

void TCVMapRecords::Comment()
{
    // A comment directly in the root is a root child like any other: as the first it is the
    // skipped one, and after it no more sheets are read.
    if (m_ignore == 0 && !m_stack.empty() && m_stack.back().Kind == ctxRoot) {
        RootChild();
        if (m_rootChildren > 1)
            m_walkStopped = true;
    }
}

void TCVMapRecords::ProcessingInstruction()
{
    // Handled exactly like a comment.
    Comment();
}
