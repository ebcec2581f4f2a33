/*
 * Keeps the state of one mind-map sheet: the topics and link lines placed on it, the selection and
 * current topic, the in-place editor, drag feedback and scroll range, and it draws and exports the
 * sheet as an image. Graphics report attach, detach and geometry changes; the frame queues them in
 * m_dirty and files them into two spatial grids, one for lines and one for topics, only when a
 * query or paint needs them. Views such as hit tests and area painting go through those grids.
 * Whole-sheet drawing and export build an ordered list of draw steps that a band painter can split
 * over image rows. Window-side reactions reach registered TCVSheetListener objects, while map
 * events go to the On... callbacks.
 */
#include "ORBGraphicFrame.h"

#include "CVBandPainter.h"
#include "CVError.h"
#include "CVKeyState.h"
#include "CVNodeRef.h"
#include "CVPrompt.h"
#include "CVSheetRef.h"
#include "CVSheetListener.h"
#include "ORBGraphicNode.h"
#include "ORBNodeLinkLine.h"
#include "ORBNodeLinkLineList.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <thread>

namespace {

// std::sort is not stable, so graphics with equal ZOrder come out in no fixed order; ascending
// order means the last drawn is the topmost.
template <typename T> void SortByZ(QList<T *> &items)
{
    std::sort(items.begin(), items.end(),
              [](const T *a, const T *b) { return a->ZOrder() < b->ZOrder(); });
}

} // namespace

TORBGraphicFrame::TORBGraphicFrame() = default;

TORBGraphicFrame::~TORBGraphicFrame()
{
    // Listeners hear of the destruction first, while m_destroying is still false, and are then
    // dropped so later steps reach none of them.
    Notify([this](TCVSheetListener *l) { l->SheetDestroyed(this); });
    m_listeners.clear();
    // From here GraphicDetached and MarkDirty skip their bookkeeping, so deleting the topics below
    // neither touches the grids nor fills m_dirty again.
    m_destroying = true;
    // Nobody hears about topics of a sheet that is going away.
    OnNodeClick = nullptr;
    OnNodeDeactivate = nullptr;
    OnNodeChanged = nullptr;
    OnLinkLineChanged = nullptr;
    OnNodeDelete = nullptr;
    OnMouseEnterNode = nullptr;
    OnMouseLeaveNode = nullptr;
    OnFrameClick = nullptr;
    OnFrameActive = nullptr;
    OnNodeDrag = nullptr;
    OnIconClick = nullptr;
    m_nodeIndex.Clear();
    m_lineIndex.Clear();
    // Queued graphics forget their slot, so a graphic that outlives the sheet does not point into
    // a cleared queue.
    for (TCVGraphic *g : m_dirty)
        if (g)
            g->m_dirtySlot = -1;
    m_dirty.clear();
    // Central topics listed here but placed on no sheet are not ours to free.
    m_roots.ForEach([this](TORBGraphicNode *n) {
        if (n->m_rootFrame == this)
            n->m_rootFrame = nullptr;
    });
    // Topics free their own lines; no event is raised while the sheet goes.
    for (TORBGraphicNode *node : m_nodes.Snapshot())
        delete node;
    m_nodes.Clear();
    m_roots.Clear();
    m_selection.Clear();
    m_lines.Clear();
}

void TORBGraphicFrame::AddListener(TCVSheetListener *listener)
{
    // A null or already registered listener is ignored, so each listener is notified at most once
    // per event.
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void TORBGraphicFrame::RemoveListener(TCVSheetListener *listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener),
                      m_listeners.end());
}

// --- graphics bookkeeping -------------------------------------------------------------

void TORBGraphicFrame::GraphicAttached(TCVGraphic *graphic)
{
    // Topic z values rise with each attach, so a topic attached later wins hit tests and is drawn
    // over earlier ones.
    if (graphic->Kind() == gkNode) {
        graphic->m_isLine = false;
        graphic->m_zOrder = ++m_nodeZ;
        m_nodes.Add(static_cast<TORBGraphicNode *>(graphic));
    } else {
        // Lines go behind everything placed before them.
        graphic->m_isLine = true;
        graphic->m_zOrder = --m_lineZ;
        m_lines.Add(graphic);
    }
    // The graphic is only queued here; it is filed in its grid by the next FlushIndex.
    MarkDirty(graphic);
    RequestRepaint(graphic->m_paintBounds);
}

void TORBGraphicFrame::GraphicDetached(TCVGraphic *graphic)
{
    // A queued graphic's slot is cleared to null rather than erased, which keeps every other
    // graphic's m_dirtySlot index valid; FlushIndex skips the nulls.
    if (graphic->m_dirtySlot >= 0) {
        m_dirty[size_t(graphic->m_dirtySlot)] = nullptr;
        graphic->m_dirtySlot = -1;
    }
    if (m_destroying) {
        graphic->m_indexEntry = TCVIndexEntry();
        return;
    }
    (graphic->m_isLine ? m_lineIndex : m_nodeIndex).Remove(graphic);
    if (graphic->m_isLine)
        m_lines.Remove(graphic);
    else
        NodeGone(static_cast<TORBGraphicNode *>(graphic));
    RequestRepaint(graphic->m_paintBounds);
}

// Clears every reference the frame holds to the topic: roots, selection, current topic, drag
// source and target, ghost and editor, so none is used after the topic goes.
void TORBGraphicFrame::NodeGone(TORBGraphicNode *node)
{
    m_nodes.Remove(node);
    DeleteNode(node);
    m_selection.Remove(node);
    node->m_selection = false;
    node->m_isFocus = false;
    if (m_selNode == node)
        m_selNode = nullptr;
    if (m_dragDestNode == node)
        m_dragDestNode = nullptr;
    if (m_dragSourceNode == node)
        m_dragSourceNode = nullptr;
    if (m_ghostNode == node)
        HideDragGhost();
    if (m_editNode == node)
        HideEdit();
}

void TORBGraphicFrame::GraphicGeometryChanged(TCVGraphic *graphic)
{
    MarkDirty(graphic);
}

// m_dirtySlot marks membership, so a graphic changed many times before a flush is queued once;
// e.g. the third graphic queued gets slot 2.
void TORBGraphicFrame::MarkDirty(TCVGraphic *graphic) const
{
    if (graphic->m_dirtySlot >= 0 || m_destroying)
        return;
    graphic->m_dirtySlot = int(m_dirty.size());
    m_dirty.push_back(graphic);
}

void TORBGraphicFrame::FlushIndex() const
{
    // A sheet just filled (a map opened) files every graphic before its
    // first paint: its lines and its topics go to their own grids side by
    // side. Each side touches only its own graphics and grid.
    constexpr size_t kWorthTwoThreads = 20000;
    // The lambda only reads m_dirty, and each call updates only the graphics of its own kind and
    // its own grid, so the two calls can run at the same time.
    auto file = [this](bool lines) {
        TCVSpatialIndex &index = lines ? m_lineIndex : m_nodeIndex;
        for (TCVGraphic *g : m_dirty) {
            if (!g || g->m_isLine != lines)
                continue;
            g->m_dirtySlot = -1;
            index.Update(g, g->m_paintBounds);
        }
    };
    // Below the threshold the cost of a thread outweighs the gain and both kinds are filed on this
    // thread.
    if (m_dirty.size() >= kWorthTwoThreads) {
        std::thread lines(file, true);
        file(false);
        lines.join();
    } else {
        file(true);
        file(false);
    }
    // Cleared only after both sides finish, so neither thread reads a queue that is being emptied.
    m_dirty.clear();
}

void TORBGraphicFrame::RequestRepaint(const QRect &rect)
{
    // An empty rect is never forwarded; Invalidate is the path that sends a null QRect to
    // listeners.
    if (m_listeners.empty() || m_destroying || rect.isEmpty())
        return;
    Notify([&](TCVSheetListener *l) { l->SheetRepaint(this, rect); });
}

void TORBGraphicFrame::Invalidate()
{
    Notify([&](TCVSheetListener *l) { l->SheetRepaint(this, QRect()); });
}

void TORBGraphicFrame::RequestFocus()
{
    Notify([&](TCVSheetListener *l) { l->SheetFocusRequest(this); });
}

void TORBGraphicFrame::RequestPopup(QMenu *menu, const QPoint &sheetPoint)
{
    if (menu)
        Notify([&](TCVSheetListener *l) { l->SheetPopupMenu(this, menu, sheetPoint); });
}

void TORBGraphicFrame::CenterOn(TORBGraphicNode *node)
{
    if (node && node->Frame() == this)
        Notify([&](TCVSheetListener *l) { l->SheetCenterOn(this, node->BoundsRect()); });
}

void TORBGraphicFrame::BringToFront(TORBGraphicNode *node)
{
    if (!node || node->Frame() != this)
        return;
    // Only the z value changes: the topic moves above every topic placed so far.
    node->m_zOrder = ++m_nodeZ;
}

// --- central topics ------------------------------------------------------------------------

void TORBGraphicFrame::AddNode(TORBGraphicNode *node)
{
    if (!node)
        return;
    // A topic is a central topic of one sheet at a time; the previous sheet drops it from its
    // roots first.
    if (node->m_rootFrame && node->m_rootFrame != this)
        node->m_rootFrame->DeleteNode(node);
    node->m_rootFrame = this;
    m_roots.Add(node);
}

void TORBGraphicFrame::DeleteNode(TORBGraphicNode *node)
{
    // Nothing changes unless the topic was listed in m_roots, so a second call for the same topic
    // does nothing.
    if (!node || !m_roots.Remove(node))
        return;
    if (node->m_rootFrame == this)
        node->m_rootFrame = nullptr;
}

// --- selection -------------------------------------------------------------------------------

void TORBGraphicFrame::SelAdd(TORBGraphicNode *node)
{
    if (!node)
        return;
    node->SetSelection(true);
    m_selection.Add(node);
}

void TORBGraphicFrame::SelRemove(TORBGraphicNode *node)
{
    if (!node)
        return;
    // Unlike SelClear, which only clears the selection flag, removing a single topic also takes
    // its focus away.
    node->SetSelection(false);
    node->SetIsFocus(false);
    m_selection.Remove(node);
}

void TORBGraphicFrame::SelClear()
{
    m_selection.ForEach([](TORBGraphicNode *n) { n->SetSelection(false); });
    m_selection.Clear();
}

void TORBGraphicFrame::SetSelNode(TORBGraphicNode *value)
{
    // Choosing the current topic again raises no deactivate or click event; it only makes sure the
    // topic is selected.
    if (value == m_selNode) {
        // The current topic always belongs to the selection.
        SelAdd(value);
        return;
    }
    // Both references are taken before any handler runs, so the checks after OnNodeDeactivate can
    // tell whether the sheet or the new topic went away during the call.
    const TCVNodeRef next(value);
    const TCVSheetRef self(this);
    if (TORBGraphicNode *old = m_selNode) {
        // Listeners (the notes pane) write back what belongs to the old topic.
        if (OnNodeDeactivate)
            OnNodeDeactivate(old);
        if (!self.Alive())
            return; // the handler closed the sheet
        // The handler may already have moved the current topic; the old one is taken out of the
        // selection only if it is still current.
        if (m_selNode == old)
            SelRemove(old);
        if (value && !next.IsOn(this))
            value = nullptr; // the handler took the new topic away
    }
    // Any open editor is closed before the current topic changes, so an edit never stays on the
    // topic being left.
    HideEdit();
    m_selNode = value;
    if (value) {
        value->SetIsFocus(true);
        SelAdd(value);
        if (OnNodeClick)
            OnNodeClick(value);
    }
}

void TORBGraphicFrame::DoNodeClick(TORBGraphicNode *Sender)
{
    if (!Sender)
        return;
    const TCVNodeRef sender(Sender);
    // A handler may close the sheet.
    const TCVSheetRef self(this);
    // Only a click on a different topic deactivates the current one; clicking the current topic
    // again raises no deactivate event.
    if (m_selNode && m_selNode != Sender) {
        TORBGraphicNode *old = m_selNode;
        if (OnNodeDeactivate)
            OnNodeDeactivate(old);
        if (!self.Alive())
            return;
        if (m_selNode == old)
            old->SetIsFocus(false);
        HideEdit();
    }
    // A handler may have deleted the topic or taken it off the sheet.
    if (!sender.IsOn(this))
        return;
    // A new topic becomes current, and the selection is cleared first unless Ctrl is held; with
    // Ctrl a click adds the topic to a multiple selection.
    if (m_selNode != Sender) {
        if (!IsCtrl())
            SelClear();
        m_selNode = Sender;
        Sender->SetIsFocus(true);
        SelAdd(Sender);
        if (OnNodeClick)
            OnNodeClick(Sender);
        if (!self.Alive())
            return;
    } else if (IsCtrl()) {
        SelRemove(Sender);
        Sender->SetIsFocus(false);
        m_selNode = nullptr;
    } else if (m_selection.Count() > 1) {
        SelClear();
        Sender->SetIsFocus(true);
        SelAdd(Sender);
    }
    // Keyboard focus goes to the sheet unless the in-place editor is open, so the click does not
    // pull focus out of the editor.
    if (!IsEditing())
        RequestFocus();
}

void TORBGraphicFrame::DoNodeDblClick(TORBGraphicNode *)
{
    // The argument is not used; the action applies to the current topic set by the preceding
    // click.
    TORBGraphicNode *node = m_selNode;
    if (!node)
        return;
    // A topic with children toggles its expanded state unless IsAlt() is true, while a leaf topic
    // opens the in-place editor instead.
    if (node->ChildCount() > 0) {
        if (!node->IsAlt())
            node->SetExpanded(!node->Expanded());
    } else {
        ShowEdit();
    }
}

void TORBGraphicFrame::DoMouseEnterNode(TORBGraphicNode *Sender)
{
    if (OnMouseEnterNode)
        OnMouseEnterNode(Sender);
}

void TORBGraphicFrame::DoMouseLeaveNode(TORBGraphicNode *Sender)
{
    // Listeners hide the hint balloon and the topic may show its hint again on its next hover.
    Notify([&](TCVSheetListener *l) { l->SheetHideBalloon(this); });
    if (Sender)
        Sender->SetShowHint(true);
    if (OnMouseLeaveNode)
        OnMouseLeaveNode(Sender);
}

void TORBGraphicFrame::DoNodeDelete(TORBGraphicNode *Sender)
{
    SelRemove(Sender);
    if (Sender && m_selNode == Sender)
        m_selNode = nullptr;
    if (Sender && m_editNode == Sender)
        HideEdit();
    if (OnNodeDelete)
        OnNodeDelete(Sender);
}

void TORBGraphicFrame::DoNodeChanged(TORBGraphicNode *Sender)
{
    // A Tag of -1 stops both the range growth and the OnNodeChanged event.
    if (!Sender || Sender->Tag() == -1)
        return;
    // A topic past the sheet's range widens it, with 500 pixels to spare,
    // so it can always be scrolled to.
    bool grown = false;
    // Sums are taken in 64 bits so a topic near INT_MAX cannot overflow; e.g. top 1000 and height
    // 40 give bottom 1040, and a range of 800 grows to 1540.
    const qint64 bottom = qint64(Sender->Top()) + Sender->Height();
    const qint64 right = qint64(Sender->Left()) + Sender->Width();
    if (bottom > m_vertRange) {
        m_vertRange = int(qMin<qint64>(bottom + 500, INT_MAX));
        grown = true;
    }
    if (right > m_horzRange) {
        m_horzRange = int(qMin<qint64>(right + 500, INT_MAX));
        grown = true;
    }
    // Listeners hear once even when both ranges grow.
    if (grown)
        Notify([&](TCVSheetListener *l) { l->SheetRangeChanged(this); });
    if (OnNodeChanged)
        OnNodeChanged(Sender);
}

void TORBGraphicFrame::DoLinkLineChanged(TCVGraphic *Sender)
{
    if (OnLinkLineChanged)
        OnLinkLineChanged(Sender);
}

void TORBGraphicFrame::DoShowEdit()
{
}

void TORBGraphicFrame::DoNodeDrag(TORBGraphicNode *Sender, TORBGraphicNode *DestNode)
{
    // A drag onto nothing or onto a hidden topic raises no OnNodeDrag event.
    if (DestNode && DestNode->Visible() && OnNodeDrag)
        OnNodeDrag(Sender, DestNode);
}

void TORBGraphicFrame::SelDeleteAll()
{
    // Each deletion also takes the selected topics of its subtree out of
    // the list, so every selected topic goes exactly once.
    while (TORBGraphicNode *node = m_selection.TakeFirst()) {
        // Only std::exception is caught; the failed topic is already out of the list, so the loop
        // still moves on.
        try {
            node->Delete();
        } catch (const std::exception &) {
            // One failing topic does not stop the others.
        }
    }
    // Clears the selection flags of whatever the deletions left in the list.
    SelClear();
}

void TORBGraphicFrame::SetHorzRange(int value)
{
    // Setting the same range again sends no SheetRangeChanged.
    if (value == m_horzRange)
        return;
    m_horzRange = value;
    Notify([&](TCVSheetListener *l) { l->SheetRangeChanged(this); });
}

void TORBGraphicFrame::SetVertRange(int value)
{
    if (value == m_vertRange)
        return;
    m_vertRange = value;
    Notify([&](TCVSheetListener *l) { l->SheetRangeChanged(this); });
}

bool TORBGraphicFrame::IsCtrl() const
{
    return CVKeyState::CtrlDown();
}

bool TORBGraphicFrame::IsShift() const
{
    return CVKeyState::ShiftDown();
}

void TORBGraphicFrame::Active()
{
    if (OnFrameActive)
        OnFrameActive(this);
}

void TORBGraphicFrame::Open()
{
    DoOpen();
}

void TORBGraphicFrame::Open(const QString &FileName)
{
    DoOpen(FileName);
}

void TORBGraphicFrame::Save()
{
    DoSave();
}

void TORBGraphicFrame::DoOpen()
{
}

void TORBGraphicFrame::DoOpen(const QString &)
{
}

void TORBGraphicFrame::DoSave()
{
}

// --- background ---------------------------------------------------------------------------------

void TORBGraphicFrame::DeactivateCurrent()
{
    // Used by a click on the background: the current topic is deactivated, and it is unfocused and
    // deselected only if the handler left it current.
    if (TORBGraphicNode *old = m_selNode) {
        if (OnNodeDeactivate)
            OnNodeDeactivate(old);
        if (m_selNode == old) {
            old->SetIsFocus(false);
            SelRemove(old);
            m_selNode = nullptr;
        }
    }
}

void TORBGraphicFrame::OnFormClick()
{
    DeactivateCurrent();
    HideEdit();
    if (OnFrameClick)
        OnFrameClick(this);
}

void TORBGraphicFrame::OnFormMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Without Ctrl a background press empties the selection; the press point is stored in
    // m_addPoint.
    if (!(Shift & ssCtrl))
        SelClear();
    m_addPoint = QPoint(X, Y);
    // Only a left press marks a background press; the release always clears it.
    m_backgroundButton = Button == mbLeft;
}

void TORBGraphicFrame::OnFormMouseUp(TMouseButton Button, TShiftState, int X, int Y)
{
    m_backgroundButton = false;
    // A right release on the background asks listeners to show PopupMenu at the release point; a
    // null menu is ignored by RequestPopup.
    if (Button == mbRight)
        RequestPopup(PopupMenu, QPoint(X, Y));
}

// --- in-place editor -------------------------------------------------------------------------------

void TORBGraphicFrame::ShowEdit()
{
    if (!m_selNode)
        return;
    // The editor is wider than the topic by kEditExtraWidth and starts with a default font.
    m_editNode = m_selNode;
    m_editFont = TCVFont();
    m_editWidth = m_selNode->Width() + kEditExtraWidth;
    DoShowEdit();
    // DoShowEdit runs between setting m_editNode and reading it, so both reads check that it is
    // still set.
    if (m_editNode)
        m_editPos = QPoint(m_editNode->Left(), EditTop(EditHeightFor(EditFont())));
    m_editText = m_editNode ? m_editNode->Text() : QString();
    Notify([&](TCVSheetListener *l) { l->SheetEditChanged(this); });
}

void TORBGraphicFrame::HideEdit()
{
    // When no editor is open nothing is cleared and listeners get no SheetEditChanged.
    if (!m_editNode)
        return;
    m_editNode = nullptr;
    m_editText.clear();
    Notify([&](TCVSheetListener *l) { l->SheetEditChanged(this); });
}

void TORBGraphicFrame::EnterEdit()
{
    TORBGraphicNode *node = m_editNode;
    if (!node)
        return;
    // The text is copied first because HideEdit clears m_editText.
    const QString text = m_editText;
    node->SetText(text);
    HideEdit();
    RequestFocus();
}

// --- drag feedback ------------------------------------------------------------------------------------

void TORBGraphicFrame::ToggleDragRect(const QRect &rect)
{
    // Showing the same rect again hides it; any other rect replaces the shown one. Listeners hear
    // each time.
    if (m_dragRectShown && rect == m_dragRect) {
        m_dragRectShown = false;
    } else {
        m_dragRect = rect;
        m_dragRectShown = true;
    }
    Notify([&](TCVSheetListener *l) { l->SheetDragRectChanged(this); });
}

void TORBGraphicFrame::ShowDragGhost(TORBGraphicNode *node)
{
    // A null topic or the topic already shown leaves the ghost as it is and sends no event.
    if (!node || m_ghostNode == node)
        return;
    m_ghostNode = node;
    Notify([&](TCVSheetListener *l) { l->SheetDragGhost(this, node, true); });
}

void TORBGraphicFrame::HideDragGhost()
{
    TORBGraphicNode *node = m_ghostNode;
    if (!node)
        return;
    // The field is cleared before listeners hear, so a listener reading the frame sees no ghost.
    m_ghostNode = nullptr;
    Notify([&](TCVSheetListener *l) { l->SheetDragGhost(this, node, false); });
}

void TORBGraphicFrame::ClearDragTarget()
{
    if (TORBGraphicNode *old = m_dragDestNode) {
        m_dragDestNode = nullptr;
        old->DoNodeDragOver(false);
    }
}

void TORBGraphicFrame::UpdateDragTarget(TORBGraphicNode *dragged, const QPoint &sheetPoint)
{
    TORBGraphicNode *target = nullptr;
    // The dragged topic and every selected topic are never a drop target; nothing is a target when
    // the dragged topic is hidden.
    if (dragged && dragged->Visible())
        target = TopNodeAt(sheetPoint, [dragged](const TORBGraphicNode *n) {
            return n != dragged && !n->Selection();
        });
    TORBGraphicNode *old = m_dragDestNode;
    if (target == old)
        return;
    // The old target leaves drag-over state before the new one enters it, and nothing is sent when
    // the target is unchanged.
    m_dragDestNode = target;
    if (old)
        old->DoNodeDragOver(false);
    if (target)
        target->DoNodeDragOver(true);
}

// --- link-line commands ------------------------------------------------------------------------------

QList<TORBNodeLinkLine *> TORBGraphicFrame::SelectedLinkLines() const
{
    QList<TORBNodeLinkLine *> lines;
    // A line is listed only when its destination is also selected, so each line appears once,
    // under its source topic.
    m_selection.ForEach([&](TORBGraphicNode *n) {
        if (!n->NodeLinkLine())
            return;
        for (TORBNodeLinkLine *line : n->NodeLinkLine()->Items())
            if (m_selection.Contains(line->DestNode()))
                lines.append(line);
    });
    return lines;
}

bool TORBGraphicFrame::CheckSelLinkLine() const
{
    return m_selection.Count() >= 2 && !SelectedLinkLines().isEmpty();
}

void TORBGraphicFrame::AddLinkLine()
{
    if (m_selection.Count() < 2)
        return;
    // The last selected topic receives a snapshot of the whole selection, in selection order.
    m_selection.Last()->DoAddLine(m_selection.Snapshot());
}

void TORBGraphicFrame::SetLinkLine(int Tag)
{
    // Tag picks the command: 0 deletes, 1 asks for a colour, 2 to 5 set arrow types 0 to 3, 6 to
    // 10 set pen styles 0 to 4, and 11 to 20 set pen widths 1 to 10.
    if (m_selection.Count() < 2 || Tag < 0 || Tag > 20)
        return;
    const QList<TORBNodeLinkLine *> lines = SelectedLinkLines();
    if (lines.isEmpty())
        return;
    if (Tag == 0) {
        for (TORBNodeLinkLine *line : lines)
            if (TORBGraphicNode *source = line->Node())
                if (source->NodeLinkLine())
                    source->NodeLinkLine()->Delete(line);
        return;
    }
    if (Tag == 1) {
        TColor color = TORBNodeLinkLineList::kDefaultColor;
        // A cancelled colour prompt changes no line.
        if (!CVPrompt::GetColor(Owner(), color))
            return;
        // A new colour is a change of the map like any other line change.
        for (TORBNodeLinkLine *line : lines) {
            line->SetPenColor(color);
            DoLinkLineChanged(line);
        }
        return;
    }
    for (TORBNodeLinkLine *line : lines) {
        if (Tag <= 5) {
            line->SetAroowsType(TCVNodeAroowsType(Tag - 2));
        } else if (Tag <= 10) {
            line->SetPenStyle(TPenStyle(Tag - 6));
            if (line->Node())
                line->Node()->DoChanged();
        } else {
            line->SetPenWidth(Tag - 10);
            if (line->Node())
                line->Node()->DoChanged();
        }
    }
}

// --- views ---------------------------------------------------------------------------------------------

TORBGraphicNode *TORBGraphicFrame::NodeAt(const QPoint &sheetPoint) const
{
    return TopNodeAt(sheetPoint, [](const TORBGraphicNode *) { return true; });
}

TORBNodeLinkLine *TORBGraphicFrame::LinkLineAt(const QPoint &sheetPoint) const
{
    // Queued changes are filed before querying, so hit tests see the graphics where they are now.
    FlushIndex();
    // Lines are filed by the reach of their pen and arrow heads; the pointer
    // counts a little farther out.
    const int m = TORBNodeLinkLine::kHitMargin;
    std::vector<TCVGraphic *> found;
    // The query square is centred on the point with side 2m+1; e.g. m of 3 gives a 7 by 7 square
    // starting at the point minus (3, 3).
    m_lineIndex.Query(QRect(sheetPoint - QPoint(m, m), QSize(2 * m + 1, 2 * m + 1)), found);
    TORBNodeLinkLine *best = nullptr;
    for (TCVGraphic *g : found) {
        // A line below the best so far is skipped before its exact HitTest; a line of equal z can
        // still replace it, so the result is the highest hitting line.
        if (g->Kind() != gkLinkLine || (best && g->ZOrder() < best->ZOrder()))
            continue;
        auto *line = static_cast<TORBNodeLinkLine *>(g);
        if (line->HitTest(sheetPoint))
            best = line;
    }
    return best;
}

template <typename Accept>
TORBGraphicNode *TORBGraphicFrame::TopNodeAt(const QPoint &sheetPoint, Accept &&accept) const
{
    FlushIndex();
    std::vector<TCVGraphic *> found;
    // The grid holds paint bounds, which may reach past a topic's box, so each candidate is
    // checked again against BoundsRect.
    m_nodeIndex.Query(QRect(sheetPoint, QSize(1, 1)), found);
    TORBGraphicNode *best = nullptr;
    for (TCVGraphic *g : found) {
        auto *n = static_cast<TORBGraphicNode *>(g);
        // accept is called only for a topic that would beat the current best, so the result is the
        // topmost topic the filter allows.
        if (n->IsShown() && n->BoundsRect().contains(sheetPoint)
            && (!best || n->ZOrder() > best->ZOrder()) && accept(n))
            best = n;
    }
    return best;
}

QList<TORBGraphicNode *> TORBGraphicFrame::NodesIn(const QRect &sheetRect) const
{
    FlushIndex();
    std::vector<TCVGraphic *> found;
    m_nodeIndex.Query(sheetRect, found);
    QList<TORBGraphicNode *> nodes;
    nodes.reserve(qsizetype(found.size()));
    for (TCVGraphic *g : found)
        if (g->IsShown())
            nodes.append(static_cast<TORBGraphicNode *>(g));
    // Results are sorted by ascending z so that painting in list order puts higher topics on top.
    SortByZ(nodes);
    return nodes;
}

QList<TCVGraphic *> TORBGraphicFrame::LinesIn(const QRect &sheetRect) const
{
    FlushIndex();
    std::vector<TCVGraphic *> found;
    m_lineIndex.Query(sheetRect, found);
    QList<TCVGraphic *> lines;
    lines.reserve(qsizetype(found.size()));
    for (TCVGraphic *g : found)
        if (g->IsShown())
            lines.append(g);
    SortByZ(lines);
    return lines;
}

void TORBGraphicFrame::PaintArea(QPainter &painter, const QRect &sheetRect)
{
    // Lines are painted before topics in sheet coordinates, so topics cover the lines at their
    // ends.
    for (TCVGraphic *line : LinesIn(sheetRect))
        if (line->DrawingMeets(sheetRect))
            line->Paint(painter);
    for (TORBGraphicNode *node : NodesIn(sheetRect)) {
        painter.save();
        // A topic paints at its own origin, so the painter is moved to the topic's position and
        // its clip is moved back by the same amount.
        painter.translate(node->Left(), node->Top());
        // Its whole drawing: a collapsed topic's sign may stand out of its box.
        painter.setClipRect(node->PaintBounds().translated(-node->Left(), -node->Top()), Qt::IntersectClip);
        node->Paint(painter);
        painter.restore();
    }
}

// --- drawing and export -------------------------------------------------------------------------------------

std::vector<TORBGraphicFrame::TDrawStep> TORBGraphicFrame::DrawSteps() const
{
    // Hidden graphics are left out; lines come first, each group in ascending z, matching
    // PaintArea's order.
    QList<TCVGraphic *> lines;
    m_lines.ForEach([&](TCVGraphic *g) {
        if (g->IsShown())
            lines.append(g);
    });
    SortByZ(lines);
    QList<TORBGraphicNode *> nodes;
    m_nodes.ForEach([&](TORBGraphicNode *n) {
        if (n->IsShown())
            nodes.append(n);
    });
    SortByZ(nodes);
    std::vector<TDrawStep> steps;
    steps.reserve(size_t(lines.size() + nodes.size()));
    for (TCVGraphic *line : lines)
        steps.push_back({line, false});
    for (TORBGraphicNode *node : nodes)
        steps.push_back({node, true});
    return steps;
}

void TORBGraphicFrame::DrawStep(QPainter &painter, const TDrawStep &step)
{
    painter.save();
    if (step.ClipToBounds)
        painter.setClipRect(step.Graphic->ComputePaintBounds(), Qt::IntersectClip);
    step.Graphic->Draw(painter);
    painter.restore();
}

// Gives the sheet area a step may draw on, used to choose the image rows of each band.
QRect TORBGraphicFrame::DrawingReach(const TDrawStep &step)
{
    TCVGraphic *g = step.Graphic;
    if (step.ClipToBounds)
        return g->ComputePaintBounds();
    // Drawn at its own origin moved by (Left, Top): either way, as it is
    // computed now, not as last filed.
    const QRect curve = g->ComputePaintBounds();
    // E.g. a curve of (0, 0, 100, 50) on a line at Left 200, Top 10 reaches from (0, 0) to (300,
    // 60).
    return curve.united(curve.translated(g->Left(), g->Top()));
}

void TORBGraphicFrame::DrawAll(QPainter &painter)
{
    for (const TDrawStep &step : DrawSteps())
        DrawStep(painter, step);
}

QRect TORBGraphicFrame::DrawingBounds() const
{
    // Edges are kept in 64 bits with exclusive right and bottom so that summing left and width
    // cannot overflow.
    qint64 l = 0, t = 0, r = 0, b = 0;
    bool any = false;
    auto extend = [&](const QRect &rect) {
        if (rect.isEmpty())
            return;
        const qint64 rl = rect.left(), rt = rect.top();
        const qint64 rr = rl + rect.width(), rb = rt + rect.height();
        if (!any) {
            l = rl, t = rt, r = rr, b = rb;
            any = true;
            return;
        }
        l = qMin(l, rl);
        t = qMin(t, rt);
        r = qMax(r, rr);
        b = qMax(b, rb);
    };
    m_nodes.ForEach([&](TORBGraphicNode *n) {
        if (n->IsShown())
            extend(n->ComputePaintBounds());
    });
    m_lines.ForEach([&](TCVGraphic *g) {
        if (g->Kind() == gkLinkLine && g->IsShown())
            extend(g->PaintBounds());
    });
    if (!any)
        return QRect();
    // Clamping to half the int range leaves room for the export margin and scale applied later.
    auto clampInt = [](qint64 v) { return int(qBound<qint64>(qint64(INT_MIN / 2), v, qint64(INT_MAX / 2))); };
    // QRect's bottom-right point is inclusive, hence the -1 on the exclusive edges.
    return QRect(QPoint(clampInt(l), clampInt(t)), QPoint(clampInt(r) - 1, clampInt(b) - 1));
}

void TORBGraphicFrame::GetBitmap(QPainter &painter, QRect &rect)
{
    DrawAll(painter);
    rect = DrawingBounds();
}

std::unique_ptr<TCVBandPainter> TORBGraphicFrame::ImagePainter(const QRect &bounds, qreal scale, int bands) const
{
    // The image covers the drawing plus kExportMargin on each side, scaled and rounded up, at
    // least 1 by 1; e.g. if the margin were 20, a 1000 by 600 drawing at scale 0.5 gives 520 by
    // 320.
    const qint64 fullW = qint64(bounds.isEmpty() ? 0 : bounds.width()) + 2 * kExportMargin;
    const qint64 fullH = qint64(bounds.isEmpty() ? 0 : bounds.height()) + 2 * kExportMargin;
    const int w = qMax(1, int(std::ceil(fullW * scale)));
    const int h = qMax(1, int(std::ceil(fullH * scale)));
    QImage image(w, h, QImage::Format_RGB32);
    // A null image means the allocation failed; callers treat nullptr as a request to retry
    // smaller or to report the error.
    if (image.isNull())
        return nullptr;
    // An empty sheet gets a blank white image with no steps.
    if (bounds.isEmpty())
        return std::make_unique<TCVBandPainter>(std::move(image), Qt::white, std::vector<TCVBandPainter::TStep>(),
                                                [](QPainter &) {}, [](QPainter &, size_t) {}, 1);
    // The shift puts the drawing's top-left corner at the margin.
    const int dx = kExportMargin - bounds.left(), dy = kExportMargin - bounds.top();
    auto setUp = [scale, dx, dy](QPainter &painter) {
        painter.scale(scale, scale);
        painter.translate(dx, dy);
    };
    // The steps are shared with the draw lambda so they stay alive as long as the band painter,
    // whichever thread runs it.
    auto steps = std::make_shared<const std::vector<TDrawStep>>(DrawSteps());
    std::vector<TCVBandPainter::TStep> reach(steps->size());
    if (bands > 1) {
        // The image rows each step can reach, a few rows to spare for
        // rounding and smoothing.
        constexpr int kSpareRows = 3;
        QTransform toImage;
        toImage.scale(scale, scale);
        toImage.translate(dx, dy);
        for (size_t i = 0; i < steps->size(); ++i) {
            const TDrawStep &step = (*steps)[i];
            const QRect sheetArea = DrawingReach(step);
            TCVBandPainter::TStep &rows = reach[i];
            // A step with no known area is placed across all rows, so it is drawn in every band.
            if (sheetArea.isEmpty()) {
                rows.Top = INT_MIN / 2;
                rows.Bottom = INT_MAX / 2;
            } else {
                const QRectF area = toImage.mapRect(QRectF(sheetArea));
                rows.Top = int(qBound<qreal>(INT_MIN / 2, std::floor(area.top()), INT_MAX / 2)) - kSpareRows;
                rows.Bottom = int(qBound<qreal>(INT_MIN / 2, std::ceil(area.bottom()), INT_MAX / 2)) + kSpareRows;
            }
            // Topics take about four times a line's drawing.
            rows.Weight = step.ClipToBounds ? 4 : 1;
        }
    }
    return std::make_unique<TCVBandPainter>(
            std::move(image), Qt::white, std::move(reach), setUp,
            [steps](QPainter &painter, size_t i) { DrawStep(painter, (*steps)[i]); }, bands);
}

QImage TORBGraphicFrame::RenderImage(const QRect &bounds, qreal scale) const
{
    const std::unique_ptr<TCVBandPainter> painter = ImagePainter(bounds, scale, 1);
    return painter ? painter->Finish() : QImage();
}

QImage TORBGraphicFrame::ExportBitmap()
{
    const QRect bounds = DrawingBounds();
    const qint64 w = qint64(bounds.isEmpty() ? 0 : bounds.width()) + 2 * kExportMargin;
    const qint64 h = qint64(bounds.isEmpty() ? 0 : bounds.height()) + 2 * kExportMargin;
    const QString tooLarge = QStringLiteral("导图太大（%1 x %2 像素），无法生成图像。请折叠部分分支或分成几个分页后再导出。")
                                 .arg(w)
                                 .arg(h);
    // Sizes are checked before any image is allocated; a failed allocation below is reported with
    // the same message.
    if (w > kExportMaxSide || h > kExportMaxSide || w * h > kExportMaxPixels)
        throw CVError(tooLarge);
    QImage image = RenderImage(bounds, 1.0);
    if (image.isNull())
        throw CVError(tooLarge);
    return image;
}

std::unique_ptr<TCVBandPainter> TORBGraphicFrame::PreviewPainter(qint64 maxPixels, int bands)
{
    const QRect bounds = DrawingBounds();
    const qreal w = qreal(bounds.isEmpty() ? 0 : bounds.width()) + 2 * kExportMargin;
    const qreal h = qreal(bounds.isEmpty() ? 0 : bounds.height()) + 2 * kExportMargin;
    // maxPixels is raised to at least 100 pixels.
    maxPixels = qMax<qint64>(maxPixels, 100);
    qreal scale = 1.0;
    if (w * h > maxPixels)
        scale = std::sqrt(maxPixels / (w * h));
    scale = qMin(scale, qMin(kExportMaxSide / w, kExportMaxSide / h));
    // Each failed allocation halves the scale, up to eight tries, so the last try uses 1/128 of
    // the first scale.
    for (int attempt = 0; attempt < 8; ++attempt, scale /= 2) {
        if (std::unique_ptr<TCVBandPainter> painter = ImagePainter(bounds, scale, bands))
            return painter;
    }
    // The fallback is a 1 by 1 white image, so the result is never null, which ExportPreview needs
    // when it dereferences it.
    return std::make_unique<TCVBandPainter>(QImage(1, 1, QImage::Format_RGB32), Qt::white,
                                            std::vector<TCVBandPainter::TStep>(),
                                            [](QPainter &) {}, [](QPainter &, size_t) {}, 1);
}

QImage TORBGraphicFrame::ExportPreview(qint64 maxPixels, int threads)
{
    const std::unique_ptr<TCVBandPainter> painter = PreviewPainter(maxPixels, threads);
    // The threads argument sets both how many bands the image is split into and how many threads
    // Run is given.
    return TCVBandPainter::Run(*painter, threads);
}
