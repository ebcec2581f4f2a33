/*
 * Re-parents a topic and places it beside its new siblings. The node first leaves its old parent.
 * Its position is worked out from the new parent before AddChild. Move then places it at the
 * chosen left and top.
 */
#include "CVNodePlacement.h"

#include "ORBGraphicNode.h"

void CV_AttachBelowLastChild(TORBGraphicNode *node, TORBGraphicNode *parent)
{
    if (!node || !parent || node == parent || node->IsAncestorOf(parent))
        return;
    if (TORBGraphicNode *oldParent = node->ParentNode())
        oldParent->DeleteChild(node);
    int left, top;
    // This runs before AddChild, so LastChild is still the previous last child. A last child at
    // top 100 and height 30 puts the node at top 140, level with its left edge.
    if (TORBGraphicNode *last = parent->LastChild()) {
        left = last->Left();
        top = last->Top() + last->Height() + 10;
    } else {
        left = parent->IsLeft() ? parent->Left() - node->Width() - 50
                                : parent->Left() + parent->Width() + 50;
        top = parent->Top() - 10;
    }
    parent->AddChild(node);
    node->Move(0, left, top);
}
