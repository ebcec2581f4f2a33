/*
 * Turns the callbacks of a streaming XML reader into a flat list of map nodes and the kept html of
 * their notes and rich titles. A stack of open elements, each tagged with a kind, decides what
 * each start tag means: its parent's kind chooses between a new node, a richcontent to keep, the
 * markup inside it, or a subtree to skip. Inside a kept html element every tag, attribute and text
 * is written back into a byte buffer with escaping, start tags left open until content or an end
 * follows; when the html element closes, the buffer is stored and its index put on the node. Read
 * resets all state first, and ReadFile checks the size and transcodes to UTF-8 before reading.
 */
#include "CVFreemindRecords.h"

#include "CVError.h"
#include "CVXmlReader.h"
#include "CVXmlTranscoder.h"

#include <QFile>

namespace {

// An exact, case-sensitive byte match, so "Map" or "LEFT" do not count.
bool Is(QByteArrayView a, const char *b)
{
    return a == QByteArrayView(b);
}

// Elements HTML knows to be empty; every other element is written with an
// end tag, since an HTML parser reads "<div/>" or "<style/>" as a start
// tag whose content runs on.
bool IsVoidElement(QByteArrayView name)
{
    // Compared without regard to case, as HTML tag names are, so "BR" is void too.
    static const char *const names[] = {"area", "base", "br", "col", "embed", "hr", "img",
                                        "input", "keygen", "link", "meta", "param", "source",
                                        "track", "wbr"};
    for (const char *n : names)
        if (name.compare(QByteArrayView(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

void TCVFreemindRecords::Read(const QByteArray &document)
{
    // Clears the nodes, markup and stack of an earlier read so that two reads never mix.
    Reset();
    TCVXmlReader::ReadData(document, *this);
}

void TCVFreemindRecords::ReadFile(const QString &fileName)
{
    QFile file(fileName);
    // A file that cannot be opened throws before any state changes.
    if (!file.open(QIODevice::ReadOnly))
        throw CVError(QStringLiteral("无法读取文件 [ %1 ]：%2").arg(fileName, file.errorString()));
    const qint64 size = file.size();
    // A file of exactly kMaxFileBytes is still accepted.
    if (size > kMaxFileBytes)
        throw CVError(QStringLiteral("文件 [ %1 ] 过大，无法导入。").arg(fileName));
    // Read in place from the file's pages where the system allows (a UTF-8
    // map, the usual case, is parsed as it lies); the records copy what they
    // keep.
    TCVXmlReader::WithContent(file, [this](QByteArrayView content) {
        // The raw wrap avoids copying the content, which lives only during this callback, so the
        // whole read must finish inside it.
        Read(TCVXmlTranscoder::ToUtf8(QByteArray::fromRawData(content.data(), content.size())));
    });
}

void TCVFreemindRecords::Reset()
{
    m_rootName.clear();
    m_nodes.clear();
    m_keptMarkup.clear();
    m_open.clear();
    m_haveRootNode = false;
    m_markup.clear();
    m_markupNames.clear();
    m_tagPending = false;
    m_markupNode = -1;
    m_markupIsTitle = false;
}

void TCVFreemindRecords::StartElement(QByteArrayView name, const TCVXmlAttribute *attributes,
                                      int count)
{
    // The first element is the root; only one named exactly "map" is read, any other gets kOther
    // so everything below it is skipped and IsMap is false.
    if (m_open.empty()) {
        m_rootName = name.toByteArray();
        m_open.push_back({Is(name, "map") ? kMap : kOther, false, -1});
        return;
    }
    TOpen &parent = m_open.back();
    switch (parent.Kind) {
    case kMap:
        // Only the first node under map is the root node; later ones are skipped with their
        // subtrees.
        if (Is(name, "node") && !m_haveRootNode) {
            m_haveRootNode = true;
            // Leaves the switch to build the node below; every other case returns.
            break; // read below
        }
        m_open.push_back({kOther, false, -1});
        return;
    case kNode:
        // A node inside a node is a child node, built below.
        if (Is(name, "node"))
            break;
        if (Is(name, "richcontent")) {
            bool titleType = false;
            // When TYPE appears more than once, the last one decides.
            for (int i = 0; i < count; ++i)
                if (Is(attributes[i].Name, "TYPE"))
                    titleType = Is(attributes[i].Value, "NODE");
            // The first rich title is the title; the first rich content
            // that is not, of whatever type, holds the notes, even when it
            // has no html and so gives none.
            const bool title = titleType && !parent.TitleSeen;
            // A second richcontent of TYPE NODE is no longer a title, so it becomes the note if
            // none was met yet.
            const bool note = !title && !parent.Seen;
            (title ? parent.TitleSeen : parent.Seen) = true;
            if (title || note) {
                m_open.push_back({kRichContent, false, parent.Node, title});
                return;
            }
        }
        m_open.push_back({kOther, false, -1});
        return;
    case kRichContent:
        // Only a richcontent's first html is kept; the markup buffers start empty for it.
        if (Is(name, "html") && !parent.Seen) {
            parent.Seen = true;
            m_markup.clear();
            m_markupNames.clear();
            m_tagPending = false;
            m_markupNode = parent.Node;
            m_markupIsTitle = parent.IsTitle;
            // The html tag itself goes into the kept markup.
            OpenMarkupTag(name, attributes, count);
            m_open.push_back({kMarkup, false, parent.Node});
        } else {
            m_open.push_back({kOther, false, -1});
        }
        return;
    // Inside kept html every element is copied, however deep.
    case kMarkup:
        OpenMarkupTag(name, attributes, count);
        m_open.push_back({kMarkup, false, parent.Node});
        return;
    // Everything inside a skipped element is skipped too, including node elements.
    case kOther:
        m_open.push_back({kOther, false, -1});
        return;
    }

    // A node of the tree.
    TCVFreemindNode node;
    // Here the parent is either the map or a node; under map this is the root node, with Parent -1
    // and Depth 0.
    node.Parent = parent.Kind == kNode ? parent.Node : -1;
    node.Depth = node.Parent >= 0 ? m_nodes[size_t(node.Parent)].Depth + 1 : 0;
    // Checked before the push: a node at exactly kMaxDepth is kept, one deeper throws.
    if (node.Depth > kMaxDepth)
        throw CVError(QStringLiteral("导图的分支层次过深（超过 %1 层），无法导入。").arg(kMaxDepth));
    // Checked before the push, so at most kMaxNodes nodes are ever stored.
    if (m_nodes.size() >= size_t(kMaxNodes))
        throw CVError(QStringLiteral("导图的节点过多（超过 %1 个），无法导入。").arg(kMaxNodes));
    for (int i = 0; i < count; ++i) {
        const TCVXmlAttribute &a = attributes[i];
        // The reader hands over UTF-8, so the value is decoded as such.
        if (Is(a.Name, "TEXT")) {
            node.Text = QString::fromUtf8(a.Value);
        } else if (Is(a.Name, "POSITION")) {
            node.HasPosition = true;
            // Any other value, "right" included, reads as right, yet HasPosition is still set.
            node.PositionLeft = Is(a.Value, "left");
        } else if (Is(a.Name, "FOLDED")) {
            node.Folded = Is(a.Value, "true");
        }
    }
    m_nodes.push_back(std::move(node));
    // The new node's index, so its children and richcontent can find it.
    m_open.push_back({kNode, false, int(m_nodes.size()) - 1});
}

void TCVFreemindRecords::EndElement()
{
    // Guards against an end with no open element.
    if (m_open.empty())
        return;
    const TOpen closing = m_open.back();
    m_open.pop_back();
    // Only elements inside kept html write end tags into the markup.
    if (closing.Kind != kMarkup)
        return;
    // m_markupNames holds one name for each open kMarkup entry, so the two stacks pop together.
    CloseMarkupTag(m_markupNames.back());
    m_markupNames.pop_back();
    // The html element is complete only when its own name has been popped.
    if (!m_markupNames.empty())
        return;
    // The kept html element is complete.
    TCVFreemindNode &node = m_nodes[size_t(m_markupNode)];
    (m_markupIsTitle ? node.Title : node.Note) = int(m_keptMarkup.size());
    m_keptMarkup.push_back(m_markup);
    m_markup.clear();
    m_markupNode = -1;
}

void TCVFreemindRecords::Characters(QByteArrayView text, bool cdata)
{
    Q_UNUSED(cdata);
    // Text outside kept html, such as in a node or a skipped element, is dropped.
    if (m_open.empty() || m_open.back().Kind != kMarkup)
        return;
    // Content after a start tag closes it with ">" first.
    FinishPendingTag();
    // A CDATA section's content is text like any other.
    AppendEscaped(text, false);
}

void TCVFreemindRecords::OpenMarkupTag(QByteArrayView name, const TCVXmlAttribute *attributes,
                                       int count)
{
    FinishPendingTag();
    // The start tag is left without its ">" so that an element with no content can still be closed
    // as "<br/>".
    m_markup += '<';
    m_markup += name;
    for (int i = 0; i < count; ++i) {
        m_markup += ' ';
        m_markup += attributes[i].Name;
        m_markup += "=\"";
        // Attribute values also escape quotes, since they are written inside double quotes.
        AppendEscaped(attributes[i].Value, true);
        m_markup += '"';
    }
    m_tagPending = true;
    m_markupNames.push_back(name.toByteArray());
}

void TCVFreemindRecords::CloseMarkupTag(QByteArrayView name)
{
    // Nothing followed the start tag: a void element closes as "<br/>", any other as "<p></p>".
    if (m_tagPending) {
        m_tagPending = false;
        if (IsVoidElement(name)) {
            m_markup += "/>";
            return;
        }
        m_markup += '>';
    } else if (IsVoidElement(name)) {
        return; // an end tag would read as one more element
    }
    m_markup += "</";
    m_markup += name;
    m_markup += '>';
}

void TCVFreemindRecords::FinishPendingTag()
{
    if (m_tagPending) {
        m_markup += '>';
        m_tagPending = false;
    }
}

// Copies each run between special characters in one append. For "a<b" as text: at "<" it appends
// "a" and "&lt;" and moves start to 2, then the tail "b" gives "a&lt;b".
void TCVFreemindRecords::AppendEscaped(QByteArrayView text, bool attribute)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char *entity = nullptr;
        if (c == '&')
            entity = "&amp;";
        else if (c == '<')
            entity = "&lt;";
        else if (c == '>')
            entity = "&gt;";
        else if (c == '"' && attribute)
            entity = "&quot;";
        if (!entity)
            continue;
        m_markup += text.sliced(start, i - start);
        m_markup += entity;
        start = i + 1;
    }
    // Appends the run after the last special character, or all of the text if there was none.
    m_markup += text.sliced(start);
}
