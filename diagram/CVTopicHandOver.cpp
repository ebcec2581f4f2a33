#include "CVTopicHandOver.h"

#include "ORBChildNode.h"
#include "ORBGraphicFrame.h"
#include "ORBNodeLinkLine.h"
#include "ORBNodeLinkLineList.h"

#include <vector>

namespace {

// The branch in the order TORBChildNode::AssignTo copies it.
std::vector<TORBGraphicNode *> CopyOrder(TORBGraphicNode *top, bool controlsOnly)
{
    std::vector<TORBGraphicNode *> all{top};
    for (size_t i = 0; i < all.size(); ++i)
        for (TORBGraphicNode *c = all[i]->FirstChild(); c; c = c->NextSibling())
            if (!controlsOnly || dynamic_cast<TORBChildNode *>(c))
                all.push_back(c);
    return all;
}

// Link lines may only join topics of one sheet.
void DropLinesAcrossSheets(TORBGraphicNode *node)
{
    if (TORBNodeLinkLineList *out = node->NodeLinkLine())
        for (TORBNodeLinkLine *line : out->Items())
            if (line->DestNode() && line->DestNode()->Frame() != node->Frame())
                out->Delete(line);
    for (TORBNodeLinkLine *line : node->InLines())
        if (line->Node() && line->Node()->Frame() != node->Frame())
            node->DeleteInLine(line);
}

bool IsRootOf(const TORBGraphicNode *node, const TORBGraphicFrame *frame)
{
    if (!frame || node->ParentNode())
        return false;
    for (int i = 0; i < frame->Count(); ++i)
        if (frame->GetItem(i) == node)
            return true;
    return false;
}

} // namespace

void CV_HandOverBranch(TORBGraphicNode *source, TORBGraphicNode *copy)
{
    if (!source || !copy || source == copy)
        return;
    const std::vector<TORBGraphicNode *> from = CopyOrder(source, true);
    const std::vector<TORBGraphicNode *> to = CopyOrder(copy, false);
    const size_t n = qMin(from.size(), to.size());
    for (size_t i = 0; i < n; ++i)
        to[i]->TakeOverIdentity(from[i]);
    for (size_t i = 0; i < n; ++i)
        DropLinesAcrossSheets(to[i]);
}

TORBGraphicNode *CV_MakeTopicControl(TORBGraphicNode *central)
{
    auto *source = dynamic_cast<TORBChildNode *>(central);
    if (!source)
        return central;
    const bool isRoot = IsRootOf(central, central->Frame());
    auto *control = new TORBChildNode;
    control->SetFrame(central->Frame());
    // The children move rather than being copied: take them out first, so
    // that the control copies the topic alone.
    std::vector<TORBGraphicNode *> children;
    for (TORBGraphicNode *c = central->FirstChild(); c; c = c->NextSibling())
        children.push_back(c);
    for (TORBGraphicNode *c : children)
        central->DeleteChild(c);
    control->Assign(source);
    for (TORBGraphicNode *c : children)
        control->AddChild(c);
    // A pasted copy has nothing to hand over, and its paste still knows it
    // by its identifier.
    if (isRoot)
        control->TakeOverIdentity(central);
    central->Delete();
    return control;
}
