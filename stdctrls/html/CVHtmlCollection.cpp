/*
 * Implements the live element collection. Elements keeps a cached list of matching elements and
 * rebuilds it whenever the document's generation differs from the one recorded at the last
 * rebuild; every other query reads through it. Tags makes a new collection on the same document
 * rather than filtering the cache.
 */
#include "CVHtmlCollection.h"

#include "CVHtmlDocument.h"

TCVHtmlCollection::TCVHtmlCollection(TCVHtmlDocument *document, const QString &tagName)
    : m_document(document), m_tagName(tagName.toLower())
{
}

const std::vector<TCVHtmlNode *> &TCVHtmlCollection::Elements() const
{
    TCVHtmlDocument *document = m_document.Get();
    // A destroyed document or a conflicting filter always gives an empty list.
    if (!document || m_matchesNothing) {
        m_elements.clear();
        return m_elements;
    }
    if (m_valid && m_generation == document->Generation())
        return m_elements;
    m_elements.clear();
    // Document order, without recursion.
    std::vector<TCVHtmlNode *> pending;
    // Pushing children in reverse makes the first child pop first, giving a preorder walk in
    // document order; only element children are descended into.
    if (document->Root())
        pending.push_back(document->Root());
    while (!pending.empty()) {
        TCVHtmlNode *node = pending.back();
        pending.pop_back();
        if (node->IsElement() && (m_tagName.isEmpty() || node->TagName().compare(m_tagName, Qt::CaseInsensitive) == 0))
            m_elements.push_back(node);
        const std::vector<TCVHtmlNode *> &children = node->ChildNodes();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if ((*it)->IsElement())
                pending.push_back(*it);
        }
    }
    m_generation = document->Generation();
    m_valid = true;
    return m_elements;
}

int TCVHtmlCollection::Length() const
{
    return int(Elements().size());
}

TCVHtmlNode *TCVHtmlCollection::Item(int index) const
{
    const std::vector<TCVHtmlNode *> &elements = Elements();
    return index >= 0 && index < int(elements.size()) ? elements[size_t(index)] : nullptr;
}

TCVHtmlNode *TCVHtmlCollection::NamedItem(const QString &name, int index) const
{
    if (name.isEmpty() || index < 0)
        return nullptr;
    for (TCVHtmlNode *element : Elements()) {
        // index counts down over matches, e.g. index 1 returns the second element whose id or name
        // equals name.
        if ((element->Id() == name || element->Name() == name) && index-- == 0)
            return element;
    }
    return nullptr;
}

TCVHtmlCollection TCVHtmlCollection::Tags(const QString &tagName) const
{
    if (IsNull())
        return TCVHtmlCollection();
    TCVHtmlCollection filtered(Document(), tagName);
    // Filtering an "img" collection by "IMG" still matches images, while filtering it by "a"
    // matches nothing.
    filtered.m_matchesNothing = m_matchesNothing
        || (!m_tagName.isEmpty() && m_tagName.compare(tagName, Qt::CaseInsensitive) != 0);
    return filtered;
}
