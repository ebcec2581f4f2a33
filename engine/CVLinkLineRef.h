#pragma once
// A link line held across calls that may free it (event handlers, deletions):
// it reads as none once the line or either of its topics is gone. A line is
// known by its two topics, as a source has at most one line to each
// destination, so a new line at a freed line's address is not taken for it.

#include "CVNodeRef.h"
#include "ORBNodeLinkLine.h"
#include "ORBNodeLinkLineList.h"

class TCVLinkLineRef
{
public:
    explicit TCVLinkLineRef(const TORBNodeLinkLine *line = nullptr)
        : m_source(line ? line->Node() : nullptr), m_dest(line ? line->DestNode() : nullptr)
    {
    }

    // The line while it and its topics live, else none.
    TORBNodeLinkLine *Get() const
    {
        const TORBGraphicNode *source = m_source.Get();
        const TORBGraphicNode *dest = source ? m_dest.Get() : nullptr;
        if (!dest || !source->NodeLinkLine())
            return nullptr;
        return source->NodeLinkLine()->LineTo(dest);
    }

private:
    TCVNodeRef m_source;
    TCVNodeRef m_dest;
};
