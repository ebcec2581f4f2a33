#pragma once
// A node pointer that turns null once its document's tree is replaced (by
// SetHtml) or the document itself is destroyed (the document of a frame
// goes with its page's tree), so a wrapper kept across either never reaches
// a freed node.

#include "CVHtmlDocument.h"
#include "CVHtmlNode.h"

#include <memory>

class TCVHtmlNodeRef
{
public:
    TCVHtmlNodeRef() = default;
    explicit TCVHtmlNodeRef(TCVHtmlNode *node) { Set(node); }

    void Set(TCVHtmlNode *node)
    {
        m_node = node;
        m_tree = node ? node->OwnerDocument()->TreeLife() : std::weak_ptr<const void>();
    }

    TCVHtmlNode *Get() const { return m_tree.expired() ? nullptr : m_node; }

private:
    TCVHtmlNode *m_node = nullptr;
    std::weak_ptr<const void> m_tree;
};
