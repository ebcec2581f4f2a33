/*
 * Owns a parsed HTML document's nodes and answers structural queries about them. Every node is
 * created through NewNode and owned by m_nodes until Clear, which Build calls before rebuilding.
 * SetHtml rejects oversized input, flattens markup that fails the input guard, builds the tree and
 * records whether flattening happened. Frame documents are cached per frame node together with the
 * srcdoc they came from, and their nesting depth is limited.
 */
#include "CVHtmlDocument.h"

#include "CVError.h"
#include "CVGumboTreeBuilder.h"
#include "CVHtmlElement.h"
#include "CVHtmlInputGuard.h"

namespace {

TCVHtmlNode *ChildElement(const TCVHtmlNode *parent, QLatin1String tagName)
{
    if (!parent)
        return nullptr;
    for (TCVHtmlNode *child : parent->ChildNodes()) {
        if (child->IsTag(tagName))
            return child;
    }
    return nullptr;
}

} // namespace

TCVHtmlDocument::TCVHtmlDocument()
{
    // Parsing empty input still yields html, head and body elements, so Head and Body are found
    // after construction.
    TCVGumboTreeBuilder::Build(*this, QByteArray());
}

TCVHtmlDocument::~TCVHtmlDocument() = default;

void TCVHtmlDocument::SetHtml(const QString &html)
{
    QByteArray utf8 = html.toUtf8();
    // The limit applies to the UTF-8 size; the message gives it in whole megabytes.
    if (utf8.size() > MaxHtmlBytes) {
        throw CVError(QStringLiteral("HTML 内容过大（超过 %1 MB），无法转换为文本")
                          .arg(MaxHtmlBytes / (1024 * 1024)));
    }
    const TCVHtmlInputGuard::TLimits limits;
    // Check returning false means the limits were exceeded.
    const bool flattened = !TCVHtmlInputGuard::Check(utf8, limits);
    if (flattened)
        utf8 = TCVHtmlInputGuard::Flatten(utf8, limits.MaxNodes / 2);
    TCVGumboTreeBuilder::Build(*this, utf8);
    m_flattened = flattened;
    Touch();
}

TCVHtmlNode *TCVHtmlDocument::DocumentElement() const
{
    // Only direct children of the parent are searched.
    return ChildElement(m_root, QLatin1String("html"));
}

TCVHtmlNode *TCVHtmlDocument::Head() const
{
    return ChildElement(DocumentElement(), QLatin1String("head"));
}

TCVHtmlNode *TCVHtmlDocument::Body() const
{
    return ChildElement(DocumentElement(), QLatin1String("body"));
}

TCVHtmlNode *TCVHtmlDocument::CreateElement(const QString &tagName)
{
    TCVHtmlNode *node = NewNode(TCVHtmlNodeType::Element);
    // The new node has no parent until it is attached.
    node->m_tagName = tagName.toLower();
    return node;
}

TCVHtmlNode *TCVHtmlDocument::CreateTextNode(const QString &text)
{
    TCVHtmlNode *node = NewNode(TCVHtmlNodeType::Text);
    node->m_data = text;
    return node;
}

TCVHtmlCollection TCVHtmlDocument::All()
{
    return TCVHtmlCollection(this);
}

TCVHtmlCollection TCVHtmlDocument::Images()
{
    return TCVHtmlCollection(this, QStringLiteral("img"));
}

TCVHtmlDocument *TCVHtmlDocument::FrameDocument(TCVHtmlNode *frame)
{
    // The frame must belong to this document and still be attached under its root.
    if (!frame || frame->OwnerDocument() != this || !IsFrameElement(frame) || !m_root->Contains(frame))
        return nullptr;
    // At the nesting limit the srcdoc is treated as empty, so the frame gets an empty document.
    const QString srcDoc = m_frameNesting + 1 < MaxFrameNesting ? frame->Attribute(QStringLiteral("srcdoc"))
                                                                 : QString();
    // A changed srcdoc replaces the cached document, which destroys the old one and invalidates
    // pointers returned earlier.
    TFrameDocument &entry = m_frameDocuments[frame];
    if (entry.Document && entry.SrcDoc == srcDoc)
        return entry.Document.get();
    auto document = std::make_unique<TCVHtmlDocument>();
    document->m_frameNesting = m_frameNesting + 1;
    try {
        if (!srcDoc.isEmpty())
            document->SetHtml(srcDoc);
    } catch (const CVError &) {
        // Cannot happen for a part of a page that was itself parsed; an
        // empty document in any case.
        document = std::make_unique<TCVHtmlDocument>();
        document->m_frameNesting = m_frameNesting + 1;
    }
    entry.SrcDoc = srcDoc;
    entry.Document = std::move(document);
    return entry.Document.get();
}

TCVHtmlNode *TCVHtmlDocument::NewNode(TCVHtmlNodeType type)
{
    // The document owns every node, including ones never attached to the tree.
    m_nodes.emplace_back(new TCVHtmlNode(this, type));
    return m_nodes.back().get();
}

void TCVHtmlDocument::Clear()
{
    ++m_treeNumber;
    m_treeLife = std::make_shared<char>();
    m_root = nullptr;
    // The frame cache is keyed by node pointers, so it is emptied before the nodes are freed.
    m_frameDocuments.clear();
    m_nodes.clear();
}
