#include "ORBNodeBase.h"

#include "ORBMainNode.h"
#include "ORBNodeLinkLineList.h"
#include "ORBNormalLine.h"

#include <typeinfo>
#include <vector>

TORBNodeBase::TORBNodeBase()
{
    SetNodeLine(new TORBNormalLine);
    SetNodeLinkLine(new TORBNodeLinkLineList);
}

// The engine frees the connector line and the link-line list with the topic.
TORBNodeBase::~TORBNodeBase() = default;

TORBNormalLine *TORBNodeBase::Line() const
{
    return dynamic_cast<TORBNormalLine *>(NodeLine());
}

bool TORBNodeBase::IsMainNodeClass(const TORBGraphicNode *node)
{
    return node && typeid(*node) == typeid(TORBMainNode);
}

void TORBNodeBase::AdjustNode(TORBGraphicNode *)
{
    if (Tag() == -1 || !ParentNode() || ChildCount() == 0)
        return;
    const QPoint range = GetNodeChildVertRange(this, QPoint(Top(), Top() + Height()));
    const int above = Top() - range.x();
    const int below = range.y() - (Top() + Height());
    if (Expanded()) {
        // About to collapse: the siblings close the gap the subtree leaves.
        AdjustParentLevelNode(this, range, true, above, below);
    } else {
        // About to expand: the siblings make room for it.
        AdjustParentLevelNode(this, range, false, -above, -below);
    }
}

void TORBNodeBase::DoNodeDragOver(bool IsOver)
{
    if (IsOver != m_isNodeDrag) {
        m_isNodeDrag = IsOver;
        Invalidate();
    }
    TORBGraphicNode::DoNodeDragOver(IsOver);
}

void TORBNodeBase::DoMoving(int Left, int Top, int Width, int Height)
{
    m_move = QPoint(Left, Top);
    m_tempLeft = IsLeft();
    TORBGraphicNode::DoMoving(Left, Top, Width, Height);
}

void TORBNodeBase::DoMoved(int Left, int Top, int Width, int Height)
{
    ResizeChildNode(this, m_move, false, false);
    TORBGraphicNode::DoMoved(Left, Top, Width, Height);
}

void TORBNodeBase::DoAddLine(const QList<TORBGraphicNode *> &AList)
{
    if (AList.size() < 2)
        return;
    for (int i = 0; i < AList.size() - 1; ++i) {
        TORBGraphicNode *source = AList.at(i);
        if (source && source != this && source->NodeLinkLine())
            source->NodeLinkLine()->Add(this);
    }
}

void TORBNodeBase::ResizeChildNode(TORBGraphicNode *Node, const QPoint &OldPos, bool Side,
                                   bool SideOnly)
{
    if (!Node)
        return;
    const bool sideChanged = m_tempLeft != IsLeft();
    const int growth = Width() - NodeInfo().First_W;
    struct Step
    {
        TORBGraphicNode *node;
        QPoint oldPos;
        bool side;
    };
    // Each level moves by its parent's whole displacement; an explicit stack
    // keeps deep trees off the call stack. A parent is always final before
    // its children are looked at, so the order among siblings does not matter.
    std::vector<Step> stack{{Node, OldPos, Side}};
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        TORBGraphicNode *n = step.node;
        const int dx = n->Left() - step.oldPos.x();
        const int dy = n->Top() - step.oldPos.y();
        const bool central = IsMainNodeClass(n);
        for (TORBGraphicNode *c = n->FirstChild(); c; c = c->NextSibling()) {
            if (SideOnly && c->IsLeft() != step.side)
                continue;
            const QPoint before(c->Left(), c->Top());
            // A central topic widens to the right, so its right-side children
            // also shift by the growth.
            const int left = central && !c->IsLeft() ? c->Left() + dx + growth : c->Left() + dx;
            // Without SideOnly every child of c moves next, its line with it.
            if (SideOnly)
                c->SetBounds(left, c->Top() + dy, c->Width(), c->Height());
            else
                c->SetBoundsBeforeChildren(left, c->Top() + dy, c->Width(), c->Height());
            TORBNodeInfo &info = c->NodeInfo();
            info.First_X = before.x();
            info.First_Y = before.y();
            info.First_W = c->Width();
            info.First_H = c->Height();
            info.Curr_X = c->Left();
            info.Curr_Y = c->Top();
            if (sideChanged && n->ParentNode()) {
                const int right = c->Left() + c->Width();
                const bool mirrorLeft = n->IsLeft() && right > n->Left();
                const bool mirrorRight = !n->IsLeft() && right < n->Left();
                if (mirrorLeft || mirrorRight) {
                    const int shifted = c->Left();
                    c->SetLeft(2 * n->Left() + n->Width() - c->Left() - c->Width());
                    info.First_X = shifted;
                    info.Curr_X = c->Left();
                    c->SetIsLeft(mirrorLeft);
                }
            }
            stack.push_back({c, before, c->IsLeft()});
        }
    }
}
