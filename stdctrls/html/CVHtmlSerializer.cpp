/*
 * Writes a node tree back as HTML with a loop over an explicit stack instead of recursion. Each
 * frame holds a node and the index of its next child. When a frame runs out of children, its end
 * tag is written, except for non-elements and for the start node of an inner-HTML call. Text is
 * escaped unless its parent is script, style or one of the other raw-text elements. Void elements
 * get a start tag but no frame, so they get neither content nor an end tag.
 */
#include "CVHtmlSerializer.h"

#include "CVHtmlNode.h"

#include <QSet>

#include <vector>

// The HTML serialisation of the standard: lower-case tags, attribute values
// in double quotes, void elements without end tags, the text of script, style
// and the like written unescaped.

namespace {

bool IsVoid(const TCVHtmlNode *node)
{
    static const QSet<QString> voids = {
        QStringLiteral("area"), QStringLiteral("base"), QStringLiteral("basefont"),
        QStringLiteral("bgsound"), QStringLiteral("br"), QStringLiteral("col"),
        QStringLiteral("embed"), QStringLiteral("frame"), QStringLiteral("hr"),
        QStringLiteral("img"), QStringLiteral("input"), QStringLiteral("keygen"),
        QStringLiteral("link"), QStringLiteral("meta"), QStringLiteral("param"),
        QStringLiteral("source"), QStringLiteral("track"), QStringLiteral("wbr"),
    };
    // Only HTML-namespace elements count as void, so an SVG or MathML element with such a name
    // still gets an end tag.
    return node->Namespace() == TCVHtmlNamespace::Html && voids.contains(node->TagName());
}

bool WritesTextRaw(const TCVHtmlNode *parent)
{
    static const QSet<QString> raw = {
        QStringLiteral("style"), QStringLiteral("script"), QStringLiteral("xmp"),
        QStringLiteral("iframe"), QStringLiteral("noembed"), QStringLiteral("noframes"),
        QStringLiteral("plaintext"),
    };
    // This is decided by the text's parent, so a parentless text node written alone is always
    // escaped.
    return parent && parent->IsElement() && parent->Namespace() == TCVHtmlNamespace::Html
        && raw.contains(parent->TagName());
}

void AppendEscaped(QString &out, const QString &text, bool inAttribute)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case 0xA0:
            out += QLatin1String("&nbsp;");
            break;
        case '"':
            // Values are always double-quoted, so inside them only quotes need escaping, and angle
            // brackets cannot open a tag there; in text it is the other way round.
            out += inAttribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        case '<':
            out += inAttribute ? QLatin1String("<") : QLatin1String("&lt;");
            break;
        case '>':
            out += inAttribute ? QLatin1String(">") : QLatin1String("&gt;");
            break;
        default:
            out += c;
        }
    }
}

void AppendStartTag(QString &out, const TCVHtmlNode *element)
{
    out += QLatin1Char('<');
    out += element->TagName();
    for (const TCVHtmlAttribute &attribute : element->Attributes()) {
        out += QLatin1Char(' ');
        out += attribute.Name;
        out += QLatin1String("=\"");
        AppendEscaped(out, attribute.Value, true);
        out += QLatin1Char('"');
    }
    out += QLatin1Char('>');
    // A line feed right after these start tags is dropped by parsers, so
    // content that starts with one needs one more.
    if (element->Namespace() == TCVHtmlNamespace::Html
        && (element->TagName() == QLatin1String("pre") || element->TagName() == QLatin1String("textarea")
            || element->TagName() == QLatin1String("listing"))
        && !element->ChildNodes().empty()) {
        const TCVHtmlNode *first = element->ChildNodes().front();
        if (first->NodeType() == TCVHtmlNodeType::Text && first->Data().startsWith(QLatin1Char('\n')))
            out += QLatin1Char('\n');
    }
}

struct TFrame
{
    const TCVHtmlNode *Node;
    size_t Next;
};

// Writes the children of node; with withSelf also the node's own tags.
QString Serialize(const TCVHtmlNode *node, bool withSelf)
{
    QString out;
    if (!node)
        return out;
    // A text or comment node written with its own tags is written alone. A document node has no
    // tags of its own, so it falls through and has its children written.
    if (withSelf && node->NodeType() != TCVHtmlNodeType::Element) {
        if (node->NodeType() == TCVHtmlNodeType::Text) {
            if (WritesTextRaw(node->Parent()))
                out += node->Data();
            else
                AppendEscaped(out, node->Data(), false);
        } else if (node->NodeType() == TCVHtmlNodeType::Comment) {
            out += QLatin1String("<!--") + node->Data() + QLatin1String("-->");
        }
        if (node->NodeType() != TCVHtmlNodeType::Document)
            return out;
    }
    if (withSelf && node->IsElement()) {
        AppendStartTag(out, node);
        if (IsVoid(node))
            return out;
    }
    std::vector<TFrame> stack;
    stack.push_back({node, 0});
    while (!stack.empty()) {
        // The reference is taken afresh each turn, because push_back below may move the vector's
        // storage.
        TFrame &frame = stack.back();
        const std::vector<TCVHtmlNode *> &children = frame.Node->ChildNodes();
        if (frame.Next >= children.size()) {
            const TCVHtmlNode *done = frame.Node;
            stack.pop_back();
            // The start node's end tag belongs to outer HTML only; e.g. for <p>a</p>, inner HTML
            // gives a and outer HTML gives <p>a</p>.
            if (done != node || withSelf) {
                if (done->IsElement())
                    out += QLatin1String("</") + done->TagName() + QLatin1Char('>');
            }
            continue;
        }
        const TCVHtmlNode *child = children[frame.Next++];
        switch (child->NodeType()) {
        case TCVHtmlNodeType::Text:
            if (WritesTextRaw(frame.Node))
                out += child->Data();
            else
                AppendEscaped(out, child->Data(), false);
            break;
        case TCVHtmlNodeType::Comment:
            out += QLatin1String("<!--") + child->Data() + QLatin1String("-->");
            break;
        case TCVHtmlNodeType::Element:
            AppendStartTag(out, child);
            // The pushed child becomes the next frame handled, so its whole subtree is written
            // before the parent's later children.
            if (!IsVoid(child))
                stack.push_back({child, 0}); // frame is not used after this
            break;
        default:
            break;
        }
    }
    return out;
}

} // namespace

QString HtmlInnerHtml(const TCVHtmlNode *node)
{
    return Serialize(node, false);
}

QString HtmlOuterHtml(const TCVHtmlNode *node)
{
    return Serialize(node, true);
}
