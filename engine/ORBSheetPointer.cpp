#include "ORBSheetPointer.h"

#include "CVSheetRef.h"
#include "ORBFrameBox.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "ORBNodeDragObject.h"
#include "ORBNodeLinkLine.h"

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

TORBNodeLinkLine *TORBSheetPointer::HoverLine() const
{
    TORBNodeLinkLine *line = m_hoverLine.Get();
    return line && line->Frame() == Frame() ? line : nullptr;
}

TORBNodeLinkLine *TORBSheetPointer::CaptureLine() const
{
    TORBNodeLinkLine *line = m_capture == CaptureLinkLine ? m_captureLine.Get() : nullptr;
    return line && line->Frame() == Frame() ? line : nullptr;
}

TORBGraphicNode *TORBSheetPointer::NodeUnder(const QPoint &sheetPoint) const
{
    TORBGraphicFrame *frame = Frame();
    return frame ? frame->NodeAt(sheetPoint) : nullptr;
}

TORBNodeLinkLine *TORBSheetPointer::LineUnder(const QPoint &sheetPoint) const
{
    TORBGraphicFrame *frame = Frame();
    return frame ? frame->LinkLineAt(sheetPoint) : nullptr;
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
    TORBNodeLinkLine *line = nullptr;
    if (m_capture == CaptureTopic) {
        node = CaptureNode();
        if (!node)
            return;
    } else if (m_capture == CaptureLinkLine) {
        line = CaptureLine(); // gone: the background it stood for
    } else if (m_capture == CaptureNone) {
        node = NodeUnder(sp);
        if (!node)
            line = LineUnder(sp);
    }
    const TCVLinkLineRef pressedLine(line);
    const TStanding standing(m_box, frame);
    const bool captures = button == mbLeft && m_capture == CaptureNone;
    if (captures) {
        // The pointer is over what it presses (a press without a move first
        // comes from a synthetic event).
        UpdateHover(node, line);
        if (standing.Gone())
            return;
        line = pressedLine.Get();
        m_capture = node ? CaptureTopic : line ? CaptureLinkLine : CaptureBackground;
        m_captureNode = TCVNodeRef(node);
        m_captureLine = TCVLinkLineRef(line);
        m_clicked = !doubleClick;
    }
    const bool background = !node && !line;
    if (node) {
        const TCVNodeRef pressed(node);
        if (doubleClick && button == mbLeft)
            node->DblClick();
        if (standing.Gone())
            return;
        if (pressed.IsOn(frame))
            node->MouseDown(button, shift, sp.x() - node->Left(), sp.y() - node->Top());
    } else if (line) {
        line->MouseDown(button, shift, sp.x(), sp.y());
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
    // What is under the pointer, when no handler ran that could change it.
    TORBGraphicNode *under = nullptr;
    TORBNodeLinkLine *underLine = nullptr;
    bool underKnown = false;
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
    } else if (m_capture == CaptureLinkLine) {
        // No panning: the captured line hears the moves over its curve,
        // and nothing else does.
        TORBNodeLinkLine *line = CaptureLine();
        if (line && line->HitTest(sp))
            line->MouseMove(shift, sp.x(), sp.y());
    } else if ((under = NodeUnder(sp))) {
        under->MouseMove(shift, sp.x() - under->Left(), sp.y() - under->Top());
    } else {
        // A line's move only marks it: what is under the pointer stays.
        underLine = LineUnder(sp);
        underKnown = true;
        if (underLine)
            underLine->MouseMove(shift, sp.x(), sp.y());
    }
    if (standing.Gone())
        return;
    // What is under the pointer now, looked up again after each event since
    // a handler may have moved things. While a topic or the background holds
    // the capture no line hears of it, so none is looked for; the release
    // looks.
    if (!underKnown) {
        const QPoint now = m_box->ClientToSheet(pos);
        under = NodeUnder(now);
        const bool linesHear = m_capture == CaptureNone || m_capture == CaptureLinkLine;
        underLine = under || !linesHear ? nullptr : LineUnder(now);
    }
    UpdateHover(under, underLine);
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
    TORBNodeLinkLine *line = nullptr;
    bool background = false;
    const bool clicked = button == mbLeft && m_clicked;
    if (m_capture == CaptureTopic) {
        node = CaptureNode();
    } else if (m_capture == CaptureLinkLine) {
        line = CaptureLine();
        background = !line; // gone: the background it stood for
    } else if (m_capture == CaptureBackground) {
        background = true;
    } else {
        node = NodeUnder(sp);
        if (!node)
            line = LineUnder(sp);
        background = !node && !line;
    }
    if (button == mbLeft) {
        // The capture ends before the handlers run, as releasing it does.
        m_capture = CaptureNone;
        m_captureNode = TCVNodeRef();
        m_captureLine = TCVLinkLineRef();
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
    } else if (line) {
        // Released on the line, it is clicked (and with it the background);
        // released beside it, the background alone is.
        const TCVLinkLineRef released(line);
        const bool onLine = line->HitTest(sp);
        if (clicked && (onLine || InsideBackground(sp))) {
            frame->RequestFocus();
            if (standing.Gone())
                return;
            TORBNodeLinkLine *l = released.Get();
            if (l && onLine)
                l->Click();
            else
                frame->OnFormClick();
            if (standing.Gone())
                return;
        }
        if (TORBNodeLinkLine *l = released.Get())
            l->MouseUp(button, shift, sp.x(), sp.y());
        if (standing.Gone())
            return;
        if (button == mbLeft)
            EndPan();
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
    const QPoint now = m_box->ClientToSheet(pos);
    TORBGraphicNode *under = NodeUnder(now);
    UpdateHover(under, under ? nullptr : LineUnder(now));
    if (standing.Gone())
        return;
    UpdateCursor();
}

void TORBSheetPointer::Leave()
{
    const QPointer<TORBFrameBox> view(m_box);
    UpdateHover(nullptr, nullptr);
    if (view)
        UpdateCursor();
}

void TORBSheetPointer::Cancel()
{
    if (TORBGraphicNode *node = CaptureNode())
        EndNodeDrag(node);
    m_capture = CaptureNone;
    m_captureNode = TCVNodeRef();
    m_captureLine = TCVLinkLineRef();
    m_clicked = false;
    EndPan();
    UpdateCursor();
}

void TORBSheetPointer::Reset()
{
    // A line left marked would show its marks when its sheet is shown again.
    if (TORBNodeLinkLine *line = m_hoverLine.Get())
        line->StoreSelection(false);
    m_capture = CaptureNone;
    m_captureNode = TCVNodeRef();
    m_captureLine = TCVLinkLineRef();
    m_hover = TCVNodeRef();
    m_hoverLine = TCVLinkLineRef();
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

void TORBSheetPointer::UpdateHover(TORBGraphicNode *under, TORBNodeLinkLine *underLine)
{
    TORBGraphicNode *old = HoverNode();
    TORBNodeLinkLine *oldLine = HoverLine();
    if (old == under && oldLine == underLine)
        return;
    m_hover = TCVNodeRef(under);
    m_hoverLine = TCVLinkLineRef(underLine);
    // While captured, only the captured topic or line hears about it.
    const bool free = m_capture == CaptureNone;
    TORBGraphicNode *captured = free ? nullptr : CaptureNode();
    if (oldLine && oldLine != underLine && (free || oldLine == CaptureLine()))
        oldLine->MouseLeave(); // runs no handler
    const QPointer<TORBFrameBox> view(m_box);
    if (old && old != under && (free || old == captured))
        old->MouseLeave();
    if (!view)
        return;
    if (under && under != old && HoverNode() == under && (free || under == captured))
        under->MouseEnter();
    if (!view)
        return;
    // Read again: a topic's handler may have deleted the line.
    if (TORBNodeLinkLine *line = HoverLine())
        if (line != oldLine && (free || line == CaptureLine()))
            line->MouseEnter();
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
