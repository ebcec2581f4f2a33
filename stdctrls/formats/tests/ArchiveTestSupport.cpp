/*
 * Helpers for the archive importers' tests: a fixed text measure so that topic sizes are exact
 * numbers, writing and reading zip archives (one of them with an entry whose header claims another
 * size than its data inflates to), a host that opens files into a manager with plain sheets, text
 * outlines of a sheet's topics, and generators of documents in three mind-map formats. Walk gives
 * Outline, TopicCount and TopicAt the same pre-order, so TopicAt(f, n) is the topic on line n of
 * Outline(f). GenerateTree builds one fixed tree that EmitTree feeds to every generator, and
 * HasNotes and IsCollapsed pick extras from a topic's index alone, so the same count always gives
 * the same document.
 */
#include "ArchiveTestSupport.h"

#include "CVPlainSheetHost.h"
#include "ORBChildNode.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "QuaZipWriter.h"
#include "RawZip.h"

#include <QFile>
#include <QXmlStreamWriter>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <algorithm>
#include <utility>
#include <vector>

void InstallFixedTextMeasure()
{
    // Width ignores the font: text.size() counts UTF-16 units times kTestCharWidth, so "主题 7" (4
    // units) is 4 * kTestCharWidth wide and every text is kTestTextHeight high.
    TORBChildNode::SetTextMeasure([](const TORBChildNode &, const QString &text) {
        return QSize(kTestCharWidth * int(text.size()), kTestTextHeight);
    });
}

bool WriteArchive(const QString &path, const TArchiveEntries &entries)
{
    // Each pair becomes one item, first as the entry name and second as its bytes, in the order
    // given.
    QVector<QuaZipItem> items;
    items.reserve(entries.size());
    for (const auto &entry : entries)
        items.append({entry.first, entry.second});
    return WriteQuaZip(path, items);
}

QByteArray LyingArchive(const QString &entry, quint32 declaredSize, qint64 inflatedSize)
{
    // A single entry whose stored data is deflated zeros of inflatedSize bytes, with the CRC of
    // that data, while the header declares declaredSize; a reader that trusts the header is thus
    // told a different size than it will get.
    RawZipEntry lie;
    lie.name = entry.toUtf8();
    quint32 crc = 0;
    lie.storedBytes = RawDeflateZeros(inflatedSize, &crc);
    lie.crc = crc;
    lie.declaredSize = declaredSize;
    return BuildZip({lie});
}

QByteArray ReadArchiveEntry(const QString &archive, const QString &entry)
{
    QuaZip zip(archive);
    // The entry name must match case-sensitively; an archive that will not open, a missing entry
    // and an entry that cannot be read all give an empty array, as does an empty entry.
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(entry, QuaZip::csSensitive))
        return QByteArray();
    QuaZipFile file(&zip);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opened (truncating what was there) and every byte was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

TImportHost::TImportHost(TORBFrameManager *manager)
    : m_manager(manager)
{
    // Set up here so that each Open below finds the manager already prepared by CVHostPlainSheets.
    CVHostPlainSheets(m_manager.get());
}

QStringList TImportHost::Captions() const
{
    QStringList out;
    for (int i = 0; i < m_manager->Count(); ++i)
        out << m_manager->GetItemText(i);
    return out;
}

void TImportHost::Open(const QString &fileName)
{
    // No frame is passed, so every sheet of the file must come from the manager's OnInitFrame;
    // InitFrame raises CVError when none is handed back.
    m_manager->DoOpen(fileName, nullptr);
}

namespace {

// Visits a sheet's topics in tree order without recursion.
template <typename Visit> void Walk(TORBGraphicFrame *frame, Visit visit)
{
    std::vector<std::pair<TORBGraphicNode *, int>> stack;
    // Roots go on in reverse so the first root is popped first; with roots A and B the stack is
    // [B, A] and A is visited first.
    for (int i = frame->Count() - 1; i >= 0; --i)
        stack.push_back({frame->GetItem(i), 0});
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        // A false return ends the whole walk, not just this branch; TopicAt relies on this to stop
        // at its match.
        if (!visit(node, depth))
            return;
        // Children are pushed last to first for the same reason, so each child and its subtree are
        // visited before the next sibling.
        for (TORBGraphicNode *c = node->LastChild(); c; c = c->PreviousSibling())
            stack.push_back({c, depth + 1});
    }
}

} // namespace

QStringList Outline(TORBGraphicFrame *frame, int details)
{
    QStringList out;
    Walk(frame, [&](TORBGraphicNode *n, int depth) {
        // Two spaces per level; the flags in details then add suffixes in this fixed order,
        // whichever of them are set.
        QString line = QString(depth * 2, QLatin1Char(' ')) + n->Text();
        if (details & odBounds)
            line += QStringLiteral(" [%1,%2 %3x%4]").arg(n->Left()).arg(n->Top()).arg(n->Width()).arg(n->Height());
        if (details & odSide)
            line += n->IsLeft() ? QStringLiteral(" L") : QStringLiteral(" R");
        if (details & odVisible)
            line += n->Visible() ? QStringLiteral(" shown") : QStringLiteral(" hidden");
        if (details & odExpanded)
            line += n->Expanded() ? QStringLiteral(" +") : QStringLiteral(" -");
        if (details & odHint)
            line += QStringLiteral(" hint=") + n->Hint();
        if (details & odNotes)
            line += QStringLiteral(" notes=") + n->Description();
        if (details & odFont)
            line += QStringLiteral(" font=%1/%2").arg(n->Font().Name).arg(n->Font().Size);
        if (details & odLink)
            line += QStringLiteral(" link=%1:%2").arg(int(n->LinkType())).arg(n->Link());
        out << line;
        return true;
    });
    return out;
}

int TopicCount(TORBGraphicFrame *frame)
{
    int count = 0;
    Walk(frame, [&](TORBGraphicNode *, int) {
        ++count;
        return true;
    });
    return count;
}

TORBGraphicNode *TopicAt(TORBGraphicFrame *frame, int n)
{
    TORBGraphicNode *found = nullptr;
    int i = 0;
    Walk(frame, [&](TORBGraphicNode *node, int) {
        // n is the zero-based pre-order index; a negative n or one past the last topic leaves
        // found null.
        if (i++ == n) {
            found = node;
            return false;
        }
        return true;
    });
    return found;
}

namespace {

// A deterministic tree: branching 2-8, at most 8 levels below the central
// topic, built level by level. Index 0 is the central topic.
struct TGenerated
{
    std::vector<int> Parent;
    std::vector<int> Depth;
    std::vector<std::vector<int>> Children;
};

TGenerated GenerateTree(int topics)
{
    // Index 0 is the central topic with no parent (-1) and depth 0; Parent, Depth and Children
    // always grow together, one entry per topic.
    TGenerated g;
    g.Parent.push_back(-1);
    g.Depth.push_back(0);
    g.Children.emplace_back();
    quint32 seed = 12345;
    // A fixed seed, so every call builds the same tree; next() gives a value in 0..32767.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    std::vector<int> queue{0};
    size_t head = 0;
    // Breadth-first: parents are taken from the queue in index order. Both loops stop once there
    // are topics + 1 entries, so topics = 3 gives the central topic and indices 1, 2, 3, all
    // children of 0 since the first branching is at least 2.
    while (int(g.Parent.size()) <= topics && head < queue.size()) {
        const int parent = queue[head++];
        // next() % 7 is 0..6, so each parent gets 2 to 8 children unless the count runs out first.
        const int branching = 2 + int(next() % 7);
        for (int i = 0; i < branching && int(g.Parent.size()) <= topics; ++i) {
            const int index = int(g.Parent.size());
            g.Parent.push_back(parent);
            g.Depth.push_back(g.Depth[size_t(parent)] + 1);
            g.Children.emplace_back();
            g.Children[size_t(parent)].push_back(index);
            // Topics at depth 8 are never queued, so none gets children and no topic is deeper
            // than 8.
            if (g.Depth.back() < 8)
                queue.push_back(index);
        }
    }
    return g;
}

bool HasNotes(int i)
{
    // Topics 3, 13, 23 and so on.
    return i % 10 == 3;
}

bool IsCollapsed(const TGenerated &g, int i)
{
    // Topics 7, 27, 47 and so on, but only those that have children; the central topic never is.
    return i > 0 && i % 20 == 7 && !g.Children[size_t(i)].empty();
}

// Depth-first, document order: open(i) before the children, close(i) after.
template <typename Open, typename Close>
void EmitTree(const TGenerated &g, Open open, Close close)
{
    // Each entry holds a topic and the position of its next child to emit.
    std::vector<std::pair<int, size_t>> stack{{0, 0}};
    open(0);
    while (!stack.empty()) {
        auto &[node, next] = stack.back();
        const std::vector<int> &children = g.Children[size_t(node)];
        if (next < children.size()) {
            // next is advanced before push_back, which may reallocate the vector that node and
            // next refer to.
            const int child = children[next++];
            open(child);
            stack.push_back({child, 0});
        } else {
            close(node);
            stack.pop_back();
        }
    }
}

QString TopicText(int i)
{
    return i == 0 ? QStringLiteral("中心主题") : QStringLiteral("主题 %1").arg(i);
}

} // namespace

QByteArray GenerateXmindContent(int topics, bool folded)
{
    // The central topic is the root topic; each topic with children opens children/topics
    // type="attached" in open, and close ends those two before the topic itself.
    const TGenerated g = GenerateTree(topics);
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("xmap-content"));
    xml.writeDefaultNamespace(QStringLiteral("urn:xmind:xmap:xmlns:content:2.0"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("sheet"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("sheet1"));
    EmitTree(g,
             [&](int i) {
                 xml.writeStartElement(QStringLiteral("topic"));
                 xml.writeAttribute(QStringLiteral("id"), QStringLiteral("t%1").arg(i));
                 // With folded false no topic is marked folded, whatever IsCollapsed says.
                 if (folded && IsCollapsed(g, i))
                     xml.writeAttribute(QStringLiteral("branch"), QStringLiteral("folded"));
                 xml.writeTextElement(QStringLiteral("title"), TopicText(i));
                 if (HasNotes(i)) {
                     xml.writeStartElement(QStringLiteral("notes"));
                     xml.writeTextElement(QStringLiteral("plain"), QStringLiteral("备注 %1").arg(i));
                     xml.writeEndElement();
                 }
                 if (!g.Children[size_t(i)].empty()) {
                     xml.writeStartElement(QStringLiteral("children"));
                     xml.writeStartElement(QStringLiteral("topics"));
                     xml.writeAttribute(QStringLiteral("type"), QStringLiteral("attached"));
                 }
             },
             [&](int i) {
                 if (!g.Children[size_t(i)].empty()) {
                     xml.writeEndElement();
                     xml.writeEndElement();
                 }
                 xml.writeEndElement();
             });
    // The sheet's title comes after its root topic, still inside the sheet.
    xml.writeTextElement(QStringLiteral("title"), QStringLiteral("画布 1"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

QByteArray GenerateConceptDocument(int topics)
{
    const TGenerated g = GenerateTree(topics);
    // Outline numbers: the position among the siblings, joined by ".".
    std::vector<QString> numbers(g.Parent.size());
    // Indices are given breadth-first, so a parent's index is lower than its child's and
    // numbers[parent] is already set; the second child of main topic 1 gets "1.2".
    for (size_t i = 1; i < g.Parent.size(); ++i) {
        const int parent = g.Parent[i];
        const auto &siblings = g.Children[size_t(parent)];
        const int position =
                int(std::find(siblings.begin(), siblings.end(), int(i)) - siblings.begin()) + 1;
        numbers[i] = parent == 0 ? QString::number(position)
                                 : numbers[size_t(parent)] + QLatin1Char('.') + QString::number(position);
    }
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Document"));
    xml.writeStartElement(QStringLiteral("StylePresets"));
    xml.writeStartElement(QStringLiteral("StylePreset"));
    xml.writeStartElement(QStringLiteral("MainTopicStyle"));
    xml.writeStartElement(QStringLiteral("Style"));
    xml.writeTextElement(QStringLiteral("FontName"), QStringLiteral("Noto Sans CJK SC"));
    xml.writeTextElement(QStringLiteral("FontSize"), QStringLiteral("14.5"));
    // Closes Style, MainTopicStyle, StylePreset and StylePresets.
    for (int i = 0; i < 4; ++i)
        xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("Projects"));
    xml.writeStartElement(QStringLiteral("Project"));
    xml.writeTextElement(QStringLiteral("Project"), QStringLiteral("画布 1"));
    xml.writeTextElement(QStringLiteral("Name"), TopicText(0));
    xml.writeStartElement(QStringLiteral("MTask"));
    xml.writeTextElement(QStringLiteral("OutlineNumber"), QStringLiteral("0"));
    xml.writeStartElement(QStringLiteral("BranchPos"));
    xml.writeAttribute(QStringLiteral("PreferedWidth"), QStringLiteral("120"));
    xml.writeEmptyElement(QStringLiteral("Position"));
    xml.writeAttribute(QStringLiteral("x"), QStringLiteral("1400.5"));
    xml.writeAttribute(QStringLiteral("y"), QStringLiteral("1450.25"));
    // Closes BranchPos, then MTask: the central topic is the MTask, not a Task.
    xml.writeEndElement();
    xml.writeEndElement();
    // Tasks in document order: a parent before its children.
    EmitTree(g,
             [&](int i) {
                 if (i == 0)
                     return;
                 xml.writeStartElement(QStringLiteral("Task"));
                 xml.writeTextElement(QStringLiteral("OutlineNumber"), numbers[size_t(i)]);
                 xml.writeTextElement(QStringLiteral("Name"), TopicText(i));
                 // Always written, empty for topics without notes, so empty hyperlinks are part of
                 // what is tested.
                 xml.writeTextElement(QStringLiteral("Hyperlinks"),
                                      HasNotes(i) ? QStringLiteral("https://example.com/%1").arg(i)
                                                  : QString());
                 xml.writeEndElement();
             },
             [](int) {});
    // Closes Project, Projects and Document.
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

QByteArray GenerateMindManagerDocument(int topics)
{
    const TGenerated g = GenerateTree(topics);
    // Qualified names as the file has them ("ap:Topic").
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    // The prefix is part of each name and the namespace is written as a plain attribute, so the
    // output keeps "ap:" exactly as written here.
    xml.writeStartElement(QStringLiteral("ap:Map"));
    xml.writeAttribute(QStringLiteral("xmlns:ap"),
                       QStringLiteral("http://schemas.mindjet.com/MindManager/Application/2003"));
    xml.writeStartElement(QStringLiteral("ap:OneTopic"));
    EmitTree(g,
             [&](int i) {
                 xml.writeStartElement(QStringLiteral("ap:Topic"));
                 if (!g.Children[size_t(i)].empty())
                     xml.writeStartElement(QStringLiteral("ap:SubTopics"));
             },
             [&](int i) {
                 if (!g.Children[size_t(i)].empty())
                     xml.writeEndElement();
                 // Text and offset are written on close, after ap:SubTopics ends, so a topic's
                 // children come before its own text.
                 xml.writeStartElement(QStringLiteral("ap:Text"));
                 xml.writeAttribute(QStringLiteral("PlainText"), TopicText(i));
                 xml.writeEmptyElement(QStringLiteral("ap:Font"));
                 xml.writeEndElement();
                 if (i > 0) {
                     // Main topics alternate sides; the rest follow their parent.
                     const bool left = g.Parent[size_t(i)] == 0 && i % 2 == 0;
                     xml.writeEmptyElement(QStringLiteral("ap:Offset"));
                     xml.writeAttribute(QStringLiteral("CX"), left ? QStringLiteral("-300.5")
                                                                   : QStringLiteral("26."));
                     xml.writeAttribute(QStringLiteral("CY"), QStringLiteral("0."));
                 }
                 xml.writeEndElement();
             });
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("ap:StyleGroup"));
    xml.writeStartElement(QStringLiteral("ap:LabelTopicDefaultsGroup"));
    xml.writeStartElement(QStringLiteral("ap:DefaultText"));
    xml.writeEmptyElement(QStringLiteral("ap:Font"));
    xml.writeAttribute(QStringLiteral("Size"), QStringLiteral("12."));
    xml.writeAttribute(QStringLiteral("Name"), QStringLiteral("Segoe UI"));
    // Closes DefaultText, LabelTopicDefaultsGroup, StyleGroup and the root ap:Map.
    for (int i = 0; i < 4; ++i)
        xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}
