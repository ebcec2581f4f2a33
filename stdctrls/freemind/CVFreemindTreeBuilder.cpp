/*
 * Adds imported child topics under a root topic and keeps, for each, a record with its parent,
 * first and last child, neighbouring siblings and a pending vertical shift, mirroring the engine's
 * tree. With DeferShifts the builder places and folds topics itself: placing reads positions
 * through the pending shifts, and folding a parent adds to the pending shifts of the siblings
 * around it rather than moving them. Finish then applies every pending shift once, walking the
 * records parent first. Without deferral, placing and attaching go through TCVImportBuilder and
 * Finish does nothing. Add must be called with a parent already added, and Finish once all topics
 * are in.
 */
#include "CVFreemindTreeBuilder.h"

#include "CVImportBuilder.h"
#include "CVValueConvert.h"
#include "ORBChildNode.h"
#include "ORBFrameManager.h"
#include "ORBGraphicFrame.h"

#include <QPoint>

namespace {

// The vertical gap between siblings, also the Gap rule for new topics.
constexpr int kGap = 10;

TCVImportRules FreemindRules()
{
    TCVImportRules rules;
    rules.HeightSample = QStringLiteral("A");
    rules.Gap = kGap;
    return rules;
}

} // namespace

TCVFreemindTreeBuilder::TCVFreemindTreeBuilder(TORBGraphicFrame *Frame, TORBGraphicNode *Root,
                                               bool DeferShifts)
    : m_frame(Frame), m_defer(DeferShifts)
{
    // The root is record 0 with no parent, so Add takes 0 to mean the root.
    m_records.push_back({Root, -1});
}

// Adds only the record's own pending shift, not its ancestors': a Top of 100 with Pending -30
// gives 70.
int TCVFreemindTreeBuilder::RelTop(int index) const
{
    const TRecord &r = m_records[size_t(index)];
    return r.Topic->Top() + r.Pending;
}

int TCVFreemindTreeBuilder::Add(int Parent, const QString &Text, bool Left, const QString &Notes,
                                const QString &Hint, const QString &Expand)
{
    // Built once and shared by every Add.
    static const TCVImportRules rules = FreemindRules();
    TORBGraphicNode *parent = m_records[size_t(Parent)].Topic;
    // From here any failure deletes the node in the outer catch.
    TORBChildNode *node = TCVImportBuilder::NewChildNode(m_frame, parent, rules);
    try {
        node->SetText(Text);
        if (m_defer)
            Place(node, Parent, Left);
        else
            TCVImportBuilder::PlaceChildNode(node, parent, Left, kGap);
        // Empty notes leave the description and hint as the new topic has them.
        if (!Notes.isEmpty()) {
            node->SetDescription(Notes);
            node->SetHint(Hint);
        }
        // The record must exist before Attach, which finds it by its index.
        m_records.push_back({node, Parent});
        try {
            Attach(node, int(m_records.size()) - 1, Expand);
        } catch (...) {
            // The topic leaves its parent when freed; so does its record.
            const TRecord gone = m_records.back();
            TRecord &p = m_records[size_t(Parent)];
            // Undoes the sibling link only if Attach got that far, which shows as the parent's
            // LastChild being the new record.
            if (p.LastChild == int(m_records.size()) - 1) {
                p.LastChild = gone.PrevSibling;
                if (gone.PrevSibling >= 0)
                    m_records[size_t(gone.PrevSibling)].NextSibling = -1;
                else
                    p.FirstChild = -1;
            }
            m_records.pop_back();
            throw;
        }
    } catch (...) {
        // Freeing the topic also takes it out of its parent.
        delete node;
        throw;
    }
    // The new record's index, to pass as Parent when adding its children.
    return int(m_records.size()) - 1;
}

// The shared placing rule, with positions read through the pending shifts:
// a record's top in its parent's coordinates is its Top plus its own
// pending shift; a descendant's adds the shifts on the way down.
void TCVFreemindTreeBuilder::Place(TORBChildNode *node, int parent, bool left)
{
    // The side is set first because the sibling search below compares sides.
    node->SetIsLeft(left);
    int previous = m_records[size_t(parent)].LastChild;
    // Walks back from the last child to the nearest sibling on the same side.
    while (previous >= 0 && m_records[size_t(previous)].Topic->IsLeft() != left)
        previous = m_records[size_t(previous)].PrevSibling;
    if (previous >= 0) {
        const TRecord &p = m_records[size_t(previous)];
        // Starts one gap below that sibling, as read through the pending shifts.
        int top = RelTop(previous) + p.Topic->Height() + kGap;
        // GetLevelMaxTop down the chain of last children.
        int offset = p.Pending;
        for (int n = previous; m_records[size_t(n)].LastChild >= 0;) {
            n = m_records[size_t(n)].LastChild;
            const TRecord &last = m_records[size_t(n)];
            offset += last.Pending;
            const int bottom = last.Topic->Top() + offset + last.Topic->Height();
            if (top < bottom)
                top = bottom + 20;
        }
        // A topic takes its left edge from its previous sibling on the same side.
        node->SetBounds(p.Topic->Left(), top, node->Width(), node->Height());
    } else if (left) {
        // The first left topic goes 50 left of its parent, counting its own width, and 10 above
        // the parent's top.
        TORBGraphicNode *P = m_records[size_t(parent)].Topic;
        node->SetBounds(P->Left() - node->Width() - 50, P->Top() - 10, node->Width(),
                        node->Height());
    } else {
        // Attaching puts a topic at (0, 0) beside its parent.
        node->SetBounds(0, 0, node->Width(), node->Height());
    }
}

void TCVFreemindTreeBuilder::Attach(TORBChildNode *node, int index, const QString &expand)
{
    TRecord &record = m_records[size_t(index)];
    TRecord &parentRecord = m_records[size_t(record.Parent)];
    TORBGraphicNode *parent = parentRecord.Topic;
    // The records' children lists follow the engine's, where the new topic
    // is the last child from here on.
    const auto link = [&] {
        record.PrevSibling = parentRecord.LastChild;
        if (parentRecord.LastChild >= 0)
            m_records[size_t(parentRecord.LastChild)].NextSibling = index;
        else
            parentRecord.FirstChild = index;
        parentRecord.LastChild = index;
    };
    // Without deferral the engine attaches and does its own shifts.
    if (!m_defer) {
        TCVImportBuilder::AttachChildNode(node, parent, expand);
        link();
    } else {
        node->SetPopupMenu(m_frame->ChildPopupMenu.data());
        // The topic's expand string waits in Buf until its first child arrives.
        node->SetBuf(expand);
        parent->AddChild(node);
        link();
        // An empty expand string counts as expanded.
        if (parent->Buf().isEmpty())
            parent->SetBuf(QStringLiteral("true"));
        // When the first child arrives, the parent's stored flag is applied: a "false" on an
        // expanded parent folds it, shifting its siblings before the fold.
        const bool expanded = CVStrToBool(QStringView(parent->Buf()));
        if (expanded != parent->Expanded()) {
            // The engine shifts the siblings only for a visible topic; the
            // loading mark keeps it from doing so now.
            if (parent->Visible() && parent->ParentNode())
                ShiftSiblings(record.Parent, parent->Expanded());
            // The tag is reset to 0 whether SetExpanded succeeds or throws.
            parent->SetTag(-1);
            try {
                parent->SetExpanded(expanded);
            } catch (...) {
                parent->SetTag(0);
                throw;
            }
            parent->SetTag(0);
            parent->DoChanged();
        }
        // A topic shows only when its parent is expanded and shown itself.
        node->SetVisible(parent->Expanded() && parent->Visible());
    }
}

// Finds how far the topic's shown subtree reaches above and below the topic, without recursion,
// then adds that to the pending shifts of the same-side siblings at each level up.
void TCVFreemindTreeBuilder::ShiftSiblings(int index, bool collapsing)
{
    TORBGraphicNode *topic = m_records[size_t(index)].Topic;
    // The vertical range of the topic and its shown subtree (direct children
    // always), relative to the topic's parent.
    const int ownTop = RelTop(index);
    int rangeTop = ownTop;
    int rangeBottom = ownTop + topic->Height();
    // The starting offset is the topic's own pending shift, ownTop minus Top.
    std::vector<std::pair<int, int>> stack{{index, ownTop - topic->Top()}};
    while (!stack.empty()) {
        const auto [n, offset] = stack.back();
        stack.pop_back();
        for (int c = m_records[size_t(n)].FirstChild; c >= 0; c = m_records[size_t(c)].NextSibling) {
            const TRecord &child = m_records[size_t(c)];
            const int childOffset = offset + child.Pending;
            const int top = child.Topic->Top() + childOffset;
            rangeTop = qMin(rangeTop, top);
            rangeBottom = qMax(rangeBottom, top + child.Topic->Height());
            // Only the subtrees of expanded children count as shown.
            if (child.Topic->Expanded() && child.FirstChild >= 0)
                stack.push_back({c, childOffset});
        }
    }
    // For ownTop 100, height 20 and range 60 to 180, above is 40 and below is 60; folding then
    // moves siblings above by +40 and those below by -60, unfolding the other way.
    const int above = ownTop - rangeTop;
    const int below = rangeBottom - (ownTop + topic->Height());
    const int aboveShift = collapsing ? above : -above;
    const int belowShift = collapsing ? below : -below;

    const bool side = topic->IsLeft();
    // Each level up shifts the siblings of that level's topic around it as well.
    for (int n = index; m_records[size_t(n)].Parent >= 0; n = m_records[size_t(n)].Parent) {
        const int middle = RelTop(n) + m_records[size_t(n)].Topic->Height() / 2;
        const TRecord &parent = m_records[size_t(m_records[size_t(n)].Parent)];
        for (int s = parent.FirstChild; s >= 0; s = m_records[size_t(s)].NextSibling) {
            TRecord &sibling = m_records[size_t(s)];
            if (s == n || sibling.Topic->IsLeft() != side)
                continue;
            const int top = RelTop(s);
            // A sibling whose top sits exactly at the middle does not move.
            const int shift = top < middle ? aboveShift : top > middle ? -belowShift : 0;
            // A move to a left edge of 0 or less is refused.
            if (shift != 0 && sibling.Topic->Left() > 0)
                sibling.Pending += shift;
        }
    }
}

// Applies all pending shifts at once; does nothing without deferral.
void TCVFreemindTreeBuilder::Finish()
{
    if (!m_defer)
        return;
    // Records come parent first: each topic moves by the shifts of its
    // ancestors and its own.
    std::vector<int> total(m_records.size(), 0);
    // Record 0, the root, never moves, so its total stays 0.
    for (size_t i = 1; i < m_records.size(); ++i) {
        TRecord &r = m_records[i];
        total[i] = total[size_t(r.Parent)] + r.Pending;
        // Cleared so that a second Finish does not move topics again.
        r.Pending = 0;
        // Topics with no total shift are not touched, nor marked changed.
        if (total[i] == 0)
            continue;
        TORBGraphicNode *t = r.Topic;
        t->SetBounds(t->Left(), t->Top() + total[i], t->Width(), t->Height());
        t->DoChanged();
    }
}
