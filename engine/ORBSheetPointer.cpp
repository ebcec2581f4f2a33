#include "ORBSheetPointer.h"

#include "CVSheetRef.h"
#include "ORBFrameBox.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "ORBNodeDragObject.h"

TORBSheetPointer::TORBSheetPointer(TORBFrameBox *box) : m_box(box)
{
}

namespace {

// Taken before the handlers run: a handler may close the sheet or the
// document window, freeing the view (and this pointer code with it) or the
// sheet; then nothing more is read.
class TStanding
{
public:
    TStanding(TORBFrameBox *box, const TORBGraphicFrame *frame) : m_view(box), m_sheet(frame) {}
    bool Gone() const { return !m_view || !m_sheet.Alive(); }

private:
    QPointer<TORBFrameBox> m_view;
    TCVSheetRef m_sheet;
};

} // namespace

TORBGraphicFrame *TORBSheetPointer::Frame() const
{
    return m_box->Frame();
}

TORBGraphicNode *TORBSheetPointer::CaptureNode() const
{
    TORBGraphicNode *node = m_capture == CaptureTopic ? m_captureNode.Get() : nullptr;
    return node && node->Frame() == Frame() ? node : nullptr;
}

TORBGraphicNode *TORBSheetPointer::HoverNode() const
{
    TORBGraphicNode *node = m_hover.Get();
    return node && node->Frame() == Frame() ? node : nullptr;
}

TORBGraphicNode *TORBSheetPointer::NodeUnder(const QPoint &sheetPoint) const
{
    TORBGraphicFrame *frame = Frame();
    return frame ? frame->NodeAt(sheetPoint) : nullptr;
}

bool TORBSheetPointer::InsideBackground(const QPoint &sheetPoint) const
{
    // The background spans the whole scroll range, or the view when that is
    // larger.
    TORBGraphicFrame *frame = Frame();
    const QSize view = m_box->viewport()->size();
    const int w = qMax(frame ? frame->HorzRange() : 0, view.width());
    const int h = qMax(frame ? frame->VertRange() : 0, view.height());
    return QRect(0, 0, w, h).contains(sheetPoint);
}

// --- input -----------------------------------------------------------------------------------

void TORBSheetPointer::Press(TMouseButton button, TShiftState shift, const QPoint &pos,
                             const QPoint &, bool doubleClick)
{
    TORBGraphicFrame *frame = Frame();
    if (!frame)
        return;
    const QPoint sp = m_box->ClientToSheet(pos);
    if (doubleClick)
        shift |= ssDouble;
    // A captured pointer reports every button to its holder.
    TORBGraphicNode *node = nullptr;
    bool background = false;
    if (m_capture == CaptureTopic) {
        node = CaptureNode();
        if (!node)
            return;
    } else if (m_capture == CaptureBackground) {
        background = true;
    } else {
        node = NodeUnder(sp);
        background = !node;
    }
    const TStanding standing(m_box, frame);
    const bool captures = button == mbLeft && m_capture == CaptureNone;
    if (captures) {
        // The pointer is over what it presses (a press without a move first
        // comes from a synthetic event).
        UpdateHover(node);
        if (standing.Gone())
            return;
        m_capture = node ? CaptureTopic : CaptureBackground;
        m_captureNode = TCVNodeRef(node);
        m_clicked = !doubleClick;
    }
    if (node) {
        const TCVNodeRef pressed(node);
        if (doubleClick && button == mbLeft)
            node->DblClick();
        if (standing.Gone())
            return;
        if (pressed.IsOn(frame))
            node->MouseDown(button, shift, sp.x() - node->Left(), sp.y() - node->Top());
    } else if (background) {
        frame->OnFormMouseDown(button, shift, sp.x(), sp.y());
    }
    if (standing.Gone())
        return;
    // The shape the press point shows is kept for the whole capture.
    UpdateCursor(captures);
}

void TORBSheetPointer::Move(TShiftState shift, const QPoint &pos, const QPoint &globalPos)
{
    TORBGraphicFrame *frame = Frame();
    if (!frame)
        return;
    const QPoint sp = m_box->ClientToSheet(pos);
    const TStanding standing(m_box, frame);
    if (m_capture == CaptureTopic) {
        if (TORBGraphicNode *node = CaptureNode()) {
            node->MouseMove(shift, sp.x() - node->Left(), sp.y() - node->Top());
            if (standing.Gone())
                return;
            if (frame->DragGhostNode())
                NodeDragObject->Move(globalPos);
        }
    } else if (m_capture == CaptureBackground) {
        BackgroundMove(pos);
    } else if (TORBGraphicNode *node = NodeUnder(sp)) {
        node->MouseMove(shift, sp.x() - node->Left(), sp.y() - node->Top());
    }
    if (standing.Gone())
        return;
    // The topic under the pointer now (the class library looks after each
    // message is handled).
    UpdateHover(NodeUnder(m_box->ClientToSheet(pos)));
    if (standing.Gone())
        return;
    UpdateCursor();
}

void TORBSheetPointer::BackgroundMove(const QPoint &pos)
{
    TORBGraphicFrame *frame = Frame();
    if (!frame->IsBackgroundButtonDown())
        return;
    if (!m_panning) {
        m_panning = true;
        m_screenCursor = Qt::SizeAllCursor;
    }
    // The grabbed sheet point stays under the pointer: the scroll position
    // is that point minus the pointer, never a sum of steps.
    m_box->SetScrollPosition(frame->AddPoint() - pos);
}

void TORBSheetPointer::Release(TMouseButton button, TShiftState shift, const QPoint &pos,
                               const QPoint &)
{
    TORBGraphicFrame *frame = Frame();
    if (!frame) {
        if (button == mbLeft)
            Reset();
        return;
    }
    const QPoint sp = m_box->ClientToSheet(pos);
    const TStanding standing(m_box, frame);
    TORBGraphicNode *node = nullptr;
    bool background = false;
    const bool clicked = button == mbLeft && m_clicked;
    if (m_capture == CaptureTopic) {
        node = CaptureNode();
    } else if (m_capture == CaptureBackground) {
        background = true;
    } else {
        node = NodeUnder(sp);
        background = !node;
    }
    if (button == mbLeft) {
        // The capture ends before the handlers run, as releasing it does.
        m_capture = CaptureNone;
        m_captureNode = TCVNodeRef();
        m_clicked = false;
    }
    if (node) {
        const TCVNodeRef released(node);
        const QPoint local(sp.x() - node->Left(), sp.y() - node->Top());
        if (clicked && QRect(0, 0, node->Width(), node->Height()).contains(local))
            node->Click();
        if (standing.Gone())
            return;
        if (released.IsOn(frame))
            node->MouseUp(button, shift, local.x(), local.y());
    } else if (background) {
        if (clicked && InsideBackground(sp)) {
            frame->RequestFocus();
            if (standing.Gone())
                return;
            frame->OnFormClick();
            if (standing.Gone())
                return;
        }
        frame->OnFormMouseUp(button, shift, sp.x(), sp.y());
        if (standing.Gone())
            return;
        if (button == mbLeft)
            EndPan();
    }
    if (standing.Gone())
        return;
    if (button == mbLeft && Frame() == frame) {
        // A target that was hidden while highlighted is no drop target and
        // keeps no highlight.
        if (frame->DragDestNode())
            frame->ClearDragTarget();
    }
    if (standing.Gone())
        return;
    UpdateHover(NodeUnder(m_box->ClientToSheet(pos)));
    if (standing.Gone())
        return;
    UpdateCursor();
}

void TORBSheetPointer::Leave()
{
    const QPointer<TORBFrameBox> view(m_box);
    UpdateHover(nullptr);
    if (view)
        UpdateCursor();
}

void TORBSheetPointer::Cancel()
{
    if (TORBGraphicNode *node = CaptureNode())
        EndNodeDrag(node);
    m_capture = CaptureNone;
    m_captureNode = TCVNodeRef();
    m_clicked = false;
    EndPan();
    UpdateCursor();
}

void TORBSheetPointer::Reset()
{
    m_capture = CaptureNone;
    m_captureNode = TCVNodeRef();
    m_hover = TCVNodeRef();
    m_clicked = false;
    m_panning = false;
    m_screenCursor = Qt::ArrowCursor;
    UpdateCursor();
}

void TORBSheetPointer::EndPan()
{
    m_panning = false;
    m_screenCursor = Qt::ArrowCursor;
}

void TORBSheetPointer::EndNodeDrag(TORBGraphicNode *node)
{
    TORBGraphicFrame *frame = node->Frame();
    if (!node->IsDragMoving() || !frame)
        return;
    node->SetIsDragMoving(false);
    node->SetIsDbClick(false);
    frame->HideDragGhost();
    if (frame->DragRectShown())
        frame->ToggleDragRect(frame->DragRect());
    frame->ClearDragTarget();
    frame->SetDragSourceNode(nullptr);
}

// --- enter, leave and cursor ------------------------------------------------------------------

void TORBSheetPointer::UpdateHover(TORBGraphicNode *under)
{
    TORBGraphicNode *old = HoverNode();
    if (old == under)
        return;
    m_hover = TCVNodeRef(under);
    // While captured, only the captured topic hears about it.
    TORBGraphicNode *captured = m_capture == CaptureNone ? nullptr : CaptureNode();
    const bool free = m_capture == CaptureNone;
    const QPointer<TORBFrameBox> view(m_box);
    if (old && (free || old == captured))
        old->MouseLeave();
    if (!view)
        return;
    if (under && HoverNode() == under && (free || under == captured))
        under->MouseEnter();
}

void TORBSheetPointer::UpdateCursor(bool pressed)
{
    Qt::CursorShape shape = m_cursor;
    if (m_screenCursor != Qt::ArrowCursor) {
        shape = m_screenCursor;
    } else if (pressed && m_capture == CaptureTopic) {
        if (TORBGraphicNode *node = CaptureNode())
            shape = node->Cursor();
    } else if (m_capture == CaptureNone) {
        // No cursor change while the pointer is captured.
        TORBGraphicNode *hover = HoverNode();
        shape = hover ? hover->Cursor() : Qt::ArrowCursor;
    } else if (m_capture == CaptureBackground) {
        shape = Qt::ArrowCursor;
    }
    if (shape == m_cursor)
        return;
    m_cursor = shape;
    m_box->ApplyCursor(shape);
}
