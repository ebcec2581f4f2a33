#include "CVImportTreeBuilder.h"

#include "CVImportSpacing.h"
#include "CVValueConvert.h"
#include "CVWorkPulse.h"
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
    // In the record's own frame: the topic at its Top, each topic below at
    // its Top plus the pending shifts between them.
    int top = m_records[size_t(Index)].Topic->Top();
    std::vector<std::pair<int, int>> stack{{Index, 0}};
    while (!stack.empty()) {
        const auto [n, offset] = stack.back();
        stack.pop_back();
        for (int c = m_records[size_t(n)].FirstChild; c >= 0; c = m_records[size_t(c)].NextSibling) {
            const int at = offset + m_records[size_t(c)].Pending;
            top = qMin(top, m_records[size_t(c)].Topic->Top() + at);
            if (m_records[size_t(c)].FirstChild >= 0)
                stack.push_back({c, at});
        }
    }
    return top;
}

bool TCVImportTreeBuilder::IsFold(int Index) const
{
    const TRecord &r = m_records[size_t(Index)];
    return r.Folded && r.FirstChild >= 0;
}

TCVImportTreeBuilder::TExtent TCVImportTreeBuilder::ExtentOf(int Index, const std::vector<TExtent> &Extents,
                                                              bool FoldsShut) const
{
    const TRecord &record = m_records[size_t(Index)];
    TExtent extent{0, record.Topic->Height()};
    for (int c = record.FirstChild; c >= 0; c = m_records[size_t(c)].NextSibling) {
        const TRecord &child = m_records[size_t(c)];
        const int at = child.Topic->Top() + child.Pending - record.Topic->Top();
        const TExtent of = FoldsShut && IsFold(c) ? TExtent{0, child.Topic->Height()} : Extents[size_t(c)];
        extent.Above = qMax(extent.Above, of.Above - at);
        extent.Below = qMax(extent.Below, at + of.Below);
    }
    return extent;
}

void TCVImportTreeBuilder::ShiftSiblings(int Index, int Above, int Below)
{
    // The branches before it on its side come down by Above, the branches
    // after it go up by Below. Taken by their order among the siblings, not
    // by their places, so that no branch passes another.
    const bool side = m_records[size_t(Index)].Topic->IsLeft();
    bool after = false;
    for (int s = m_records[size_t(m_records[size_t(Index)].Parent)].FirstChild; s >= 0;
         s = m_records[size_t(s)].NextSibling) {
        if (s == Index)
            after = true;
        else if (m_records[size_t(s)].Topic->IsLeft() == side)
            ShiftBranch(s, after ? -Below : Above);
    }
}

void TCVImportTreeBuilder::CloseUpFolds(const std::vector<int> &Order)
{
    // Each branch's extent with everything open, before any fold closes.
    std::vector<TExtent> open(m_records.size());
    for (int index : Order) {
        Breathe();
        open[size_t(index)] = ExtentOf(index, open, false);
    }
    // Children before parents: a branch is settled when its turn comes.
    // A folded topic closes the room of its branch as folding it by hand
    // does, its next sibling on its side then following it Gap below, as a
    // topic without children; any other branch frees at its own level what
    // the folds inside it took off its shown extent (not what they took off
    // a part of it that other topics reach past). With DeferShifts each
    // level's moves wait as sums on the moved siblings' records until their
    // parent's turn; without, they move the siblings' branches at once.
    std::vector<TExtent> shown(m_records.size());
    std::vector<int> down(m_records.size(), 0), up(m_records.size(), 0);
    for (int index : Order) {
        Breathe();
        const TRecord &record = m_records[size_t(index)];
        if (m_defer) {
            for (const bool left : {false, true}) {
                int later = 0;
                for (int c = record.LastChild; c >= 0; c = m_records[size_t(c)].PrevSibling) {
                    if (m_records[size_t(c)].Topic->IsLeft() != left)
                        continue;
                    m_records[size_t(c)].Pending += later;
                    later += down[size_t(c)];
                }
                int earlier = 0;
                for (int c = record.FirstChild; c >= 0; c = m_records[size_t(c)].NextSibling) {
                    if (m_records[size_t(c)].Topic->IsLeft() != left)
                        continue;
                    m_records[size_t(c)].Pending -= earlier;
                    earlier += up[size_t(c)];
                }
            }
        }
        if (record.Parent < 0)
            continue;
        const TExtent before = open[size_t(index)];
        const int height = record.Topic->Height();
        int above = 0, below = 0;
        if (IsFold(index) && record.Topic->Visible() && record.Topic->ParentNode()) {
            shown[size_t(index)] = TExtent{0, height};
            above = before.Above;
            below = before.Below - height;
            int next = record.NextSibling;
            while (next >= 0 && m_records[size_t(next)].Topic->IsLeft() != record.Topic->IsLeft())
                next = m_records[size_t(next)].NextSibling;
            if (next >= 0) {
                // Where the next branch starts now, below this topic's top.
                const int nextTop = BranchTop(next) + m_records[size_t(next)].Pending - record.Pending
                                  - record.Topic->Top();
                below = nextTop - (height + m_rules.Gap);
            }
        } else {
            shown[size_t(index)] = ExtentOf(index, shown, true);
            above = before.Above - shown[size_t(index)].Above;
            below = before.Below - shown[size_t(index)].Below;
        }
        if (m_defer) {
            down[size_t(index)] = above;
            up[size_t(index)] = below;
        } else if (above != 0 || below != 0) {
            ShiftSiblings(index, above, below);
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
    // Records come parent first: each topic's pending shift is its
    // ancestors' and its own.
    std::vector<int> pending(m_records.size(), 0);
    for (size_t i = 0; i < m_records.size(); ++i) {
        const TRecord &r = m_records[i];
        TORBGraphicNode *t = r.Topic;
        pending[i] = (r.Parent >= 0 ? pending[size_t(r.Parent)] : 0) + r.Pending;
        topics[i].Parent = r.Parent;
        topics[i].Box = QRect(t->Left(), t->Top() + pending[i], t->Width(), t->Height());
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

void TCVImportTreeBuilder::LowerFoldedBranches(const std::vector<int> &Order)
{
    // Children come before their parents: each record's extent (its topic
    // and branch, in its own frame, its children's shifts included) is
    // known when its parent's turn comes. The growth of every fold inside a
    // branch adds up, and moves the later same-side siblings of that
    // branch's root at once.
    const size_t count = m_records.size();
    std::vector<int> shifts(count, 0), grown(count, 0), extentTop(count, 0), extentBottom(count, 0);
    for (int index : Order) {
        Breathe();
        const TRecord &record = m_records[size_t(index)];
        for (const bool left : {false, true}) {
            int earlier = 0;
            for (int c = record.FirstChild; c >= 0; c = m_records[size_t(c)].NextSibling) {
                if (m_records[size_t(c)].Topic->IsLeft() != left)
                    continue;
                shifts[size_t(c)] += earlier;
                earlier += grown[size_t(c)];
            }
        }
        // The extent of the branch under the topic, as laid out so far.
        const int top = record.Topic->Top();
        const int bottom = top + record.Topic->Height();
        int branchTop = top, branchBottom = top;
        for (int c = record.FirstChild; c >= 0; c = m_records[size_t(c)].NextSibling) {
            const int offset = m_records[size_t(c)].Pending + shifts[size_t(c)];
            branchTop = qMin(branchTop, extentTop[size_t(c)] + offset);
            branchBottom = qMax(branchBottom, extentBottom[size_t(c)] + offset);
        }
        int ownGrowth = 0;
        if (IsFold(index) && branchTop < top) {
            const int lowered = top - branchTop;
            for (int c = record.FirstChild; c >= 0; c = m_records[size_t(c)].NextSibling)
                shifts[size_t(c)] += lowered;
            // The branch grew downwards: what follows it on its side, at
            // every level, comes down as far, keeping the room the placing
            // rule left below the branch (folding it closes up the branch,
            // not that room).
            ownGrowth = qMax(bottom, branchBottom + lowered) - qMax(bottom, branchBottom);
            branchTop += lowered;
            branchBottom += lowered;
        }
        extentTop[size_t(index)] = qMin(top, branchTop);
        extentBottom[size_t(index)] = qMax(bottom, branchBottom);
        grown[size_t(index)] += ownGrowth;
        if (record.Parent >= 0)
            grown[size_t(record.Parent)] += grown[size_t(index)];
    }
    ApplyShifts(shifts);
}

std::vector<int> TCVImportTreeBuilder::PostOrder() const
{
    // Children in order before their parent, as a person folding by hand
    // reaches the inner branches first.
    std::vector<int> order;
    order.reserve(m_records.size());
    std::vector<std::pair<int, bool>> stack{{0, false}};
    while (!stack.empty()) {
        const auto [n, childrenDone] = stack.back();
        stack.pop_back();
        if (childrenDone || m_records[size_t(n)].FirstChild < 0) {
            order.push_back(n);
            continue;
        }
        stack.push_back({n, true});
        for (int c = m_records[size_t(n)].LastChild; c >= 0; c = m_records[size_t(c)].PrevSibling)
            stack.push_back({c, false});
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

void TCVImportTreeBuilder::Breathe() const
{
    if (!m_failed)
        TCVWorkPulse::Breathe();
}

void TCVImportTreeBuilder::FinishAfterFailure() noexcept
{
    m_failed = true;
    try {
        Finish();
    } catch (...) {
        // The first failure is the one the user hears of; the topics stay
        // wherever the settling got them.
    }
}

void TCVImportTreeBuilder::Finish()
{
    const std::vector<int> order = PostOrder();
    LowerFoldedBranches(order);
    Separate(false);
    // Every fold, the inner ones first, closes up the room of its branch as
    // folding it by hand does: once any branch is opened, the folds inside
    // it keep no room for what they hide.
    CloseUpFolds(order);
    for (int index : order) {
        Breathe();
        if (IsFold(index))
            Fold(index);
    }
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
