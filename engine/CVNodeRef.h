#pragma once
// A topic held across calls that may free it (event handlers, deletions):
// it reads as none once the topic is gone. It holds the identifier, which is
// never reused, so a new topic at a freed topic's address is not taken for it.

#include "ORBGraphicNode.h"

class TCVNodeRef
{
public:
    explicit TCVNodeRef(const TORBGraphicNode *node = nullptr)
        : m_id(node ? node->IdentifierValue() : 0)
    {
    }

    // The topic while it lives, else none.
    TORBGraphicNode *Get() const
    {
        return m_id ? TORBGraphicNode::FindByIdentifier(m_id) : nullptr;
    }
    bool Alive() const { return Get() != nullptr; }
    // It lives and is still placed on frame.
    bool IsOn(const TORBGraphicFrame *frame) const
    {
        const TORBGraphicNode *node = Get();
        return node && node->Frame() == frame;
    }

private:
    quint64 m_id = 0;
};
