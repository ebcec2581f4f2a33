#pragma once
// A topic's outgoing link lines, in creation order. It owns them and refuses
// a second line to the same destination.

#include "CVGraphicHeap.h"
#include "CVRefList.h"

#include <QList>

class TCVGraphic;
class TORBGraphicNode;
class TORBNodeLinkLine;

class TORBNodeLinkLineList
{
public:
    TORBNodeLinkLineList();
    // Deletes every line; each one unregisters itself from its destination.
    ~TORBNodeLinkLineList();

    TORBNodeLinkLineList(const TORBNodeLinkLineList &) = delete;
    TORBNodeLinkLineList &operator=(const TORBNodeLinkLineList &) = delete;
    // One for every topic: see CVGraphicHeap.h.
    CV_GRAPHIC_HEAP_OPERATORS

    // The source topic.
    TORBGraphicNode *Parent() const { return m_parent; }
    void SetParentNode(TORBGraphicNode *value);

    int ItemCount() const { return m_items.Count(); }
    TORBNodeLinkLine *GetItem(int index) const { return m_items.At(index); }
    QList<TORBNodeLinkLine *> Items() const { return m_items.Snapshot(); }

    // A line to DestNode unless one exists; returns it (null when none was made).
    TORBNodeLinkLine *Add(TORBGraphicNode *DestNode);
    // A line without destination for a map reader: appended, no event.
    TORBNodeLinkLine *AddNewItem();
    void Delete(int index);
    void Delete(TORBNodeLinkLine *line);
    void OnDelete(TORBNodeLinkLine *sender);
    bool HasDestNode(const TORBGraphicNode *DestNode) const;
    // The line of the list that ends at DestNode, if any.
    TORBNodeLinkLine *LineTo(const TORBGraphicNode *DestNode) const;
    void Invalidate();
    // Re-anchors every line after its source or destination moved.
    void AdjustPositions();

    // Default colour of a new line ($D8A67C).
    static constexpr unsigned kDefaultColor = 0xD8A67C;

private:
    friend class TORBNodeLinkLine;

    TORBNodeLinkLine *NewLine();

    TORBGraphicNode *m_parent = nullptr;
    TCVRefList<TORBNodeLinkLine> m_items;
};
