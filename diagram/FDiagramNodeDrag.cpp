// Re-parenting: a topic dropped on another topic of its sheet, or pasted
// onto one, becomes that topic's last child.
#include "CVNodePlacement.h"
#include "CVTopicHandOver.h"
#include "FDiagram.h"
#include "ORBGraphicFrame.h"
#include "ORBNodeBase.h"

void TfrmDiagram::OnNodeDrag(TORBGraphicNode *Sender, TORBGraphicNode *DestNode)
{
    TORBGraphicNode *node = Sender;
    if (!node || !DestNode || DestNode == node->ParentNode())
        return;
    // Never below its own branch.
    if (node == DestNode || node->IsAncestorOf(DestNode))
        return;
    // Below a topic a central topic becomes a topic control; its branch
    // moves along, with its link lines and identifier.
    if (TORBNodeBase::IsMainNodeClass(node))
        node = CV_MakeTopicControl(node);
    CV_AttachBelowLastChild(node, DestNode);
}
