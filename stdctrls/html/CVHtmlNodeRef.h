#pragma once
// A node pointer that turns null once its document's tree is replaced (by
// SetHtml), so a wrapper kept across a new parse never reaches a freed node.
// The document itself must outlive the reference.

#include "CVHtmlDocument.h"
#include "CVHtmlNode.h"

class TCVHtmlNodeRef
{
public:
    TCVHtmlNodeRef() = default;
    explicit TCVHtmlNodeRef(TCVHtmlNode *node) { Set(node); }

    void Set(TCVHtmlNode *node)
    {
        m_node = node;
        m_document = node ? node->OwnerDocument() : nullptr;
        m_tree = m_document ? m_document->TreeNumber() : 0;
    }

    TCVHtmlNode *Get() const
    {
        return m_node && m_document->TreeNumber() == m_tree ? m_node : nullptr;
    }

private:
    TCVHtmlNode *m_node = nullptr;
    TCVHtmlDocument *m_document = nullptr;
    quint64 m_tree = 0;
};
