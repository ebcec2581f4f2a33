/*
 * Implements the node tree's lookups and edits. Attribute names are compared without case. Every
 * tree change keeps each child's m_indexInParent equal to its position in the parent's m_children.
 * Each attribute or tree change that succeeds calls Touch, which reports it to the owning
 * document. Text and markup output are passed to the free functions of the text and serializer
 * modules.
 */
#include "CVHtmlNode.h"

#include "CVHtmlDocument.h"
#include "CVHtmlSerializer.h"
#include "CVHtmlText.h"

TCVHtmlNode::TCVHtmlNode(TCVHtmlDocument *document, TCVHtmlNodeType type)
    : m_document(document), m_type(type)
{
}

bool TCVHtmlNode::IsTag(QLatin1String tagName) const
{
    return m_type == TCVHtmlNodeType::Element && m_namespace == TCVHtmlNamespace::Html
        && m_tagName == tagName;
}

bool TCVHtmlNode::Contains(const TCVHtmlNode *other) const
{
    // Walks up from other through its ancestors, so a node also contains itself.
    for (; other; other = other->m_parent) {
        if (other == this)
            return true;
    }
    return false;
}

bool TCVHtmlNode::HasAttribute(const QString &name) const
{
    for (const TCVHtmlAttribute &attribute : m_attributes) {
        if (attribute.Name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString TCVHtmlNode::Attribute(const QString &name) const
{
    for (const TCVHtmlAttribute &attribute : m_attributes) {
        if (attribute.Name.compare(name, Qt::CaseInsensitive) == 0)
            return attribute.Value;
    }
    return QString();
}

void TCVHtmlNode::SetAttribute(const QString &name, const QString &value)
{
    // Only elements carry attributes; on any other node the call does nothing and touches nothing.
    if (m_type != TCVHtmlNodeType::Element)
        return;
    // An option's "selected" attribute is its default selectedness.
    if (IsTag(QLatin1String("option")) && name.compare(QLatin1String("selected"), Qt::CaseInsensitive) == 0)
        m_selected = true;
    for (TCVHtmlAttribute &attribute : m_attributes) {
        if (attribute.Name.compare(name, Qt::CaseInsensitive) == 0) {
            attribute.Value = value;
            Touch();
            return;
        }
    }
    // A new attribute is stored with a lower-cased name, while an existing one keeps its name and
    // only takes the new value; e.g. SetAttribute("ID", "x") after id="a" leaves id="x".
    m_attributes.append({name.toLower(), value});
    Touch();
}

void TCVHtmlNode::RemoveAttribute(const QString &name)
{
    for (int i = 0; i < m_attributes.size(); ++i) {
        if (m_attributes.at(i).Name.compare(name, Qt::CaseInsensitive) == 0) {
            // Selectedness is cleared only when a selected attribute was actually present; a
            // missing name changes nothing and touches nothing.
            if (IsTag(QLatin1String("option")) && name.compare(QLatin1String("selected"), Qt::CaseInsensitive) == 0)
                m_selected = false;
            m_attributes.remove(i);
            Touch();
            return;
        }
    }
}

QString TCVHtmlNode::InnerText() const
{
    return HtmlInnerText(this);
}

QString TCVHtmlNode::InnerHtml() const
{
    return HtmlInnerHtml(this);
}

QString TCVHtmlNode::OuterHtml() const
{
    return HtmlOuterHtml(this);
}

bool TCVHtmlNode::AppendChild(TCVHtmlNode *child)
{
    return InsertBefore(child, nullptr);
}

bool TCVHtmlNode::InsertBefore(TCVHtmlNode *child, TCVHtmlNode *reference)
{
    // Refused: a null child, one from another document, a document node, a parent that is neither
    // an element nor a document, a cycle (child is this node or an ancestor of it), a reference
    // that is not this node's child, or a child placed before itself.
    if (!child || child->m_document != m_document || child->m_type == TCVHtmlNodeType::Document
        || (m_type != TCVHtmlNodeType::Element && m_type != TCVHtmlNodeType::Document)
        || child->Contains(this) || (reference && reference->m_parent != this) || child == reference)
        return false;
    // Detach must come first, because it can shift reference's index. E.g. with children A, B, C,
    // moving A before C: after Detach, C sits at 1, so A goes in at 1.
    child->Detach();
    const int index = reference ? reference->m_indexInParent : int(m_children.size());
    m_children.insert(m_children.begin() + index, child);
    child->m_parent = this;
    for (int i = index; i < int(m_children.size()); ++i)
        m_children[i]->m_indexInParent = i;
    Touch();
    return true;
}

void TCVHtmlNode::RemoveChild(TCVHtmlNode *child)
{
    if (child && child->m_parent == this) {
        child->Detach();
        Touch();
    }
}

void TCVHtmlNode::Detach()
{
    if (!m_parent)
        return;
    std::vector<TCVHtmlNode *> &siblings = m_parent->m_children;
    // Erasing shifts the later siblings down by one, so they are renumbered starting from the
    // freed slot.
    siblings.erase(siblings.begin() + m_indexInParent);
    for (int i = m_indexInParent; i < int(siblings.size()); ++i)
        siblings[i]->m_indexInParent = i;
    // The node stays owned by its document; only its link to the parent is cleared.
    m_parent = nullptr;
    m_indexInParent = -1;
}

void TCVHtmlNode::Touch()
{
    if (m_document)
        m_document->Touch();
}
