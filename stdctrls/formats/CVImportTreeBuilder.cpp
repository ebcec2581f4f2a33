#include "CVImportTreeBuilder.h"

#include "CVImportSpacing.h"
#include "CVValueConvert.h"
#include "ORBChildNode.h"
#include "ORBGraphicFrame.h"

#include <utility>

namespace {

// Gaps of the shared placing rule and of GetLevelMaxTop.
constexpr int kSideGap = 50;
constexpr int kAboveParent = 10;
constexpr int kBelowLastChild = 20;

} // namespace

TCVImportTreeBuilder::TCVImportTreeBuilder(TORBGraphicFrame *Frame, TORBGraphicNode *Root,
                                           const TCVImportRules &Rules, bool DeferShifts)
    : m_frame(Frame), m_rules(Rules), m_defer(DeferShifts)
{
    m_records.push_back({Root, -1});
}

int TCVImportTreeBuilder::RelTop(int Index) const
{
    const TRecord &r = m_records[size_t(Index)];
    return r.Topic->Top() + r.Pending;
}

int TCVImportTreeBuilder::CurrentTop(int Index) const
{
    int top = m_records[size_t(Index)].Topic->Top();
    for (int n = Index; n >= 0; n = m_records[size_t(n)].Parent)
        top += m_records[size_t(n)].Pending;
    return top;
}

int TCVImportTreeBuilder::Add(int Parent, const TCVImportTopic &Topic)
{
    TORBGraphicNode *parent = m_records[size_t(Parent)].Topic;
    // Raises for an expansion text that is not a boolean.
    const bool folded = !CVStrToBool(QStringView(Topic.Expand));
    if (!m_defer) {
        TCVImportTopic expanded = Topic;
        expanded.Expand = QStringLiteral("true");
        TORBChildNode *node = TCVImportBuilder::AddChildNode(m_frame, parent, expanded, m_rules);
        m_records.push_back({node, Parent});
        m_records.back().Folded = folded;
        const int index = int(m_records.size()) - 1;
        Link(index);
        return index;
    }
    TORBChildNode *node = TCVImportBuilder::NewChildNode(m_frame, parent, m_rules);
    bool recorded = false;
    try {
        TCVImportBuilder::SetTopicContent(node, Topic);
        Place(node, Parent, Topic.IsLeft);
        TCVImportBuilder::SetTopicDetails(node, Topic);
        m_records.push_back({node, Parent});
        m_records.back().Folded = folded;
        recorded = true;
        Attach(node, int(m_records.size()) - 1, Topic.Expand);
    } catch (...) {
        if (recorded) {
            // Unlink the record again; the engine forgets the topic when it goes.
            const int index = int(m_records.size()) - 1;
            TRecord &p = m_records[size_t(Parent)];
            if (p.LastChild == index) {
                p.LastChild = m_records[size_t(index)].PrevSibling;
                if (p.LastChild >= 0)
                    m_records[size_t(p.LastChild)].NextSibling = -1;
                else
                    p.FirstChild = -1;
            }
            m_records.pop_back();
        }
        delete node;
        throw;
    }
    return int(m_records.size()) - 1;
}

// The shared placing rule with positions read through the pending shifts.
void TCVImportTreeBuilder::Place(TORBChildNode *Node, int Parent, bool IsLeft)
{
    Node->SetIsLeft(IsLeft);
    int previous = m_records[size_t(Parent)].LastChild;
    while (previous >= 0 && m_records[size_t(previous)].Topic->IsLeft() != IsLeft)
        previous = m_records[size_t(previous)].PrevSibling;
    if (previous >= 0) {
        const TRecord &p = m_records[size_t(previous)];
        int top = RelTop(previous) + p.Topic->Height() + m_rules.Gap;
        // GetLevelMaxTop down the chain of last children, whatever their side.
        int offset = p.Pending;
        for (int n = previous; m_records[size_t(n)].LastChild >= 0;) {
            n = m_records[size_t(n)].LastChild;
            const TRecord &last = m_records[size_t(n)];
            offset += last.Pending;
            const int bottom = last.Topic->Top() + offset + last.Topic->Height();
            if (top < bottom)
                top = bottom + kBelowLastChild;
        }
        Node->SetBounds(TCVImportBuilder::InLineWith(p.Topic, Node, IsLeft), top, Node->Width(),
                        Node->Height());
    } else if (IsLeft) {
        TORBGraphicNode *parent = m_records[size_t(Parent)].Topic;
        Node->SetBounds(parent->Left() - Node->Width() - kSideGap, parent->Top() - kAboveParent,
                        Node->Width(), Node->Height());
    } else {
        // Attaching puts a topic at (0, 0) beside its parent.
        Node->SetBounds(0, 0, Node->Width(), Node->Height());
    }
}

// The records' child lists follow the engine's: the new topic is the last child.
void TCVImportTreeBuilder::Link(int Index)
{
    TRecord &record = m_records[size_t(Index)];
    TRecord &parent = m_records[size_t(record.Parent)];
    record.PrevSibling = parent.LastChild;
    if (parent.LastChild >= 0)
        m_records[size_t(parent.LastChild)].NextSibling = Index;
    else
        parent.FirstChild = Index;
    parent.LastChild = Index;
}

void TCVImportTreeBuilder::Attach(TORBChildNode *Node, int Index, const QString &Expand)
{
    const int parentIndex = m_records[size_t(Index)].Parent;
    TORBGraphicNode *parent = m_records[size_t(parentIndex)].Topic;
    Node->SetPopupMenu(m_frame->ChildPopupMenu.data());
    Node->SetBuf(Expand);
    parent->AddChild(Node);
    Link(Index);
    if (parent->Buf().isEmpty())
        parent->SetBuf(QStringLiteral("true"));
    // Folding waits for Finish: every topic is shown while the tree grows.
    Node->SetVisible(parent->Expanded() && parent->Visible());
}

int TCVImportTreeBuilder::BranchTop(int Index) const
{
    // Each topic's place is its Top plus the pending shifts of its record
    // and its ancestors'; those above the branch's root are the same for
    // the whole branch.
    const TRecord &root = m_records[size_t(Index)];
    int top = CurrentTop(Index);
    std::vector<std::pair<int, int>> stack{{Index, top - root.Topic->Top()}};
    while (!stack.empty()) {
        const auto [n, offset] = stack.back();
        stack.pop_back();
        top = qMin(top, m_records[size_t(n)].Topic->Top() + offset);
        for (int c = m_records[size_t(n)].FirstChild; c >= 0; c = m_records[size_t(c)].NextSibling)
            stack.push_back({c, offset + m_records[size_t(c)].Pending});
    }
    return top;
}

void TCVImportTreeBuilder::CloseUp(int Index)
{
    TORBGraphicNode *topic = m_records[size_t(Index)].Topic;
    // The vertical range of the topic and its branch (the direct children
    // always, deeper levels below expanded ones, as the engine measures a
    // branch it folds; nothing is folded yet, so the whole branch).
    const int ownTop = CurrentTop(Index);
    int rangeTop = ownTop;
    int rangeBottom = ownTop + topic->Height();
    std::vector<int> stack{Index};
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        for (int c = m_records[size_t(n)].FirstChild; c >= 0; c = m_records[size_t(c)].NextSibling) {
            const TORBGraphicNode *child = m_records[size_t(c)].Topic;
            const int top = CurrentTop(c);
            rangeTop = qMin(rangeTop, top);
            rangeBottom = qMax(rangeBottom, top + child->Height());
            if (child->Expanded() && m_records[size_t(c)].FirstChild >= 0)
                stack.push_back(c);
        }
    }
    const int above = ownTop - rangeTop;
    int below = rangeBottom - (ownTop + topic->Height());
    // The next branch on its side follows the folded topic as it follows a
    // topic without children, Gap below it: the placing rule leaves more
    // room below a branch's chain of last children, and lowering the hidden
    // branch may have taken some. The branches after it at every level move
    // with it, keeping their places among themselves.
    int next = m_records[size_t(Index)].NextSibling;
    while (next >= 0 && m_records[size_t(next)].Topic->IsLeft() != topic->IsLeft())
        next = m_records[size_t(next)].NextSibling;
    if (next >= 0)
        below = BranchTop(next) - (ownTop + topic->Height() + m_rules.Gap);
    if (above == 0 && below == 0)
        return;
    // At the topic's level and at each ancestor's, the branches before it
    // on its side come down by what the branch reached above the topic, the
    // branches after it go up by what it reached below. Taken by their order
    // among the siblings, not by their places, so that no branch passes
    // another.
    for (int n = Index; m_records[size_t(n)].Parent >= 0; n = m_records[size_t(n)].Parent) {
        const bool side = m_records[size_t(n)].Topic->IsLeft();
        bool after = false;
        for (int s = m_records[size_t(m_records[size_t(n)].Parent)].FirstChild; s >= 0;
             s = m_records[size_t(s)].NextSibling) {
            if (s == n) {
                after = true;
                continue;
            }
            if (m_records[size_t(s)].Topic->IsLeft() == side)
                ShiftBranch(s, after ? -below : above);
        }
    }
}

void TCVImportTreeBuilder::ShiftBranch(int Index, int Dy)
{
    if (Dy == 0)
        return;
    if (m_defer) {
        m_records[size_t(Index)].Pending += Dy;
        return;
    }
    // The topic and its subtree move; each topic is set on its own.
    std::vector<int> stack{Index};
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        TORBGraphicNode *t = m_records[size_t(n)].Topic;
        t->SetBounds(t->Left(), t->Top() + Dy, t->Width(), t->Height());
        t->DoChanged();
        for (int c = m_records[size_t(n)].FirstChild; c >= 0; c = m_records[size_t(c)].NextSibling)
            stack.push_back(c);
    }
}

void TCVImportTreeBuilder::Separate(bool ShownOnly)
{
    std::vector<TCVSpacedTopic> topics(m_records.size());
    for (size_t i = 0; i < m_records.size(); ++i) {
        const TRecord &r = m_records[i];
        TORBGraphicNode *t = r.Topic;
        topics[i].Parent = r.Parent;
        topics[i].Box = QRect(t->Left(), CurrentTop(int(i)), t->Width(), t->Height());
        topics[i].IsLeft = t->IsLeft();
        topics[i].Counted = !ShownOnly || t->Visible();
    }
    ApplyShifts(TCVImportSpacing::Separate(topics, m_rules.Gap, true));
}

void TCVImportTreeBuilder::ApplyShifts(const std::vector<int> &Shifts)
{
    for (size_t i = 0; i < m_records.size(); ++i)
        ShiftBranch(int(i), Shifts[i]);
}

void TCVImportTreeBuilder::LowerFoldedBranches(const std::vector<int> &Folds)
{
    std::vector<int> shifts(m_records.size(), 0);
    for (int index : Folds) {
        // The extent of the branch under the folded topic, as laid out so far.
        const int top = CurrentTop(index);
        const int bottom = top + m_records[size_t(index)].Topic->Height();
        int branchTop = top, branchBottom = top;
        std::vector<std::pair<int, int>> stack;
        for (int c = m_records[size_t(index)].FirstChild; c >= 0; c = m_records[size_t(c)].NextSibling)
            stack.push_back({c, shifts[size_t(c)]});
        while (!stack.empty()) {
            const auto [n, offset] = stack.back();
            stack.pop_back();
            const int at = CurrentTop(n) + offset;
            branchTop = qMin(branchTop, at);
            branchBottom = qMax(branchBottom, at + m_records[size_t(n)].Topic->Height());
            for (int c = m_records[size_t(n)].FirstChild; c >= 0; c = m_records[size_t(c)].NextSibling)
                stack.push_back({c, offset + shifts[size_t(c)]});
        }
        if (branchTop >= top)
            continue;
        const int lowered = top - branchTop;
        for (int c = m_records[size_t(index)].FirstChild; c >= 0; c = m_records[size_t(c)].NextSibling)
            shifts[size_t(c)] += lowered;
        // The branch grew downwards: what follows it on its side, at every
        // level, comes down as far, keeping the room the placing rule left
        // below the branch (folding it closes up the branch, not that room).
        const int grown = qMax(bottom, branchBottom + lowered) - qMax(bottom, branchBottom);
        if (grown <= 0)
            continue;
        for (int n = index; m_records[size_t(n)].Parent >= 0; n = m_records[size_t(n)].Parent) {
            const bool side = m_records[size_t(n)].Topic->IsLeft();
            for (int s = m_records[size_t(n)].NextSibling; s >= 0; s = m_records[size_t(s)].NextSibling)
                if (m_records[size_t(s)].Topic->IsLeft() == side)
                    shifts[size_t(s)] += grown;
        }
    }
    ApplyShifts(shifts);
}

std::vector<int> TCVImportTreeBuilder::FoldOrder() const
{
    // Children in order before their parent, as a person folding by hand
    // reaches the inner branches first.
    std::vector<int> order;
    std::vector<std::pair<int, bool>> stack{{0, false}};
    while (!stack.empty()) {
        const auto [n, childrenDone] = stack.back();
        stack.pop_back();
        const TRecord &r = m_records[size_t(n)];
        if (childrenDone) {
            if (r.Folded)
                order.push_back(n);
            continue;
        }
        if (r.FirstChild < 0)
            continue;
        stack.push_back({n, true});
        std::vector<int> children;
        for (int c = r.FirstChild; c >= 0; c = m_records[size_t(c)].NextSibling)
            children.push_back(c);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({*it, false});
    }
    return order;
}

void TCVImportTreeBuilder::Fold(int Index)
{
    TORBGraphicNode *topic = m_records[size_t(Index)].Topic;
    if (!topic->Expanded())
        return;
    // The room is closed up already; the loading mark keeps the engine from
    // shifting the branches around itself.
    const int tag = topic->Tag();
    const int right = topic->Left() + topic->Width();
    topic->SetTag(-1);
    try {
        topic->SetExpanded(false);
    } catch (...) {
        topic->SetTag(tag);
        throw;
    }
    topic->SetTag(tag);
    // Grown by the room of its fold sign at its right edge, a left-side
    // topic goes back by as much, and its branch with it.
    if (topic->IsLeft())
        m_records[size_t(Index)].Leftward = qMax(0, topic->Left() + topic->Width() - right);
    topic->DoChanged();
}

void TCVImportTreeBuilder::ApplyLeftward()
{
    // Records come parent first: each branch moves by its ancestors' growth
    // and its own.
    std::vector<int> total(m_records.size(), 0);
    for (size_t i = 1; i < m_records.size(); ++i) {
        TRecord &r = m_records[i];
        total[i] = total[size_t(r.Parent)] + r.Leftward;
        r.Leftward = 0;
        if (total[i] == 0)
            continue;
        TORBGraphicNode *t = r.Topic;
        t->SetBounds(t->Left() - total[i], t->Top(), t->Width(), t->Height());
        t->DoChanged();
    }
}

void TCVImportTreeBuilder::Finish()
{
    const std::vector<int> folds = FoldOrder();
    LowerFoldedBranches(folds);
    Separate(false);
    // Each outermost fold closes up the room of its whole branch, measured
    // on the unfolded layout: the same room as folding its inner branches
    // and then it by hand, taken at once, so that folds inside folds cannot
    // add up to more than the room there is.
    std::vector<char> inFold(m_records.size(), 0);
    for (size_t i = 1; i < m_records.size(); ++i) {
        const int p = m_records[i].Parent;
        inFold[i] = inFold[size_t(p)] || (p > 0 && m_records[size_t(p)].Folded
                                           && m_records[size_t(p)].FirstChild >= 0);
    }
    for (int index : folds)
        if (!inFold[size_t(index)] && m_records[size_t(index)].Topic->Visible()
            && m_records[size_t(index)].Topic->ParentNode())
            CloseUp(index);
    for (int index : folds)
        Fold(index);
    ApplyLeftward();
    Separate(true);
    if (!m_defer)
        return;
    // Records come parent first: each topic moves by its ancestors' shifts
    // and its own.
    std::vector<int> total(m_records.size(), 0);
    for (size_t i = 1; i < m_records.size(); ++i) {
        TRecord &r = m_records[i];
        total[i] = total[size_t(r.Parent)] + r.Pending;
        r.Pending = 0;
        if (total[i] == 0)
            continue;
        TORBGraphicNode *t = r.Topic;
        t->SetBounds(t->Left(), t->Top() + total[i], t->Width(), t->Height());
        t->DoChanged();
    }
}
