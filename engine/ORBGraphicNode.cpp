/*
 * Implements one topic of a sheet: its text and style reports, its place in the tree, its lines,
 * pointer-driven moving and resizing, collapsing, deletion and a process-wide lookup by
 * identifier. Each topic sits in its list parent's doubly linked child list (m_listParent, sibling
 * links) and also names a logical parent (m_parent). A child taken out of the list but still
 * naming this topic as parent waits in m_detached, so its line and ancestry survive until it is
 * re-added or deleted. Every change ends in DoChanged, which forwards it to the frame's
 * DoNodeChanged. Handlers run from these paths may delete topics, so TCVNodeRef guards are checked
 * after each such call.
 */
#include "ORBGraphicNode.h"

#include "CVKeyState.h"
#include "CVNodeRef.h"
#include "ORBEngineRes.h"
#include "ORBGraphicFrame.h"
#include "ORBNodeLine.h"
#include "ORBNodeLinkLine.h"
#include "ORBNodeLinkLineList.h"

#include <QHash>
#include <QMutex>
#include <QPainter>

#include <atomic>

namespace {

// Width in pixels of the band along the edges where the pointer counts as on a border;
// DoDragState's margin and its arrow-cursor fallback band.
constexpr int kHitMargin = 5;
// Side of the bottom-right square that, on a collapsed topic, counts as the expand sign.
constexpr int kExpandZone = 8;
// DoResizeDrag refuses any resize leaving width at or below 50 or height at or below 20; e.g.
// width 80 with the left edge dragged 30 right gives 50, not above 50, so nothing changes.
constexpr int kMinResizeWidth = 50;
constexpr int kMinResizeHeight = 20;
// Side of the square resize handles DoDraw paints on a focused topic.
constexpr int kHandleSize = 8;
// Horizontal gap AddChild leaves between a parent and a child it places itself.
constexpr int kChildGap = 50;

// Every live topic of the process by identifier, so a topic link finds its
// target in constant time and a deleted topic is never found.
struct TRegistry
{
    // The mutex guards the hash only; identifiers come from the atomic counter without the lock.
    QMutex mutex;
    QHash<quint64, TORBGraphicNode *> nodes;
    std::atomic<quint64> next{1};
};

TRegistry &Registry()
{
    // A function-local static: built on first use, and its initialisation is thread-safe under
    // C++11.
    static TRegistry registry;
    return registry;
}

// Runs an event handler; the first failure is kept and raised once the
// operation that called it has finished its work.
template <typename F> void Guarded(std::exception_ptr &error, F &&f)
{
    // Only std::exception failures are kept; any other exception leaves at once. Later failures
    // are dropped once one is stored.
    try {
        f();
    } catch (const std::exception &) {
        if (!error)
            error = std::current_exception();
    }
}

} // namespace

// Identifiers start at 1 and the counter never hands one out twice, so an identifier of a deleted
// topic stays unknown unless TakeOverIdentity hands it on.
TORBGraphicNode::TORBGraphicNode()
{
    TRegistry &r = Registry();
    m_identifier = r.next.fetch_add(1);
    QMutexLocker lock(&r.mutex);
    r.nodes.insert(m_identifier, this);
}

TORBGraphicNode::~TORBGraphicNode()
{
    // Set first, so a Delete reached from code run during destruction returns at once.
    m_deleting = true;
    {
        TRegistry &r = Registry();
        QMutexLocker lock(&r.mutex);
        // Leaving the registry before anything else is torn down means FindByIdentifier never
        // returns a half-destroyed topic.
        r.nodes.remove(m_identifier);
    }
    // Lines that end here lose their destination; they are not ours to free.
    for (TORBNodeLinkLine *line : m_inLines.Snapshot())
        line->ForgetDestNode();
    // The walk above runs over a snapshot, so the list may change while it runs.
    m_inLines.Clear();
    // The outgoing link lines and the connector line are owned here and freed with the topic.
    m_linkLines.reset();
    m_nodeLine.reset();
    // Children stay alive without a parent.
    for (TORBGraphicNode *c = m_firstChild; c;) {
        // The next sibling is read before the child's links are cleared.
        TORBGraphicNode *next = c->m_nextSibling;
        c->m_listParent = nullptr;
        c->m_prevSibling = c->m_nextSibling = nullptr;
        c->m_indexInParent = -1;
        // m_parent is cleared only where it still names this topic.
        if (c->m_parent == this)
            c->m_parent = nullptr;
        c = next;
    }
    m_firstChild = m_lastChild = nullptr;
    m_childCount = 0;
    m_childIndex.clear();
    // Topics that left this child list through DeleteChild but still name this topic as parent
    // lose that parent too.
    m_detached.ForEach([this](TORBGraphicNode *c) {
        if (c->m_parent == this)
            c->m_parent = nullptr;
    });
    m_detached.Clear();
    // This topic then leaves its own list parent and its logical parent's detached set.
    UnlinkFromParentList();
    if (m_parent)
        m_parent->m_detached.Remove(this);
    m_parent = nullptr;
    // A central topic also leaves the frame's list of central topics.
    if (m_rootFrame)
        m_rootFrame->DeleteNode(this);
    // Taking the topic off its sheet comes last, after every tree and line link is gone.
    AttachToFrame(nullptr);
}

QString TORBGraphicNode::Identifier() const
{
    // The numeric identifier as decimal text; FindByIdentifier reads it back.
    return QString::number(m_identifier);
}

TORBGraphicNode *TORBGraphicNode::FindByIdentifier(const QString &identifier)
{
    bool ok = false;
    // Surrounding blanks are ignored, so " 42 " finds topic 42; text that is not a number finds
    // nothing.
    const quint64 value = identifier.trimmed().toULongLong(&ok);
    return ok ? FindByIdentifier(value) : nullptr;
}

TORBGraphicNode *TORBGraphicNode::FindByIdentifier(quint64 identifier)
{
    TRegistry &r = Registry();
    QMutexLocker lock(&r.mutex);
    // An unknown identifier gives null rather than inserting an entry.
    return r.nodes.value(identifier, nullptr);
}

// --- text and properties --------------------------------------------------------

void TORBGraphicNode::SetText(const QString &value)
{
    if (value == m_text)
        return;
    // Empty text is stored as a single space.
    m_text = value.isEmpty() ? QStringLiteral(" ") : value;
    // Only std::exception failures of the report are swallowed; others propagate with the new text
    // already stored.
    try {
        DoSetText();
    } catch (const std::exception &) {
        // The new text stays; a failing report must not undo an edit.
    }
}

void TORBGraphicNode::DoSetText()
{
    // Repaints the topic, every line touching it (incoming ones included), then reports the
    // change.
    Invalidate();
    InvalidateAllLines();
    DoChanged();
}

void TORBGraphicNode::SetDescription(const QString &value)
{
    if (value == m_description)
        return;
    m_description = value;
    DoSetDescription();
}

void TORBGraphicNode::SetLink(const QString &value)
{
    if (value == m_link)
        return;
    m_link = value;
    DoSetLink();
}

void TORBGraphicNode::DoSetLink()
{
    DoChanged();
}

void TORBGraphicNode::DoSetDescription()
{
    DoChanged();
}

void TORBGraphicNode::DoFontStyleChanged()
{
}

void TORBGraphicNode::DoPenStyleChanged()
{
}

void TORBGraphicNode::DoBrushStyleChanged()
{
}

void TORBGraphicNode::DoNodeDragOver(bool)
{
}

void TORBGraphicNode::DoMoved(int, int, int, int)
{
}

void TORBGraphicNode::DoMoving(int, int, int, int)
{
}

void TORBGraphicNode::AdjustNode(TORBGraphicNode *)
{
}

void TORBGraphicNode::OpenLink()
{
}

void TORBGraphicNode::DoChanged()
{
    // The single path by which topic changes reach the frame; a topic on no sheet reports nothing.
    if (Frame())
        Frame()->DoNodeChanged(this);
}

bool TORBGraphicNode::IsCtrl() const
{
    return CVKeyState::CtrlDown();
}

// --- frame, parent and lines ----------------------------------------------------

void TORBGraphicNode::SetFrame(TORBGraphicFrame *value)
{
    if (value == Frame())
        return;
    // The topic's connector line and every outgoing link line move to the same sheet, then
    // DoSetFrame reports the change.
    AttachToFrame(value);
    // The topic's own lines live on the same sheet.
    if (m_nodeLine)
        m_nodeLine->SetFrame(value);
    if (m_linkLines)
        for (TORBNodeLinkLine *line : m_linkLines->Items())
            line->SetFrame(value);
    DoSetFrame(value);
}

void TORBGraphicNode::DoSetFrame(TORBGraphicFrame *)
{
    DoChanged();
}

bool TORBGraphicNode::IsAncestorOf(const TORBGraphicNode *node) const
{
    // Walks m_parent upwards from node's parent, so a topic is never its own ancestor; cost grows
    // with depth.
    for (const TORBGraphicNode *p = node ? node->m_parent : nullptr; p; p = p->m_parent)
        if (p == this)
            return true;
    return false;
}

bool TORBGraphicNode::WouldCycle(const TORBGraphicNode *newParent) const
{
    if (!newParent)
        return false;
    if (newParent == this)
        return true;
    // A topic that nothing names as parent is nobody's ancestor: no walk needed.
    if (m_childCount == 0 && m_detached.IsEmpty())
        return false;
    // Otherwise the parent chain of newParent is walked to see whether this topic is above it.
    return IsAncestorOf(newParent);
}

void TORBGraphicNode::SetParentNode(TORBGraphicNode *value)
{
    // A cycling or unchanged parent is refused silently; callers cannot tell a refusal from a
    // no-op.
    if (value == m_parent || WouldCycle(value))
        return;
    // Only the old parent's detached set is touched here; child lists are kept by AddChild and
    // DeleteChild.
    if (m_parent)
        m_parent->m_detached.Remove(this);
    m_parent = value;
    // Whether this topic is central decides where its children's lines start.
    RefreshLineGeometry(true);
    // The topic's own lines are repainted and its incoming lines re-placed after the parent
    // change.
    InvalidateLines();
    AdjustInLine();
}

void TORBGraphicNode::SetNodeLine(TORBNodeLine *line)
{
    if (line == m_nodeLine.get())
        return;
    // A line taken over from another topic is no longer that topic's.
    if (line && line->Node() && line->Node() != this && line->Node()->m_nodeLine.get() == line)
        line->Node()->m_nodeLine.release();
    // Frees any previous line this topic owned; the new one is owned from here on.
    m_nodeLine.reset(line);
    if (line) {
        line->SetNode(this);
        line->SetFrame(Frame());
    }
}

void TORBGraphicNode::SetNodeLinkLine(TORBNodeLinkLineList *list)
{
    if (list == m_linkLines.get())
        return;
    // Frees any previous list; the new list is owned and every line in it moves to this topic's
    // sheet.
    m_linkLines.reset(list);
    if (list) {
        list->SetParentNode(this);
        for (TORBNodeLinkLine *line : list->Items())
            line->SetFrame(Frame());
    }
}

void TORBGraphicNode::InvalidateLines()
{
    if (m_nodeLine)
        m_nodeLine->Invalidate();
    if (m_linkLines)
        m_linkLines->Invalidate();
}

void TORBGraphicNode::InvalidateAllLines()
{
    InvalidateLines();
    m_inLines.ForEach([](TORBNodeLinkLine *line) { line->Invalidate(); });
}

// Refreshes this topic's connector, outgoing and incoming lines; with childLinesToo also the
// children's connectors, which start at this topic.
void TORBGraphicNode::RefreshLineGeometry(bool childLinesToo)
{
    if (m_nodeLine)
        m_nodeLine->Refresh();
    if (m_linkLines)
        m_linkLines->AdjustPositions();
    m_inLines.ForEach([](TORBNodeLinkLine *line) { line->AdjustPosition(); });
    if (!childLinesToo)
        return;
    // While m_childrenFollow is set (SetBoundsBeforeChildren) listed children are skipped;
    // detached children are always refreshed.
    if (!m_childrenFollow)
        for (TORBGraphicNode *c = m_firstChild; c; c = c->m_nextSibling)
            if (c->m_nodeLine)
                c->m_nodeLine->Refresh();
    m_detached.ForEach([](TORBGraphicNode *c) {
        if (c->m_nodeLine)
            c->m_nodeLine->Refresh();
    });
}

// Sets m_childrenFollow around the bounds change so the refresh in BoundsChanged skips listed
// children, and restores it even when SetBounds throws.
void TORBGraphicNode::SetBoundsBeforeChildren(int left, int top, int width, int height)
{
    const QRect old = BoundsRect();
    m_childrenFollow = true;
    try {
        SetBounds(left, top, width, height);
    } catch (...) {
        m_childrenFollow = false;
        throw;
    }
    m_childrenFollow = false;
    // Kept in place (at the coordinate bound): the parent moved all the same.
    if (BoundsRect() == old && m_nodeLine)
        m_nodeLine->Refresh();
}

void TORBGraphicNode::BoundsChanged(const QRect &)
{
    // Geometry is updated before the lines, which read the new bounds.
    UpdateGeometry();
    // Lines follow the topic at once, so a line off screen is never stale.
    RefreshLineGeometry(true);
}

void TORBGraphicNode::VisibleChanged()
{
    Invalidate();
    InvalidateAllLines();
}

void TORBGraphicNode::PenChanged()
{
    DoPenStyleChanged();
    DoChanged();
    // The connector line takes the topic's pen, and a brush change below hands it both pen and
    // brush.
    if (m_nodeLine)
        m_nodeLine->SetPen(Pen());
    Invalidate();
}

void TORBGraphicNode::BrushChanged()
{
    DoBrushStyleChanged();
    if (m_nodeLine) {
        m_nodeLine->SetPen(Pen());
        m_nodeLine->SetBrush(Brush());
    }
    DoChanged();
    Invalidate();
}

void TORBGraphicNode::FontChanged()
{
    DoFontStyleChanged();
    DoChanged();
    if (m_nodeLine)
        m_nodeLine->SetFont(Font());
    Invalidate();
}

// --- child list -----------------------------------------------------------------

void TORBGraphicNode::AppendToChildList(TORBGraphicNode *child)
{
    // Appending is O(1) on the linked list; the positional index grows too, but only while it is
    // valid.
    child->m_listParent = this;
    child->m_prevSibling = m_lastChild;
    child->m_nextSibling = nullptr;
    if (m_lastChild)
        m_lastChild->m_nextSibling = child;
    else
        m_firstChild = child;
    m_lastChild = child;
    ++m_childCount;
    if (m_childIndexValid) {
        m_childIndex.push_back(child);
        child->m_indexInParent = int(m_childIndex.size()) - 1;
    }
}

void TORBGraphicNode::UnlinkFromParentList()
{
    TORBGraphicNode *p = m_listParent;
    if (!p)
        return;
    // Removing the last child keeps the index valid with a pop; removing any other child marks it
    // stale for a lazy rebuild.
    if (p->m_childIndexValid) {
        if (p->m_lastChild == this)
            p->m_childIndex.pop_back();
        else
            p->m_childIndexValid = false;
    }
    if (m_prevSibling)
        m_prevSibling->m_nextSibling = m_nextSibling;
    else
        p->m_firstChild = m_nextSibling;
    if (m_nextSibling)
        m_nextSibling->m_prevSibling = m_prevSibling;
    else
        p->m_lastChild = m_prevSibling;
    --p->m_childCount;
    m_listParent = nullptr;
    m_prevSibling = m_nextSibling = nullptr;
    m_indexInParent = -1;
}

void TORBGraphicNode::RebuildChildIndex() const
{
    // Rebuilds in O(n) and renumbers every child's m_indexInParent; it is const because it only
    // fills cached state.
    m_childIndex.clear();
    m_childIndex.reserve(size_t(m_childCount));
    int i = 0;
    for (TORBGraphicNode *c = m_firstChild; c; c = c->m_nextSibling) {
        m_childIndex.push_back(c);
        c->m_indexInParent = i++;
    }
    m_childIndexValid = true;
}

TORBGraphicNode *TORBGraphicNode::GetChildItem(int index) const
{
    // Out-of-range indexes give null; the first lookup after a middle removal costs a rebuild,
    // later ones are O(1).
    if (index < 0 || index >= m_childCount)
        return nullptr;
    if (!m_childIndexValid)
        RebuildChildIndex();
    return m_childIndex[size_t(index)];
}

bool TORBGraphicNode::AddChild(TORBGraphicNode *AChild)
{
    // Null, this topic itself and a child already listed here are refused.
    if (!AChild || AChild == this || AChild->m_listParent == this)
        return false;
    // Refuses making an ancestor a child, e.g. adding this topic's grandparent.
    if (AChild->WouldCycle(this))
        return false;
    // A child listed elsewhere leaves that list first; DeleteChild may put it in that parent's
    // detached set, and SetParentNode below takes it out again.
    if (AChild->m_listParent)
        AChild->m_listParent->DeleteChild(AChild);
    AppendToChildList(AChild);
    // A child detached from this topic earlier returns to the list and leaves the detached set.
    m_detached.Remove(AChild);
    AChild->SetFrame(Frame());
    AChild->SetParentNode(this);
    AChild->SetPopupMenu(Frame() ? Frame()->ChildPopupMenu.data() : nullptr);
    // A child at Left 0 is placed beside the parent: parent at 100 wide 80, child wide 60 goes to
    // 230 on the right, or to 100 - 50 - 60 = -10 when the parent is on the left side.
    if (AChild->Left() == 0) {
        const int left = m_isLeft ? Left() - kChildGap - AChild->Width()
                                  : Left() + Width() + kChildGap;
        AChild->SetLeft(left);
    }
    // The side follows from position: left when the child's right edge is at or left of the
    // parent's left edge; the -10 child above ends at 50, so it is on the left.
    AChild->SetIsLeft(AChild->Left() + AChild->Width() <= Left());
    // A child at Top 0 is put 10 pixels above the parent's top.
    if (AChild->Top() == 0)
        AChild->SetTop(Top() - 10);
    DoChanged();
    return true;
}

void TORBGraphicNode::DeleteChild(TORBGraphicNode *AChild)
{
    if (!AChild || AChild->m_listParent != this)
        return;
    // The child leaves the list but keeps m_parent, so it waits in the detached set with its line
    // and ancestry intact.
    AChild->UnlinkFromParentList();
    if (AChild->m_parent == this)
        m_detached.Add(AChild);
    DoChanged();
}

void TORBGraphicNode::SetTop()
{
    // Raises the topic to the front of the sheet's drawing order.
    if (Frame())
        Frame()->BringToFront(this);
    Invalidate();
}

void TORBGraphicNode::SetIsLeft(bool value)
{
    if (value == m_isLeft)
        return;
    m_isLeft = value;
    // Only this topic's own lines are re-placed; its children's connectors are left as they are.
    RefreshLineGeometry(false);
}

// --- deletion -------------------------------------------------------------------

void TORBGraphicNode::RaiseDeleteNotifications(std::exception_ptr &error)
{
    if (TORBGraphicFrame *frame = Frame()) {
        // Both reports are made, delete then changed, each guarded so one failing does not stop
        // the other.
        Guarded(error, [&] { frame->DoNodeDelete(this); });
        Guarded(error, [&] { frame->DoNodeChanged(this); });
    }
}

void TORBGraphicNode::FinishDelete(std::exception_ptr &error)
{
    // A child goes through DeleteChild, which parks it in the detached set until the destructor
    // removes it; a central topic leaves the frame's root list.
    if (m_parent) {
        TORBGraphicNode *parent = m_parent;
        Guarded(error, [&] { parent->DeleteChild(this); });
    } else if (Frame()) {
        Frame()->DeleteNode(this);
    }
    // Incoming lines are deleted, the topic hidden, and the object freed; a caller must not touch
    // it afterwards.
    DeleteAllInLine();
    SetVisible(false);
    delete this;
}

void TORBGraphicNode::Delete()
{
    // A second call while the topic is going, from a handler or the destructor, does nothing.
    if (m_deleting)
        return;
    m_deleting = true;
    std::exception_ptr error;
    // The top topic's reports come before any of its descendants'.
    RaiseDeleteNotifications(error);
    // Post-order, last child first: every topic goes after its own subtree.
    // An explicit stack keeps deep trees off the call stack, and always taking
    // the last child makes each unlink O(1).
    std::vector<TORBGraphicNode *> stack{this};
    while (!stack.empty()) {
        TORBGraphicNode *x = stack.back();
        TORBGraphicNode *c = x->m_lastChild;
        // Marking before pushing means a child is visited once even when a handler re-enters
        // Delete.
        if (c && !c->m_deleting) {
            c->m_deleting = true;
            stack.push_back(c);
            continue;
        }
        if (c) {
            // A child already going (a handler re-entered): just unlink it.
            c->UnlinkFromParentList();
            continue;
        }
        stack.pop_back();
        // The top topic is finished after the loop, by the FinishDelete below.
        if (x == this)
            break;
        // Each descendant is hidden before its reports go out.
        x->SetVisible(false);
        x->RaiseDeleteNotifications(error);
        x->FinishDelete(error);
    }
    FinishDelete(error);
    // The first handler failure is raised only after the whole subtree is gone.
    if (error)
        std::rethrow_exception(error);
}

// --- incoming link lines ---------------------------------------------------------

void TORBGraphicNode::AddInLine(TORBNodeLinkLine *line)
{
    // Null lines are ignored.
    if (line)
        m_inLines.Add(line);
}

void TORBGraphicNode::DeleteInLine(TORBNodeLinkLine *line)
{
    if (!line || !m_inLines.Contains(line))
        return;
    if (line->OnDelete)
        line->OnDelete(line); // the owning list frees it; it leaves this list itself
    // When the handler did not take the line out, it loses its destination and leaves the list
    // here.
    if (m_inLines.Contains(line)) {
        line->ForgetDestNode();
        m_inLines.Remove(line);
    }
}

void TORBGraphicNode::DeleteAllInLine()
{
    // The lines delete themselves from this list while it is walked.
    for (TORBNodeLinkLine *line : m_inLines.Snapshot()) {
        // A line an earlier handler already removed is skipped.
        if (!m_inLines.Contains(line))
            continue;
        if (line->OnDelete)
            line->OnDelete(line);
    }
    // Lines that are still here (no handler, or a handler that kept them) lose their destination.
    for (TORBNodeLinkLine *line : m_inLines.Snapshot())
        line->ForgetDestNode();
    m_inLines.Clear();
}

void TORBGraphicNode::AdjustInLine()
{
    // Each incoming line is re-placed to reach this topic and repainted.
    m_inLines.ForEach([](TORBNodeLinkLine *line) {
        line->AdjustPosition();
        line->Invalidate();
    });
}

// --- selection state ---------------------------------------------------------------

void TORBGraphicNode::SetIsFocus(bool value)
{
    if (value == m_isFocus)
        return;
    // Repaints only on a real change; the selection flag below works the same way.
    m_isFocus = value;
    Invalidate();
}

void TORBGraphicNode::SetSelection(bool value)
{
    if (value == m_selection)
        return;
    m_selection = value;
    Invalidate();
}

void TORBGraphicNode::DoClick()
{
    // Focus comes first; the frame's click handler may delete the topic, so Click runs only while
    // it still exists.
    SetIsFocus(true);
    const TCVNodeRef self(this);
    if (Frame())
        Frame()->DoNodeClick(this);
    if (self.Alive())
        Click();
}

void TORBGraphicNode::DoDblClick()
{
    DblClick();
}

// --- navigation ----------------------------------------------------------------------

int TORBGraphicNode::GetNodeIndex() const
{
    // Gives -1 for a central topic and for a detached one; the index is rebuilt lazily on the
    // parent when stale.
    if (!m_parent || m_listParent != m_parent)
        return -1;
    if (!m_parent->m_childIndexValid)
        m_parent->RebuildChildIndex();
    return m_indexInParent;
}

TORBGraphicNode *TORBGraphicNode::GetFirstNode() const
{
    // Answers from the logical parent's list, even for a detached topic that is not itself in it.
    return m_parent ? m_parent->m_firstChild : nullptr;
}

TORBGraphicNode *TORBGraphicNode::GetLastNode() const
{
    return m_parent ? m_parent->m_lastChild : nullptr;
}

TORBGraphicNode *TORBGraphicNode::GetPreviousNode() const
{
    // A detached topic has no siblings for navigation; the next-node lookup below behaves the same
    // way.
    return m_parent && m_listParent == m_parent ? m_prevSibling : nullptr;
}

TORBGraphicNode *TORBGraphicNode::GetNextNode() const
{
    return m_parent && m_listParent == m_parent ? m_nextSibling : nullptr;
}

// --- layout --------------------------------------------------------------------------

QRect TORBGraphicNode::GetNodeChildRect() const
{
    // Unites the topic with its direct children only; topic (100,100,80,30) and child
    // (230,60,60,20) give (100,60,190,70).
    int l = Left(), t = Top(), r = Left() + Width(), b = Top() + Height();
    for (const TORBGraphicNode *c = m_firstChild; c; c = c->m_nextSibling) {
        l = qMin(l, c->Left());
        t = qMin(t, c->Top());
        r = qMax(r, c->Left() + c->Width());
        b = qMax(b, c->Top() + c->Height());
    }
    return QRect(l, t, r - l, b - t);
}

QPoint TORBGraphicNode::GetNodeChildVertRange(const TORBGraphicNode *Node,
                                              const QPoint &Range) const
{
    // The range is returned unchanged for a null Node; x is the top and y the bottom.
    if (!Node)
        return Range;
    int top = qMin(Range.x(), Node->Top());
    int bottom = qMax(Range.y(), Node->Top() + Node->Height());
    // The direct children always count; deeper levels only below expanded ones.
    std::vector<const TORBGraphicNode *> stack{Node};
    while (!stack.empty()) {
        const TORBGraphicNode *n = stack.back();
        stack.pop_back();
        for (const TORBGraphicNode *c = n->m_firstChild; c; c = c->m_nextSibling) {
            top = qMin(top, c->Top());
            bottom = qMax(bottom, c->Top() + c->Height());
            // Children of collapsed children are hidden, so the walk does not go below them.
            if (c->m_expanded && c->m_firstChild)
                stack.push_back(c);
        }
    }
    return QPoint(top, bottom);
}

void TORBGraphicNode::AdjustParentLevelNode(TORBGraphicNode *Node, const QPoint &, bool,
                                            int AboveShift, int BelowShift)
{
    // Only siblings on this topic's side are shifted, at every level from Node up to its central
    // topic.
    const bool side = m_isLeft;
    for (TORBGraphicNode *n = Node; n && n->m_parent; n = n->m_parent) {
        // A sibling above this middle moves by AboveShift and one below by -BelowShift; one
        // exactly at it stays. E.g. AboveShift 15 takes a sibling at 60 to 75, BelowShift 15 takes
        // one at 200 to 185.
        const int middle = n->Top() + n->Height() / 2;
        TORBGraphicNode *parent = n->m_parent;
        // Refs are taken first, since each Move runs handlers that may delete siblings.
        std::vector<TCVNodeRef> siblings;
        siblings.reserve(size_t(parent->m_childCount));
        for (TORBGraphicNode *c = parent->m_firstChild; c; c = c->m_nextSibling)
            siblings.emplace_back(c);
        for (const TCVNodeRef &ref : siblings) {
            // A handler may have deleted a sibling meanwhile.
            TORBGraphicNode *s = ref.Get();
            if (!s || s == n || s->m_isLeft != side)
                continue;
            if (s->Top() < middle)
                s->Move(0, s->Left(), s->Top() + AboveShift);
            else if (s->Top() > middle)
                s->Move(0, s->Left(), s->Top() - BelowShift);
        }
    }
}

void TORBGraphicNode::SetExpanded(bool value)
{
    if (value == m_expanded)
        return;
    if (!Visible()) {
        // Inside a collapsed branch: keep the flag (a loader restores nested
        // collapsed branches this way); no report. The topic takes the
        // sign's room as a shown one does, so its sign has it when the
        // branch above it opens.
        if (m_childCount > 0) {
            if (UsesExpandMargin())
                SetWidth(m_noExWidth + kCVExpandMargin);
            m_expanded = value;
            UpdateGeometry();
        }
        return;
    }
    // A topic without children is always expanded and loses the sign's room.
    if (m_childCount == 0) {
        m_expanded = true;
        if (UsesExpandMargin())
            SetWidth(m_noExWidth);
        return;
    }
    // The sign's room is taken before the flag flips and the report goes out.
    if (UsesExpandMargin())
        SetWidth(m_noExWidth + kCVExpandMargin);
    AdjustNode(m_parent);
    DoChanged();
    m_expanded = value;
    UpdateGeometry(); // the sign comes or goes
    // Shows or hides descendants; topics kept hidden are skipped, and branches below a collapsed
    // child are not walked, so they stay hidden on expand.
    std::vector<TORBGraphicNode *> stack{this};
    while (!stack.empty()) {
        TORBGraphicNode *n = stack.back();
        stack.pop_back();
        for (TORBGraphicNode *c = n->m_firstChild; c; c = c->m_nextSibling) {
            if (c->m_keptHidden)
                continue;
            c->SetVisible(value);
            if (c->m_expanded && c->m_firstChild)
                stack.push_back(c);
        }
    }
    Invalidate();
    InvalidateLines();
    AdjustInLine();
}

// --- move and resize -------------------------------------------------------------------

void TORBGraphicNode::Move(TShiftState Shift, int X, int Y)
{
    // An absolute move to a bounded point through the gdMove path; the drag mode stays gdMove
    // afterwards.
    m_currentPoint = CV_BoundPoint(QPoint(X, Y));
    m_dragMode = gdMove;
    DoResizeDrag(Shift, true);
}

void TORBGraphicNode::DoResizeDrag(TShiftState Shift, bool Absolute)
{
    // A press on the expand sign never moves or resizes and reports nothing.
    if (m_dragMode == gdExpanded)
        return;
    const QRect old = BoundsRect();
    DoMoving(Left(), Top(), Width(), Height());
    m_nodeInfo.First_W = Width();
    m_nodeInfo.First_H = Height();
    // Deltas run from the press point to the current point; the start position anchors left and
    // top edges.
    const int dX = m_currentPoint.x() - m_pressPoint.x();
    const int dY = m_currentPoint.y() - m_pressPoint.y();
    const int SX = m_startPosition.x(), SY = m_startPosition.y();
    const int W = Width(), H = Height();
    switch (m_dragMode) {
    case gdLeft:
        if (W - dX > kMinResizeWidth)
            SetBounds(SX + dX, Top(), W - dX, H);
        break;
    case gdTop:
        if (H - dY > kMinResizeHeight)
            SetBounds(Left(), SY + dY, W, H - dY);
        break;
    case gdRight:
        if (W + dX > kMinResizeWidth)
            SetBounds(Left(), Top(), W + dX, H);
        break;
    case gdBottom:
        if (H + dY > kMinResizeHeight)
            SetBounds(Left(), Top(), W, H + dY);
        break;
    case gdLeftTop:
        if (W - dX > kMinResizeWidth && H - dY > kMinResizeHeight)
            SetBounds(SX + dX, SY + dY, W - dX, H - dY);
        break;
    case gdTopRight:
        if (W + dX > kMinResizeWidth && H - dY > kMinResizeHeight)
            SetBounds(Left(), SY + dY, W + dX, H - dY);
        break;
    case gdLeftBottom:
        if (W - dX > kMinResizeWidth && H + dY > kMinResizeHeight)
            SetBounds(SX + dX, Top(), W - dX, H + dY);
        break;
    case gdRightBottom:
        if (W + dX > kMinResizeWidth && H + dY > kMinResizeHeight)
            SetBounds(Left(), Top(), W + dX, H + dY);
        break;
    case gdMove: {
        // Absolute takes the current point itself; otherwise the start position plus the pointer's
        // delta.
        const QPoint target = Absolute ? m_currentPoint : QPoint(SX + dX, SY + dY);
        // Only the horizontal target is tested, in sheet coordinates.
        if (target.x() > 0) {
            m_nodeInfo.First_X = Left();
            m_nodeInfo.First_Y = Top();
            SetBounds(target.x(), target.y(), W, H);
            m_nodeInfo.Curr_X = Left();
            m_nodeInfo.Curr_Y = Top();
            // After a move the side is derived again from the parent, as in AddChild.
            if (m_parent)
                SetIsLeft(Left() + Width() <= m_parent->Left());
        }
        break;
    }
    case gdNone:
    case gdExpanded:
        break;
    }
    // DoMoved is skipped when Shift is exactly ssAlt; DoChanged runs only if the bounds changed,
    // while lines are always re-placed.
    if (BoundsRect() != old) {
        if (Shift != ssAlt)
            DoMoved(Left(), Top(), Width(), Height());
        DoChanged();
    }
    InvalidateLines();
    AdjustInLine();
}

// The outline a resize would give, from the start position, size and deltas; modes that do not
// resize give a null rectangle.
QRect TORBGraphicNode::DragRect() const
{
    const int dX = m_currentPoint.x() - m_pressPoint.x();
    const int dY = m_currentPoint.y() - m_pressPoint.y();
    const int SX = m_startPosition.x(), SY = m_startPosition.y();
    const int W = Width(), H = Height();
    int l, t, r, b;
    switch (m_dragMode) {
    case gdLeft: l = SX + dX; t = SY; r = SX + W; b = SY + H; break;
    case gdTop: l = SX; t = SY + dY; r = SX + W; b = SY + H; break;
    case gdRight: l = SX; t = SY; r = SX + W + dX; b = SY + H; break;
    case gdBottom: l = SX; t = SY; r = SX + W; b = SY + H + dY; break;
    case gdLeftTop: l = SX + dX; t = SY + dY; r = SX + W; b = SY + H; break;
    case gdTopRight: l = SX; t = SY + dY; r = SX + W + dX; b = SY + H; break;
    case gdLeftBottom: l = SX + dX; t = SY; r = SX + W; b = SY + H + dY; break;
    case gdRightBottom: l = SX; t = SY; r = SX + W + dX; b = SY + H + dY; break;
    default: return QRect();
    }
    // Corner points are inclusive, so with SX 100, W 80 and dX 20 on gdRight the rectangle spans
    // 100..199, 100 wide.
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

void TORBGraphicNode::DoDrawDragRect()
{
    const QRect r = DragRect();
    // Toggling twice erases the outline, so MouseMove toggles before and after updating the point.
    if (Frame() && !r.isNull())
        Frame()->ToggleDragRect(r);
}

// X and Y are topic-local; edge zones exclude the corners, so at most one edge or corner zone
// matches.
void TORBGraphicNode::DoDragState(TShiftState Shift, int X, int Y, int Margin)
{
    const int W = Width(), H = Height(), M = Margin;
    struct Zone
    {
        bool hit;
        TORBMouseDragKind kind;
        Qt::CursorShape cursor;
        TORBGraphicMouseDrag mode;
    };
    const Zone zones[] = {
        {X <= M && M < Y && Y < H - M, mdkLeft, Qt::SizeHorCursor, gdLeft},
        {X >= W - M && M < Y && Y < H - M, mdkRight, Qt::SizeHorCursor, gdRight},
        {M < X && X < W - M && Y <= M, mdkTop, Qt::SizeVerCursor, gdTop},
        {M < X && X < W - M && Y >= H - M, mdkBottom, Qt::SizeVerCursor, gdBottom},
        {X <= M && Y <= M, mdkLeftTop, Qt::SizeFDiagCursor, gdLeftTop},
        {X >= W - M && Y <= M, mdkTopRight, Qt::SizeBDiagCursor, gdTopRight},
        {X <= M && Y >= H - M, mdkBottomLeft, Qt::SizeBDiagCursor, gdLeftBottom},
        {X >= W - M && Y >= H - M, mdkRightBottom, Qt::SizeFDiagCursor, gdRightBottom},
    };
    bool interior = true;
    bool decided = false;
    // The first matching zone decides; when its resize kind is not allowed the press falls through
    // to the move and sign tests below.
    for (const Zone &z : zones) {
        if (!z.hit)
            continue;
        decided = true;
        if (HasMouseDrag(m_mouseDrags, z.kind)) {
            SetCursor(z.cursor);
            m_dragMode = z.mode;
            interior = false;
        }
        break;
    }
    // With Margin equal to kHitMargin every border point already hits a zone, so this acts only
    // for a smaller Margin.
    if (!decided && (X <= kHitMargin || Y <= kHitMargin || X >= W - kHitMargin || Y >= H - kHitMargin)) {
        SetCursor(Qt::ArrowCursor);
        m_dragMode = gdNone;
        interior = false;
    }
    if (!interior)
        return;
    // The corner zone, and the whole sign with it: a press on the "+" opens the topic.
    const bool onSign = (W - kExpandZone <= X && X <= W && H - kExpandZone <= Y && Y <= H)
        || SignRect().contains(X, Y);
    // A left press (Shift exactly ssLeft) on a collapsed topic's sign expands it at once.
    if (!m_expanded && onSign) {
        SetCursor(Qt::PointingHandCursor);
        m_dragMode = gdExpanded;
        if (Shift == ssLeft)
            SetExpanded(!m_expanded);
    } else {
        SetCursor(Qt::ArrowCursor);
        m_dragMode = gdMove;
    }
}

// --- pointer input -------------------------------------------------------------------------

void TORBGraphicNode::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The Alt state is recorded for every button; only the left one starts anything.
    m_isAlt = (Shift & ssAlt) != 0;
    if (Button != mbLeft)
        return;
    if (Frame())
        Frame()->SetDragDestNode(nullptr);
    m_pressPoint = QPoint(X, Y);
    m_startPosition = QPoint(Left(), Top());
    m_currentPoint = QPoint(X, Y);
    const TCVNodeRef self(this);
    DoDragState(Shift, X, Y, kHitMargin);
    // DoDragState may expand the topic, whose handlers may delete it.
    if (!self.Alive())
        return;
    // A drag starts in every mode; a resize draws its outline at once.
    m_isDragMoving = true;
    if (Frame())
        Frame()->SetDragSourceNode(this);
    if (m_dragMode != gdMove)
        DoDrawDragRect();
}

void TORBGraphicNode::MouseMove(TShiftState Shift, int X, int Y)
{
    // Without a drag the move only updates the cursor and mode for hovering.
    if (!m_isDragMoving) {
        DoDragState(Shift, X, Y, kHitMargin);
        return;
    }
    if (m_dragMode == gdMove) {
        if (Frame())
            Frame()->ShowDragGhost(this);
    } else {
        DoDrawDragRect();
    }
    m_currentPoint = QPoint(X, Y);
    if (m_dragMode != gdMove)
        DoDrawDragRect();
    // A drop target is looked up only while the left button is held, at the pointer's sheet
    // position.
    if ((Shift & ssLeft) && Frame())
        Frame()->UpdateDragTarget(this, QPoint(Left() + X, Top() + Y));
}

void TORBGraphicNode::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TORBGraphicFrame *frame = Frame();
    const TCVNodeRef self(this);
    if (m_isDbClick && m_isDragMoving) {
        // The release after a double click ends the drag without applying it.
        m_isDragMoving = false;
        if (frame) {
            frame->HideDragGhost();
            frame->ClearDragTarget();
            frame->SetDragSourceNode(nullptr);
        }
        // Alt release after a double click centres the topic on its children's span: span top 60,
        // height 70 and own height 30 give top 80; no click report follows.
        if ((Shift & ssAlt) && m_childCount > 0 && m_expanded) {
            const QRect r = GetNodeChildRect();
            m_isDbClick = false;
            Move(ssAlt, Left(), r.top() + (r.height() - Height()) / 2);
            return;
        }
    }
    m_isDbClick = false;
    if (m_isDragMoving) {
        if (m_dragMode == gdMove) {
            if (frame)
                frame->HideDragGhost();
        } else {
            DoDrawDragRect();
        }
        m_isDragMoving = false;
        TORBGraphicNode *dest = frame ? frame->DragDestNode() : nullptr;
        if (frame)
            frame->SetDragSourceNode(nullptr);
        // A drop on a shown target reports the drag instead of moving; otherwise the move or
        // resize is applied at the release point.
        if (dest && dest->Visible()) {
            dest->DoNodeDragOver(false);
            frame->SetDragDestNode(nullptr);
            frame->DoNodeDrag(this, dest);
        } else {
            m_currentPoint = QPoint(X, Y);
            DoResizeDrag(Shift, false);
        }
        // Drop and move handlers may have deleted the topic.
        if (!self.Alive())
            return;
    }
    // The sheet is read again; a left release reports a click to the frame, and a right release
    // opens the menu only for a selected topic with one.
    frame = Frame();
    if (Button == mbLeft && frame)
        frame->DoNodeClick(this);
    else if (Button == mbRight && frame && m_popupMenu && m_selection)
        frame->RequestPopup(m_popupMenu, QPoint(Left() + X, Top() + Y));
}

void TORBGraphicNode::Click()
{
    if (Frame())
        Frame()->RequestFocus();
}

void TORBGraphicNode::DblClick()
{
    // The flag makes the next MouseUp end the drag without applying it.
    m_isDbClick = true;
    if (Frame())
        Frame()->DoNodeDblClick(this);
}

void TORBGraphicNode::MouseEnter()
{
    if (Frame())
        Frame()->DoMouseEnterNode(this);
}

void TORBGraphicNode::MouseLeave()
{
    if (Frame())
        Frame()->DoMouseLeaveNode(this);
}

// --- drawing ---------------------------------------------------------------------------------

QRect TORBGraphicNode::SignRect() const
{
    // The sign's square in topic-local coordinates, at the bottom-right corner.
    return QRect(Width() - kCVSignSize, Height() - kCVSignSize, kCVSignSize, kCVSignSize);
}

QRect TORBGraphicNode::ComputePaintBounds() const
{
    // A topic shorter than the sign lets it stand out above its top edge.
    if (m_expanded)
        return BoundsRect();
    return BoundsRect().united(SignRect().translated(Left(), Top()));
}

void TORBGraphicNode::DoDraw(QPainter *ACanvas, const QPoint *P)
{
    // P set means drawing at an offset (export); focus handles are drawn only when P is null, so
    // exports never show them.
    if (!ACanvas || !Visible())
        return;
    // Most topics draw neither mark: no painter state to keep for them.
    if (m_expanded && !(m_isFocus && !P))
        return;
    const QPoint origin = P ? *P : QPoint();
    TORBEngineRes *res = EngineResources();
    ACanvas->save();
    ACanvas->setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (!m_expanded) {
        ACanvas->drawImage(SignRect().translated(origin), res->ExpandedPoint);
    } else if (m_isFocus && !P) {
        // Handles sit at corners and edge midpoints; width 80 puts the top handle at x 36.
        const int W = Width(), H = Height(), S = kHandleSize, half = S / 2;
        const struct
        {
            TORBMouseDragKind kind;
            QPoint at;
        } handles[] = {
            {mdkLeftTop, {0, 0}},
            {mdkTop, {W / 2 - half, 0}},
            {mdkTopRight, {W - S, 0}},
            {mdkLeft, {0, H / 2 - half}},
            {mdkBottomLeft, {0, H - S}},
            {mdkBottom, {W / 2 - half, H - S}},
            {mdkRightBottom, {W - S, H - S}},
            {mdkRight, {W - S, H / 2 - half}},
        };
        for (const auto &h : handles)
            if (HasMouseDrag(m_mouseDrags, h.kind))
                ACanvas->drawImage(QRect(origin + h.at, QSize(S, S)), res->MouseMovePoint);
    }
    ACanvas->restore();
}

// --- standing in for another topic -------------------------------------------------

void TORBGraphicNode::TakeOverIdentity(TORBGraphicNode *Source)
{
    if (!Source || Source == this)
        return;
    {
        TRegistry &r = Registry();
        QMutexLocker lock(&r.mutex);
        // Identifiers are swapped and both entries rewritten, so Source's old identifier now finds
        // this topic.
        std::swap(m_identifier, Source->m_identifier);
        r.nodes.insert(m_identifier, this);
        r.nodes.insert(Source->m_identifier, Source);
    }

    bool changed = false;
    // Outgoing lines: the whole list when this topic has none of its own.
    if (Source->m_linkLines && Source->m_linkLines->ItemCount() > 0) {
        // With no lines of its own this topic takes Source's whole list, dropping lines to itself.
        if (!m_linkLines || m_linkLines->ItemCount() == 0) {
            m_linkLines = std::move(Source->m_linkLines);
            m_linkLines->SetParentNode(this);
            for (TORBNodeLinkLine *line : m_linkLines->Items()) {
                line->SetFrame(Frame());
                if (line->DestNode() == this)
                    m_linkLines->Delete(line);
            }
            m_linkLines->AdjustPositions();
        } else {
            for (TORBNodeLinkLine *line : Source->m_linkLines->Items()) {
                TORBGraphicNode *dest = line->DestNode();
                // Otherwise each line is copied unless it has no target, targets this topic or
                // duplicates one; a copied line is deleted from Source.
                if (!dest || dest == this || m_linkLines->HasDestNode(dest))
                    continue;
                if (TORBNodeLinkLine *moved = m_linkLines->Add(dest)) {
                    moved->StoreAroowsType(line->AroowsType());
                    moved->SetLineType(line->LineType());
                    moved->SetPen(line->Pen());
                    for (int i = 0; i < line->PointCount(); ++i)
                        moved->SetPoint(i, line->GetPoint(i));
                    moved->AdjustPosition();
                    Source->m_linkLines->Delete(line);
                }
            }
        }
        changed = true;
    }
    // Incoming lines.
    for (TORBNodeLinkLine *line : Source->m_inLines.Snapshot()) {
        // Incoming lines move to this topic, except those from it or from a topic already linking
        // here.
        TORBGraphicNode *from = line->Node();
        if (from == this || (from && from->m_linkLines && from->m_linkLines->HasDestNode(this)))
            continue;
        line->SetDesNode(this);
        changed = true;
    }
    // One report, with this topic as sender, covers all moved lines.
    if (changed && Frame())
        Frame()->DoLinkLineChanged(this);
}
