/*
 * Builds the topics of an imported map on a frame: a central topic in the middle of the sheet, and
 * child topics made, filled, placed and attached one at a time. AddChildNode runs the steps in a
 * fixed order. Placing reads the width that SetTopicContent gives the topic. Attaching comes last,
 * so PreviousSibling cannot find the new topic among the parent's children. SeparateBranches runs
 * once a tree is built and moves whole branches down by the offsets TCVImportSpacing works out.
 */
#include "CVImportBuilder.h"

#include "CVImportSpacing.h"
#include "CVValueConvert.h"
#include "CVWorkPulse.h"
#include "ORBFrameManager.h"
#include "ORBGraphicFrame.h"
#include "ORBMainNode.h"
#include "ORBNodeLine.h"

TORBMainNode *TCVImportBuilder::NewMainNode(TORBGraphicFrame *Frame, const QString &Text)
{
    auto *node = new TORBMainNode;
    Frame->AddNode(node);
    node->SetText(Text);
    const int left = (kSheetSize - kMainWidth) / 2;
    const int top = (kSheetSize - kMainHeight) / 2;
    node->SetBounds(left, top, kMainWidth, kMainHeight);
    node->SetFrame(Frame);
    node->SetPopupMenu(Frame->ChildPopupMenu.data());
    TCVFont font = node->Font();
    font.Size = kFontSize;
    node->SetFont(font);
    // Wider for a text that needs more room, before any topic is placed
    // beside it.
    node->AdjustAll();
    return node;
}

TORBChildNode *TCVImportBuilder::NewChildNode(TORBGraphicFrame *Frame, TORBGraphicNode *Parent,
                                              const TCVImportRules &Rules)
{
    TCVWorkPulse::Tick(); // before the topic: a cancelled read ends here
    auto *node = new TORBChildNode;
    node->SetFrame(Frame);
    TCVFont font = node->Font();
    // Without a parent, inheriting falls back to size 12, and the new node keeps its own font
    // name.
    if (Rules.ParentFont && Parent) {
        font.Name = Parent->Font().Name;
        font.Size = Parent->Font().Size;
    } else {
        font.Size = kFontSize;
    }
    node->SetFont(font);
    if (node->NodeLine())
        node->NodeLine()->SetLineType(nltBezier);
    // The sample, not the topic's own text, fixes the height, so every topic with the same font
    // gets the same height.
    node->SetHeight(node->TextExtent(Rules.HeightSample).height() + 2);
    return node;
}

TORBGraphicNode *TCVImportBuilder::PreviousSibling(TORBGraphicNode *Parent, bool IsLeft)
{
    // Walks back from the last child and skips the other side, so the nearest same-side sibling is
    // found even when sides alternate; a null Parent gives none.
    for (TORBGraphicNode *c = Parent ? Parent->LastChild() : nullptr; c; c = c->PreviousSibling())
        if (c->IsLeft() == IsLeft)
            return c;
    return nullptr;
}

// Example: on the left, a previous sibling at Left 200 and Width 100 with a new topic of width 150
// gives 150, so both right edges sit at 300.
int TCVImportBuilder::InLineWith(const TORBGraphicNode *Previous, const TORBGraphicNode *Node,
                                 bool IsLeft)
{
    // Left of the parent, the right edges line up: a wider topic in line
    // with its sibling's left edge would reach past the parent's edge and
    // stand on the other side.
    return IsLeft ? Previous->Left() + Previous->Width() - Node->Width() : Previous->Left();
}

void TCVImportBuilder::PlaceChildNode(TORBChildNode *Node, TORBGraphicNode *Parent, bool IsLeft,
                                      int Gap)
{
    Node->SetIsLeft(IsLeft);
    if (TORBGraphicNode *previous = PreviousSibling(Parent, IsLeft)) {
        // Starts Gap below the previous sibling, e.g. top 100 and height 30 with Gap 10 gives 140,
        // before GetLevelMaxTop is applied.
        int top = previous->Top() + previous->Height() + Gap;
        TORBFrameManager::GetLevelMaxTop(previous, top);
        Node->SetBounds(InLineWith(previous, Node, IsLeft), top, Node->Width(), Node->Height());
    } else if (IsLeft) {
        // The right edge ends 50 left of the parent, e.g. parent Left 1450 and width 80 give Left
        // 1320.
        Node->SetBounds(Parent->Left() - Node->Width() - 50, Parent->Top() - 10, Node->Width(),
                        Node->Height());
    } else {
        // Attaching puts a topic at (0, 0) beside its parent.
        Node->SetBounds(0, 0, Node->Width(), Node->Height());
    }
}

void TCVImportBuilder::AttachChildNode(TORBChildNode *Node, TORBGraphicNode *Parent,
                                       const QString &Expand)
{
    if (Node->Frame())
        Node->SetPopupMenu(Node->Frame()->ChildPopupMenu.data());
    // The child's own expansion text is only stored here; it takes effect when the child gets its
    // first child.
    Node->SetBuf(Expand);
    Parent->AddChild(Node);
    if (Parent->Buf().isEmpty())
        Parent->SetBuf(QStringLiteral("true"));
    // Applies the parent's stored text, so a "false" read with the parent collapses it as soon as
    // its first child arrives.
    const bool expanded = CVStrToBool(QStringView(Parent->Buf()));
    if (expanded != Parent->Expanded())
        Parent->SetExpanded(expanded);
    // A topic under a collapsed or hidden parent is hidden, so a collapsed ancestor hides its
    // whole subtree while it grows.
    Node->SetVisible(Parent->Expanded() && Parent->Visible());
}

void TCVImportBuilder::SetTopicContent(TORBChildNode *Node, const TCVImportTopic &Topic)
{
    for (int icon : Topic.Icons)
        Node->Images().append(icon);
    // A measured extent is used only when the font matches the node's font, which may have been
    // inherited from the parent.
    if (Topic.Extent.isValid() && Topic.ExtentFont == Node->Font())
        Node->SeedTextExtent(Topic.Text, Topic.Extent);
    Node->SetText(Topic.Text);
    // -1 leaves the width that setting the text gave.
    if (Topic.Width >= 0)
        Node->SetWidth(Topic.Width);
}

void TCVImportBuilder::SetTopicDetails(TORBChildNode *Node, const TCVImportTopic &Topic)
{
    if (!Topic.Hint.isEmpty())
        Node->SetHint(Topic.Hint);
    if (!Topic.Description.isEmpty())
        Node->SetDescription(NotesText(Topic.Description));
    if (!Topic.Link.isEmpty()) {
        Node->SetLinkType(Topic.LinkType);
        Node->SetLink(Topic.Link);
    }
}

QString TCVImportBuilder::NotesText(const QString &Notes)
{
    if (!Notes.contains(QLatin1Char('\n')) && !Notes.contains(QLatin1Char('\r')))
        return Notes;
    QString lines = Notes;
    // CR LF becomes LF first, so it does not turn into two line ends; e.g. "a\r\nb\rc\nd" ends as
    // "a\r\nb\r\nc\r\nd".
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return lines;
}

TORBChildNode *TCVImportBuilder::AddChildNode(TORBGraphicFrame *Frame, TORBGraphicNode *Parent,
                                              const TCVImportTopic &Topic,
                                              const TCVImportRules &Rules)
{
    TORBChildNode *node = NewChildNode(Frame, Parent, Rules);
    try {
        SetTopicContent(node, Topic);
        PlaceChildNode(node, Parent, Topic.IsLeft, Rules.Gap);
        SetTopicDetails(node, Topic);
        AttachChildNode(node, Parent, Topic.Expand);
    } catch (...) {
        delete node;
        throw;
    }
    return node;
}

void TCVImportBuilder::SeparateBranches(TORBGraphicNode *Central, int Gap)
{
    // The topics parent first, children in order.
    std::vector<TORBGraphicNode *> order;
    std::vector<TCVSpacedTopic> topics;
    // Children are pushed last first, so they pop in order, and each parent's index precedes its
    // children's, as TCVImportSpacing expects; -1 marks the central topic.
    std::vector<std::pair<TORBGraphicNode *, int>> stack{{Central, -1}};
    while (!stack.empty()) {
        const auto [n, parent] = stack.back();
        stack.pop_back();
        order.push_back(n);
        topics.push_back({parent, n->BoundsRect(), n->IsLeft(), n->Visible()});
        const int index = int(order.size()) - 1;
        for (TORBGraphicNode *c = n->LastChild(); c; c = c->PreviousSibling())
            stack.push_back({c, index});
    }
    const std::vector<int> shifts = TCVImportSpacing::Separate(topics, Gap);
    std::vector<int> total(order.size(), 0);
    for (size_t i = 0; i < order.size(); ++i) {
        // The parent's total is ready, since parents come first. Example: a parent moved 20 and a
        // child's own shift of 5 move the child by 25. A hidden topic has no own shift but still
        // moves with its branch.
        total[i] = (topics[i].Parent >= 0 ? total[size_t(topics[i].Parent)] : 0) + shifts[i];
        if (total[i] == 0)
            continue;
        TORBGraphicNode *t = order[i];
        t->SetBounds(t->Left(), t->Top() + total[i], t->Width(), t->Height());
        t->DoChanged();
    }
}
