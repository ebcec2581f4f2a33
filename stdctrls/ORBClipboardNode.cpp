#include "ORBClipboardNode.h"

#include "ORBChildNode.h"
#include "ORBGraphicFrame.h"
#include "ORBMainNode.h"

#include <typeinfo>
#include <vector>

namespace {

// Frees a topic that was never attached, with its subtree, without telling
// anyone: nobody has seen it.
void Discard(TORBGraphicNode *node)
{
    std::vector<TORBGraphicNode *> all{node};
    for (size_t i = 0; i < all.size(); ++i)
        for (TORBGraphicNode *c = all[i]->FirstChild(); c; c = c->NextSibling())
            all.push_back(c);
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        delete *it;
}

// Shows a topic again as its tree would show it: visible when its parent is
// visible and expanded, and below it only through expanded topics.
void Reveal(TORBGraphicNode *node)
{
    node->SetKeptHidden(false);
    const TORBGraphicNode *parent = node->ParentNode();
    const bool shown = !parent || (parent->Visible() && parent->Expanded());
    node->SetVisible(shown);
    std::vector<TORBGraphicNode *> stack{node};
    while (!stack.empty()) {
        TORBGraphicNode *n = stack.back();
        stack.pop_back();
        for (TORBGraphicNode *c = n->FirstChild(); c; c = c->NextSibling()) {
            c->SetVisible(n->Visible() && n->Expanded());
            stack.push_back(c);
        }
    }
}

} // namespace

TORBClipboardNode::TORBClipboardNode()
{
    Clear();
}

TORBClipboardNode::~TORBClipboardNode()
{
    Clear();
}

TORBGraphicNode *TORBClipboardNode::Node() const
{
    return m_node.Get();
}

void TORBClipboardNode::Hold(TORBGraphicNode *node, bool cut)
{
    m_node = TCVNodeRef(node);
    m_isCut = node && cut;
}

bool TORBClipboardNode::InsideCut(const TORBGraphicNode *node) const
{
    const TORBGraphicNode *cut = IsCut() ? Node() : nullptr;
    return cut && node && (node == cut || cut->IsAncestorOf(node));
}

void TORBClipboardNode::Clear()
{
    if (IsCut())
        Delete(Node());
    Hold(nullptr, false);
}

TCVNodeManagerClasses TORBClipboardNode::GetClass(const TORBGraphicNode *Node)
{
    if (!Node)
        return {};
    if (typeid(*Node) == typeid(TORBChildNode))
        return TCVNodeManagerClasses::Of<TORBChildNode>("TORBChildNode");
    if (typeid(*Node) == typeid(TORBMainNode))
        return TCVNodeManagerClasses::Of<TORBMainNode>("TORBMainNode");
    return {};
}

void TORBClipboardNode::Copy(TORBGraphicNode *ANode)
{
    // A topic inside the pending cut would be deleted by completing it.
    if (GetClass(ANode).IsNull() || InsideCut(ANode))
        return;
    if (IsCut())
        Delete(Node());
    Hold(ANode, false);
}

void TORBClipboardNode::Cut(TORBGraphicNode *ANode)
{
    if (GetClass(ANode).IsNull() || InsideCut(ANode))
        return;
    if (IsCut())
        Delete(Node());
    Hold(ANode, false);
    // Not detached: the topic keeps its place among its parent's children,
    // and KeptHidden stops expanding an ancestor from showing it again.
    HideNode(ANode, false);
    ANode->SetKeptHidden(true);
    m_isCut = true;
}

void TORBClipboardNode::Delete(TORBGraphicNode *Node)
{
    if (!Node)
        return;
    if (Node == this->Node())
        Hold(nullptr, false);
    try {
        Node->Delete();
    } catch (const std::exception &) {
        // The topic may already have been taken off its sheet.
    }
}

void TORBClipboardNode::HideNode(TORBGraphicNode *Node, bool Visible)
{
    if (!Node)
        return;
    std::vector<TORBGraphicNode *> stack{Node};
    while (!stack.empty()) {
        TORBGraphicNode *n = stack.back();
        stack.pop_back();
        n->SetVisible(Visible);
        for (TORBGraphicNode *c = n->FirstChild(); c; c = c->NextSibling())
            stack.push_back(c);
    }
}

bool TORBClipboardNode::GetIsPaste(TORBGraphicNode *toNode)
{
    TORBGraphicNode *held = Node();
    if (!held || !toNode)
        return false;
    if (!held->Frame()) {
        Delete(held);
        return false;
    }
    // The sheet attaches only onto visible topics, and a copy attached
    // inside the cut topic would go with it.
    return toNode->Frame() && toNode->Visible() && !InsideCut(toNode);
}

TORBGraphicNode *TORBClipboardNode::Paste(TORBGraphicNode *toNode)
{
    if (!GetIsPaste(toNode))
        return nullptr;
    TORBGraphicNode *held = Node();
    TORBGraphicFrame *sheet = toNode->Frame();
    const TCVNodeRef target(toNode);
    TORBNodeBase *copy = nullptr;
    TCVNodeRef copyRef;
    try {
        Aclassnode = GetClass(held);
        if (Aclassnode.IsNull())
            return nullptr;
        copy = Aclassnode.Create();
        copyRef = TCVNodeRef(copy);
        copy->SetFrame(sheet);
        copy->SetIsLeft(toNode->IsLeft());
        static_cast<TORBChildNode *>(copy)->Assign(static_cast<const TORBChildNode *>(held));

        const int childrenBefore = toNode->ChildCount();
        TORBGraphicNode *lastBefore = toNode->LastChild();
        sheet->DoNodeDrag(copy, toNode);

        // The drop handler attaches the copy, or (for a central topic) a
        // topic control made from it, under the target.
        TORBGraphicNode *attached = nullptr;
        if (copyRef.Alive()) {
            if (copy->ParentNode())
                attached = copy;
        } else if (target.Alive() && toNode->ChildCount() > childrenBefore
                   && toNode->LastChild() != lastBefore) {
            attached = toNode->LastChild();
        }
        if (!attached) {
            // Nothing took the copy: it goes, and the clipboard stays as it was.
            if (copyRef.Alive())
                Discard(copy);
            return nullptr;
        }
        if (IsCut()) {
            if (OnCutPasted)
                OnCutPasted(held, attached);
            Delete(held);
            Hold(attached, false);
        }
        return attached;
    } catch (const std::exception &) {
        // A failed paste loses nothing: an unattached copy goes, and a cut
        // topic is shown again before the hold is dropped.
        if (copy && copyRef.Alive() && !copy->ParentNode())
            Discard(copy);
        if (IsCut() && Node())
            Reveal(Node());
        Hold(nullptr, false);
        return nullptr;
    }
}
