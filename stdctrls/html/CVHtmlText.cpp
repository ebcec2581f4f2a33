#include "CVHtmlText.h"

#include "CVHtmlNode.h"

#include <QSet>

#include <vector>

// How HTML becomes plain text (notes imported from other programs are read
// this way, so these rules decide what the user sees):
// - head, title, script, style, template, iframe, noembed and noframes give no
//   text, and neither do comments; images give none either.
// - Outside pre, listing, xmp, plaintext and textarea, each run of white space
//   (space, tab, CR, LF, form feed) becomes one space; white space at the
//   start and the end of a line is dropped. A run holding a line break
//   between two wide (Chinese, Japanese, Korean) characters is dropped
//   entirely, so a long Chinese line wrapped by the writing program reads as
//   one line again. A no-break space stays and becomes an ordinary space.
// - Inside pre and the like, the white space stays as written.
// - br ends the line, and an empty line when it stands alone. Each block (p,
//   div, li, tr, headings, lists, tables, blockquote, hr...) starts and ends
//   on a line of its own; several block edges in a row give one line break,
//   not empty lines.
// - In a table row, the cells are separated by one tab; block edges just
//   inside a cell do not break the row.
// - Breaks at the start and at the end of the whole text are trimmed.
// - Lines end in CR LF.

namespace {

bool IsBlock(const QString &tag)
{
    static const QSet<QString> blocks = {
        QStringLiteral("address"), QStringLiteral("article"), QStringLiteral("aside"),
        QStringLiteral("blockquote"), QStringLiteral("body"), QStringLiteral("caption"),
        QStringLiteral("center"), QStringLiteral("dd"), QStringLiteral("details"),
        QStringLiteral("dialog"), QStringLiteral("dir"), QStringLiteral("div"),
        QStringLiteral("dl"), QStringLiteral("dt"), QStringLiteral("fieldset"),
        QStringLiteral("figcaption"), QStringLiteral("figure"), QStringLiteral("footer"),
        QStringLiteral("form"), QStringLiteral("frameset"), QStringLiteral("h1"),
        QStringLiteral("h2"), QStringLiteral("h3"), QStringLiteral("h4"),
        QStringLiteral("h5"), QStringLiteral("h6"), QStringLiteral("header"),
        QStringLiteral("hgroup"), QStringLiteral("hr"), QStringLiteral("html"),
        QStringLiteral("legend"), QStringLiteral("li"), QStringLiteral("listing"),
        QStringLiteral("main"), QStringLiteral("menu"), QStringLiteral("nav"),
        QStringLiteral("ol"), QStringLiteral("optgroup"), QStringLiteral("option"),
        QStringLiteral("p"), QStringLiteral("plaintext"), QStringLiteral("pre"),
        QStringLiteral("section"), QStringLiteral("summary"), QStringLiteral("table"),
        QStringLiteral("tbody"), QStringLiteral("tfoot"), QStringLiteral("thead"),
        QStringLiteral("tr"), QStringLiteral("ul"), QStringLiteral("xmp"),
    };
    return blocks.contains(tag);
}

bool GivesNoText(const QString &tag)
{
    static const QSet<QString> silent = {
        QStringLiteral("head"), QStringLiteral("title"), QStringLiteral("script"),
        QStringLiteral("style"), QStringLiteral("template"), QStringLiteral("iframe"),
        QStringLiteral("noembed"), QStringLiteral("noframes"),
    };
    return silent.contains(tag);
}

bool KeepsWhiteSpace(const QString &tag)
{
    return tag == QLatin1String("pre") || tag == QLatin1String("listing") || tag == QLatin1String("xmp")
        || tag == QLatin1String("plaintext") || tag == QLatin1String("textarea");
}

bool IsCell(const TCVHtmlNode *node)
{
    return node->IsTag(QLatin1String("td")) || node->IsTag(QLatin1String("th"));
}

// East Asian wide and full-width characters, between which a wrapped line
// break means nothing.
bool IsWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F)
        || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
        || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool IsCollapsible(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

class TTextWriter
{
public:
    // A block edge: the next content starts a new line.
    void SoftBreak()
    {
        m_pendingSpace = false;
        if (m_lineHasContent && !m_afterCellSeparator)
            m_pendingBreak = true;
    }

    void HardBreak()
    {
        FlushBreak();
        EndLine();
    }

    // Rows always start on a line of their own.
    void RowStart()
    {
        SoftBreak();
        FlushBreak();
    }

    void CellSeparator()
    {
        // A block that ended the previous cell does not end the row.
        m_pendingBreak = false;
        m_pendingSpace = false;
        m_text += QLatin1Char('\t');
        m_lineHasContent = true;
        m_segmentStart = true;
        m_afterCellSeparator = true;
        m_lastChar = '\t';
    }

    void Text(const QString &text, bool keepWhiteSpace)
    {
        const int length = text.size();
        for (int i = 0; i < length; ++i) {
            char32_t c = text.at(i).unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < length && text.at(i + 1).isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
                ++i;
            }
            if (keepWhiteSpace)
                PreformattedChar(c);
            else
                CollapsingChar(c);
        }
    }

    QString Result()
    {
        int begin = 0;
        int end = m_text.size();
        while (begin < end && (m_text.at(begin) == QLatin1Char('\r') || m_text.at(begin) == QLatin1Char('\n')))
            ++begin;
        while (end > begin && (m_text.at(end - 1) == QLatin1Char('\r') || m_text.at(end - 1) == QLatin1Char('\n')))
            --end;
        return m_text.mid(begin, end - begin);
    }

private:
    void CollapsingChar(char32_t c)
    {
        if (IsCollapsible(c)) {
            if (!m_segmentStart) {
                m_pendingSpace = true;
                if (c == '\n' || c == '\r')
                    m_pendingSpaceHasBreak = true;
            }
            return;
        }
        FlushBreak();
        if (m_pendingSpace) {
            if (!(m_pendingSpaceHasBreak && IsWide(m_lastChar) && IsWide(c)))
                m_text += QLatin1Char(' ');
            m_pendingSpace = false;
            m_pendingSpaceHasBreak = false;
        }
        Append(c);
    }

    void PreformattedChar(char32_t c)
    {
        FlushBreak();
        if (m_pendingSpace) {
            if (!m_segmentStart)
                m_text += QLatin1Char(' ');
            m_pendingSpace = false;
            m_pendingSpaceHasBreak = false;
        }
        if (c == '\n') {
            if (m_lastChar != '\r')
                EndLine();
            m_lastChar = '\n';
            return;
        }
        if (c == '\r') {
            EndLine();
            m_lastChar = '\r';
            return;
        }
        Append(c);
    }

    void Append(char32_t c)
    {
        if (c == 0xA0)
            m_text += QLatin1Char(' ');
        else if (c > 0xFFFF)
            m_text += QString::fromUcs4(&c, 1);
        else
            m_text += QChar(char16_t(c));
        m_lineHasContent = true;
        m_segmentStart = false;
        m_afterCellSeparator = false;
        m_lastChar = c;
    }

    void FlushBreak()
    {
        if (m_pendingBreak) {
            m_pendingBreak = false;
            EndLine();
        }
    }

    void EndLine()
    {
        m_text += QLatin1String("\r\n");
        m_lineHasContent = false;
        m_segmentStart = true;
        m_afterCellSeparator = false;
        m_pendingSpace = false;
        m_pendingSpaceHasBreak = false;
    }

    QString m_text;
    bool m_lineHasContent = false;
    bool m_segmentStart = true;
    bool m_pendingSpace = false;
    bool m_pendingSpaceHasBreak = false;
    bool m_pendingBreak = false;
    bool m_afterCellSeparator = false;
    char32_t m_lastChar = 0;
};

struct TFrame
{
    const TCVHtmlNode *Node;
    size_t Next;
    int Cells;
};

} // namespace

QString HtmlInnerText(const TCVHtmlNode *node)
{
    if (!node)
        return QString();
    if (node->NodeType() == TCVHtmlNodeType::Text)
        return node->Data();
    if (node->NodeType() == TCVHtmlNodeType::Comment)
        return QString();

    TTextWriter writer;
    // White space stays when the node lies inside pre and the like.
    int keepWhiteSpace = 0;
    for (const TCVHtmlNode *up = node; up; up = up->Parent()) {
        if (up->IsElement() && up->Namespace() == TCVHtmlNamespace::Html && KeepsWhiteSpace(up->TagName()))
            ++keepWhiteSpace;
    }

    // An explicit stack: a hostile page may nest thousands of elements.
    std::vector<TFrame> stack;
    stack.push_back({node, 0, 0});
    while (!stack.empty()) {
        TFrame &frame = stack.back();
        const std::vector<TCVHtmlNode *> &children = frame.Node->ChildNodes();
        if (frame.Next >= children.size()) {
            const TCVHtmlNode *done = frame.Node;
            stack.pop_back();
            if (done != node && done->Namespace() == TCVHtmlNamespace::Html) {
                if (IsBlock(done->TagName()))
                    writer.SoftBreak();
                if (KeepsWhiteSpace(done->TagName()))
                    --keepWhiteSpace;
            }
            continue;
        }
        const TCVHtmlNode *child = children[frame.Next++];
        switch (child->NodeType()) {
        case TCVHtmlNodeType::Text:
            writer.Text(child->Data(), keepWhiteSpace > 0);
            break;
        case TCVHtmlNodeType::Element: {
            const bool html = child->Namespace() == TCVHtmlNamespace::Html;
            const QString &tag = child->TagName();
            if (html && GivesNoText(tag))
                break;
            if (html && tag == QLatin1String("br")) {
                writer.HardBreak();
                break;
            }
            if (html && tag == QLatin1String("tr"))
                writer.RowStart();
            else if (html && IsBlock(tag))
                writer.SoftBreak();
            if (IsCell(child) && frame.Node->IsTag(QLatin1String("tr")) && ++frame.Cells > 1)
                writer.CellSeparator();
            if (html && KeepsWhiteSpace(tag))
                ++keepWhiteSpace;
            stack.push_back({child, 0, 0}); // frame is not used after this
            break;
        }
        default:
            break;
        }
    }
    return writer.Result();
}
