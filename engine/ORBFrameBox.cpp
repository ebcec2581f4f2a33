/*
 * Turns one sheet into a scrolling, interactive widget. Qt mouse, wheel and key events arrive
 * here, are converted into sheet coordinates (viewport point plus scroll position) and handed to
 * m_pointer or to the sheet. The sheet reports back through the listener methods, which drive
 * repaints, scroll ranges, the in-place editor, the drag ghost and hints. Painting asks the sheet
 * to draw the exposed area through a translated painter. The box holds only the sheet that
 * SetFrame gave it, and each listener call checks that the sheet is still that one.
 */
#include "ORBFrameBox.h"

#include "ORBBalloonHint.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "ORBInplaceEdit.h"
#include "ORBNodeDragObject.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QToolTip>
#include <QWheelEvent>

namespace {

// The single step of both scroll bars, in pixels.
constexpr int kScrollIncrement = 8;
// Qt reports one standard wheel notch as an angle delta of 120. Smaller deltas, such as those from
// touchpads, are gathered until they add up to this.
constexpr int kWheelNotch = 120;

// Each flag is set on its own, so Ctrl+Shift with the left button held gives
// ssShift|ssCtrl|ssLeft.
TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= ssShift;
    if (modifiers & Qt::AltModifier)
        s |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        s |= ssCtrl;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

// Returns false for any other button, leaving out unset; callers then drop the event.
bool ButtonOf(Qt::MouseButton button, TMouseButton &out)
{
    switch (button) {
    case Qt::LeftButton: out = mbLeft; return true;
    case Qt::RightButton: out = mbRight; return true;
    case Qt::MiddleButton: out = mbMiddle; return true;
    default: return false;
    }
}

// Returns 0 for any other key, and keyPressEvent tests that as false.
int ArrowKeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    default: return 0;
    }
}

// Up to this many rectangles an exposed region is painted rectangle by
// rectangle; beyond, as its bounding rectangle.
constexpr int kMaxPaintRects = 8;

} // namespace

TORBFrameBox::TORBFrameBox(QWidget *parent) : QAbstractScrollArea(parent), m_pointer(this)
{
    setObjectName(QStringLiteral("FrameBox"));
    setFrameShape(QFrame::NoFrame);
    // Tab focus only: a click focuses the box through the sheet's own topic
    // or background click handling, not on Qt's press.
    setFocusPolicy(Qt::TabFocus);
    // Context menus come from the sheet through SheetPopupMenu, at a sheet point, so Qt's own menu
    // events are turned off on both widgets.
    setContextMenuPolicy(Qt::PreventContextMenu);
    viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    // Moves arrive even when no button is held, so the pointer can follow hovering.
    viewport()->setMouseTracking(true);
    // PaintSheet fills every exposed pixel with the background first, so Qt need not erase the
    // viewport before painting.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    horizontalScrollBar()->setSingleStep(kScrollIncrement);
    verticalScrollBar()->setSingleStep(kScrollIncrement);

    // The editor is a child of the viewport, so PlaceEditor positions it in client coordinates.
    m_editor = new TORBInplaceEdit(viewport());
    // The text is copied into the sheet before EnterEdit, so the sheet commits what the editor
    // shows.
    m_editor->OnEnter = [this] {
        if (!m_frame)
            return;
        m_frame->SetEditText(m_editor->text());
        m_frame->EnterEdit();
    };
    m_editor->OnEscape = [this] {
        if (m_frame)
            m_frame->HideEdit();
        setFocus(Qt::OtherFocusReason);
    };
    // Qt emits textEdited only for the user's typing, not for setText, so PlaceEditor's own text
    // updates don't come back through EditTextEdited.
    connect(m_editor, &QLineEdit::textEdited, this, &TORBFrameBox::EditTextEdited);

    m_balloon = new TORBBalloonHint(this);
    UpdateScrollBars();
}

TORBFrameBox::~TORBFrameBox()
{
    // A drag or pan in progress ends with the view (the sheet may live on).
    m_pointer.Cancel();
    // A drag of this view ends with it, and its ghost leaves the screen.
    if (NodeDragObject->Host == viewport())
        NodeDragObject->Hide();
    // The box stops listening so the sheet no longer calls a destroyed object. Ownership is
    // cleared only while it is still this box.
    if (m_frame) {
        m_frame->RemoveListener(this);
        if (m_frame->Owner() == this)
            m_frame->SetOwner(nullptr);
    }
}

void TORBFrameBox::SetFrame(TORBGraphicFrame *frame)
{
    if (frame == m_frame)
        return;
    // Any press, drag or pan belongs to the old sheet and is dropped before the switch.
    m_pointer.Cancel();
    m_pointer.Reset();
    m_middlePan = false;
    if (m_frame) {
        m_frame->RemoveListener(this);
        if (m_frame->Owner() == this)
            m_frame->SetOwner(nullptr);
    }
    m_frame = frame;
    m_balloon->HideHint();
    if (m_frame) {
        m_frame->SetOwner(this);
        m_frame->AddListener(this);
        // This replaces any OnKey the caller set. With a null frame the previous handler stays,
        // and it does nothing once m_frame is null.
        OnKey = [this](TORBFrameBox *, int key) {
            if (m_frame)
                m_frame->OnOwnerKey(key);
        };
    }
    // The range is applied at once here, not queued as SheetRangeChanged does.
    UpdateScrollBars();
    PlaceEditor();
    viewport()->update();
}

// --- scrolling -----------------------------------------------------------------------------

int TORBFrameBox::HorzPosition() const
{
    return horizontalScrollBar()->value();
}

int TORBFrameBox::VertPosition() const
{
    return verticalScrollBar()->value();
}

// Any queued range change is applied first; otherwise the value could be clamped to a stale range.
// For example, if the sheet grew to 3000 but the range is still 0, setValue(800) would land at 0.
void TORBFrameBox::SetHorzPosition(int value)
{
    SyncScrollRange();
    horizontalScrollBar()->setValue(value);
}

void TORBFrameBox::SetVertPosition(int value)
{
    SyncScrollRange();
    verticalScrollBar()->setValue(value);
}

void TORBFrameBox::SetScrollPosition(const QPoint &value)
{
    SetHorzPosition(value.x());
    SetVertPosition(value.y());
}

int TORBFrameBox::ClientWidth() const
{
    return viewport()->width();
}

int TORBFrameBox::ClientHeight() const
{
    return viewport()->height();
}

// A positive delta (away from the user, or left) scrolls back. Going back is floored at 0 here;
// going forward is limited by the scroll bar's maximum.
void TORBFrameBox::ScrollByWheel(int wheelDelta, Qt::Orientation orientation)
{
    if (orientation == Qt::Horizontal) {
        const int pos = HorzPosition();
        SetHorzPosition(wheelDelta > 0 ? qMax(0, pos - WheelStep) : pos + WheelStep);
        return;
    }
    const int pos = VertPosition();
    // From position 30, one notch up gives 10; from 10, it gives 0.
    if (wheelDelta > 0)
        SetVertPosition(pos - WheelStep <= 0 ? 0 : pos - WheelStep);
    else
        SetVertPosition(pos + WheelStep);
}

void TORBFrameBox::EnsureVisible(const QRect &sheetRect)
{
    if (sheetRect.isEmpty())
        return;
    // Each side grows by VisibleMargin. A rectangle at (100,100) of size 50 x 20 becomes 80..170
    // wide and 80..140 high, with exclusive ends.
    const QRect want = sheetRect.adjusted(-VisibleMargin, -VisibleMargin, VisibleMargin, VisibleMargin);
    const QRect view(ScrollPosition(), QSize(ClientWidth(), ClientHeight()));
    // With the view at 100 and extent 400: lo 80, hi 170 gives 80, since it starts before the
    // view; lo 450, hi 560 gives 160, since it ends past 500; lo 200, hi 300 keeps 100.
    auto axis = [](int pos, int extent, int lo, int hi) {
        if (hi - lo > extent || lo < pos)
            return lo; // the start of a rectangle too large to show whole
        if (hi > pos + extent)
            return hi - extent;
        return pos;
    };
    // QRect::right() and bottom() are inclusive, so 1 is added to get the exclusive end the lambda
    // expects.
    SetScrollPosition(QPoint(axis(view.left(), view.width(), want.left(), want.right() + 1),
                             axis(view.top(), view.height(), want.top(), want.bottom() + 1)));
}

void TORBFrameBox::KeepSelectionVisible()
{
    if (TORBGraphicNode *node = m_frame ? m_frame->SelNode() : nullptr)
        EnsureVisible(node->BoundsRect());
}

// The pending flag is cleared first, so the next SheetRangeChanged queues a new update. The
// maximum is the sheet range minus the viewport: a range of 3000 with an 800-pixel view gives
// 0..2200, and a smaller sheet gives 0..0.
void TORBFrameBox::UpdateScrollBars()
{
    m_rangePending = false;
    const QSize view = viewport()->size();
    const int h = m_frame ? m_frame->HorzRange() : 0;
    const int v = m_frame ? m_frame->VertRange() : 0;
    horizontalScrollBar()->setPageStep(qMax(1, view.width()));
    verticalScrollBar()->setPageStep(qMax(1, view.height()));
    horizontalScrollBar()->setRange(0, qMax(0, h - view.width()));
    verticalScrollBar()->setRange(0, qMax(0, v - view.height()));
}

// Qt calls this when a scroll bar value changes. scroll() moves the pixels already painted and
// repaints only the uncovered strip. PlaceEditor then recomputes the editor's place from the
// sheet.
void TORBFrameBox::scrollContentsBy(int dx, int dy)
{
    viewport()->scroll(dx, dy);
    PlaceEditor();
}

// A new viewport size changes the page steps and the maximum positions.
void TORBFrameBox::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void TORBFrameBox::SetColor(TColor value)
{
    if (value == m_color)
        return;
    m_color = value;
    viewport()->update();
}

// --- painting ----------------------------------------------------------------------------------

void TORBFrameBox::PaintSheet(QPainter &painter, const QRect &clientRect)
{
    // The background is filled even with no sheet, because the viewport is opaque.
    painter.fillRect(clientRect, TColorToQColor(m_color));
    if (!m_frame)
        return;
    // The sheet draws in sheet coordinates. With scroll (200,50), client rect (0,0,100,100)
    // becomes sheet rect (200,50,100,100), and the translation draws it back at the client origin.
    const QPoint scroll = ScrollPosition();
    painter.save();
    painter.setClipRect(clientRect, Qt::IntersectClip);
    painter.translate(-scroll);
    m_frame->PaintArea(painter, clientRect.translated(scroll));
    if (m_frame->DragRectShown()) {
        // A dotted rectangle over a white one, readable on any topic colour.
        const QRect r = m_frame->DragRect();
        // A one-pixel pen drawRect covers one extra pixel to the right and bottom, so the size is
        // reduced by 1 to keep the outline inside DragRect.
        const QRect outline(r.topLeft(), r.size() - QSize(1, 1));
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 1, Qt::SolidLine));
        painter.drawRect(outline);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(outline);
    }
    painter.restore();
}

void TORBFrameBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRegion &region = event->region();
    // A region of more than eight rectangles, say twelve, is painted in one pass over its bounding
    // rectangle, with painting clipped to the region itself.
    if (region.rectCount() > kMaxPaintRects) {
        painter.setClipRegion(region);
        PaintSheet(painter, region.boundingRect());
        return;
    }
    // Areas far apart (a moved topic's old and new places, say) are
    // painted apart.
    for (const QRect &r : region) {
        painter.save();
        PaintSheet(painter, r);
        painter.restore();
    }
}

void TORBFrameBox::RepaintSheetRect(const QRect &sheetRect)
{
    // The rectangle is moved to client coordinates and cut to the viewport; changes wholly off
    // screen schedule nothing.
    const QRect r = sheetRect.translated(-ScrollPosition()).intersected(viewport()->rect());
    if (!r.isEmpty())
        viewport()->update(r);
}

// --- pointer --------------------------------------------------------------------------------------

bool TORBFrameBox::IsDoubleClickPress(const QMouseEvent *event)
{
    // Synthetic events without a time stamp rely on Qt's double-click event.
    const quint64 t = event->timestamp();
    // The position is taken in screen coordinates.
    const QPoint at = event->globalPosition().toPoint();
    const QStyleHints *hints = QGuiApplication::styleHints();
    const int distance = hints->mouseDoubleClickDistance();
    // With a 400 ms interval, a press at t=1000 followed by one with the same button at t=1300,
    // within the distance, counts as a double click.
    const bool isDouble = t != 0 && event->button() == m_lastPressButton
                          && t - m_lastPressTime < quint64(hints->mouseDoubleClickInterval())
                          && qAbs(at.x() - m_lastPressPos.x()) <= distance
                          && qAbs(at.y() - m_lastPressPos.y()) <= distance;
    if (isDouble) {
        // A third press starts afresh.
        m_lastPressButton = Qt::NoButton;
    } else {
        // This press is recorded as the first click of a possible pair.
        m_lastPressButton = event->button();
        m_lastPressTime = t;
        m_lastPressPos = at;
    }
    return isDouble;
}

void TORBFrameBox::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::MiddleButton) {
        StartMiddlePan(event);
        return;
    }
    TMouseButton button;
    if (!ButtonOf(event->button(), button))
        return;
    // The flag stops Qt's double-click event for this same press from being passed on a second
    // time.
    const bool isDouble = IsDoubleClickPress(event);
    m_skipDoubleClickEvent = isDouble;
    // SheetDragGhost shows the ghost at this last known screen point, because its notification
    // carries no position.
    m_lastGlobalPointer = event->globalPosition().toPoint();
    m_pointer.Press(button, ShiftOf(event->modifiers(), event->buttons()),
                    event->position().toPoint(), m_lastGlobalPointer, isDouble);
}

void TORBFrameBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::MiddleButton) {
        StartMiddlePan(event);
        return;
    }
    // This path covers presses that IsDoubleClickPress did not pair, such as synthetic events with
    // no time stamp; Qt's double-click event then stands in for the second press.
    if (m_skipDoubleClickEvent) {
        // Its press was already taken as the double click.
        m_skipDoubleClickEvent = false;
        return;
    }
    TMouseButton button;
    if (!ButtonOf(event->button(), button))
        return;
    // The pairing candidate is cleared, so the next press starts afresh.
    m_lastPressButton = Qt::NoButton;
    m_lastGlobalPointer = event->globalPosition().toPoint();
    m_pointer.Press(button, ShiftOf(event->modifiers(), event->buttons()),
                    event->position().toPoint(), m_lastGlobalPointer, true);
}

void TORBFrameBox::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (m_middlePan) {
        if (!(event->buttons() & Qt::MiddleButton)) {
            // After ending the pan, the move falls through to the pointer.
            EndMiddlePan(); // released outside the window
        } else {
            // The grabbed sheet point stays under the pointer.
            SetScrollPosition(m_middleGrab - event->position().toPoint());
            return;
        }
    }
    m_lastGlobalPointer = event->globalPosition().toPoint();
    m_pointer.Move(ShiftOf(event->modifiers(), event->buttons()), event->position().toPoint(),
                   m_lastGlobalPointer);
}

void TORBFrameBox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::MiddleButton) {
        EndMiddlePan();
        return;
    }
    TMouseButton button;
    if (!ButtonOf(event->button(), button))
        return;
    // A flag left over from a press is cleared, so it cannot swallow a later double-click event.
    m_skipDoubleClickEvent = false;
    m_lastGlobalPointer = event->globalPosition().toPoint();
    m_pointer.Release(button, ShiftOf(event->modifiers(), event->buttons()),
                      event->position().toPoint(), m_lastGlobalPointer);
}

void TORBFrameBox::StartMiddlePan(const QMouseEvent *event)
{
    // The middle button grabs the sheet wherever it is pressed; not while
    // the left button drags a topic or the background.
    if (m_middlePan || !m_frame || (event->buttons() & Qt::LeftButton))
        return;
    m_middlePan = true;
    // The grab point is stored in sheet coordinates, fixed at the press.
    m_middleGrab = ClientToSheet(event->position().toPoint());
    ApplyCursor(Qt::SizeAllCursor);
}

void TORBFrameBox::EndMiddlePan()
{
    if (!m_middlePan)
        return;
    m_middlePan = false;
    // The cursor goes back to whatever the pointer currently wants.
    ApplyCursor(m_pointer.Cursor());
}

void TORBFrameBox::ApplyCursor(Qt::CursorShape shape)
{
    // Unsetting the cursor, rather than setting an arrow, lets the viewport inherit the default
    // cursor.
    if (shape == Qt::ArrowCursor)
        viewport()->unsetCursor();
    else
        viewport()->setCursor(shape);
}

void TORBFrameBox::ShowToolTip(QEvent *event)
{
    auto *help = static_cast<QHelpEvent *>(event);
    TORBGraphicNode *node = m_frame ? m_frame->NodeAt(ClientToSheet(help->pos())) : nullptr;
    if (node && node->ShowHint() && !node->Hint().isEmpty()) {
        // The area is in client coordinates; Qt hides the tip once the pointer leaves it.
        const QRect area(SheetToClient(node->BoundsRect().topLeft()), node->BoundsRect().size());
        QToolTip::showText(help->globalPos(), node->Hint(), viewport(), area);
    } else {
        QToolTip::hideText();
        // With no hint to show, the event is ignored so it can pass on.
        event->ignore();
    }
}

bool TORBFrameBox::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    // Leave lets the pointer drop the hover state of the topic or line under it.
    case QEvent::Leave:
        m_pointer.Leave();
        break;
    case QEvent::ToolTip:
        ShowToolTip(event);
        // Tooltips are fully handled here; returning true keeps the base class from processing
        // them.
        return true;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TORBFrameBox::wheelEvent(QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    // Shift turns the vertical wheel sideways; a tilt or a horizontal wheel
    // scrolls sideways anyway.
    const bool sideways = angle.y() == 0 || (event->modifiers() & Qt::ShiftModifier);
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    if (delta == 0) {
        event->ignore();
        return;
    }
    if (sideways) {
        event->accept();
        if (qAbs(delta) >= kWheelNotch) {
            m_wheelRestX = 0;
            ScrollByWheel(delta, Qt::Horizontal);
            return;
        }
        // Example: a touchpad sending 30 per event scrolls one WheelStep after four events. Deltas
        // in the opposite direction cancel out in the rest.
        m_wheelRestX += delta;
        if (qAbs(m_wheelRestX) >= kWheelNotch) {
            ScrollByWheel(m_wheelRestX, Qt::Horizontal);
            m_wheelRestX = 0;
        }
        return;
    }
    // The handler replaces only vertical scrolling; sideways turns never reach it.
    if (OnMouseWheel) {
        bool handled = false;
        OnMouseWheel(this, ShiftOf(event->modifiers(), event->buttons()), delta,
                     event->position().toPoint(), handled);
        // Leaving Handled false makes Qt pass the event on to the parent widgets.
        event->setAccepted(handled);
        return;
    }
    event->accept();
    // A notch is one step whatever its size; fine-grained devices step once
    // a notch's worth has gathered.
    if (qAbs(delta) >= kWheelNotch) {
        // A full notch throws away any partial rest, so old fine-grained input doesn't add to it.
        m_wheelRest = 0;
        ScrollByWheel(delta);
        return;
    }
    m_wheelRest += delta;
    if (qAbs(m_wheelRest) >= kWheelNotch) {
        ScrollByWheel(m_wheelRest);
        m_wheelRest = 0;
    }
}

// --- keyboard -------------------------------------------------------------------------------------

void TORBFrameBox::keyPressEvent(QKeyEvent *event)
{
    if (const int code = ArrowKeyCode(event->key())) {
        // The sheet navigates; the box never scrolls on an arrow key.
        event->accept();
        if (OnKey) {
            // The handler's click may close the sheet and its view.
            const QPointer<TORBFrameBox> self(this);
            OnKey(this, code);
            if (self)
                KeepSelectionVisible();
        }
        return;
    }
    if (!event->text().isEmpty() && OnKeyPress) {
        // Only the first character of the text is offered to the handler.
        QChar key = event->text().at(0);
        // The handler may close the sheet and its view.
        const QPointer<TORBFrameBox> self(this);
        OnKeyPress(this, key);
        if (!self) {
            event->accept();
            return;
        }
        if (key.isNull()) {
            event->accept();
            return;
        }
    }
    // Any other key, and any character the handler left non-null, goes to the scroll area's own
    // handling.
    QAbstractScrollArea::keyPressEvent(event);
}

void TORBFrameBox::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // The in-place editor is part of the box; anything else ends a drag or
    // a pan in progress and restores the cursor.
    QWidget *now = QApplication::focusWidget();
    // isAncestorOf is true for the in-place editor, so focus moving into it keeps a drag or pan
    // going.
    if (!now || !isAncestorOf(now)) {
        m_pointer.Cancel();
        EndMiddlePan();
    }
}

void TORBFrameBox::hideEvent(QHideEvent *event)
{
    QAbstractScrollArea::hideEvent(event);
    m_pointer.Cancel();
    EndMiddlePan();
    // The balloon is a separate window, so it is hidden explicitly along with the view.
    m_balloon->HideHint();
}

// --- in-place editor -----------------------------------------------------------------------------------

void TORBFrameBox::PlaceEditor()
{
    if (!m_frame || !m_frame->IsEditing() || !m_frame->EditNode()) {
        m_editOpen = false;
        m_editNodeId = 0;
        if (m_editor->isVisible()) {
            // Focus returns to the box only if the editor had it, so hiding the editor takes no
            // focus from other widgets.
            const bool hadFocus = m_editor->hasFocus();
            m_editor->hide();
            if (hadFocus)
                setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    const quint64 nodeId = m_frame->EditNode()->IdentifierValue();
    // A different node while the editor is open counts as a new opening, so the editor takes focus
    // again and selects its text.
    const bool opening = !m_editOpen || nodeId != m_editNodeId;
    m_editOpen = true;
    m_editNodeId = nodeId;
    QFont font = m_frame->EditFont().ToQFont();
    // Font and palette are compared first, so calls on every scroll step don't reset them each
    // time.
    if (m_editor->font() != font)
        m_editor->setFont(font);
    QPalette pal = m_editor->palette();
    const QColor textColor = TColorToQColor(m_frame->EditFont().Color);
    if (pal.color(QPalette::Text) != textColor) {
        pal.setColor(QPalette::Text, textColor);
        m_editor->setPalette(pal);
    }
    m_editor->setGeometry(QRect(SheetToClient(m_frame->EditRect().topLeft()),
                                m_frame->EditRect().size()));
    // The view keeps the sheet's text equal to the editor's, so a difference
    // comes from the sheet (a new edit).
    const bool newText = m_editor->text() != m_frame->EditText();
    if (newText)
        m_editor->setText(m_frame->EditText());
    if (opening) {
        m_editor->show();
        m_editor->raise();
        m_editor->setFocus(Qt::OtherFocusReason);
    }
    // A new edit starts with the whole text selected, as an edit selects it
    // when it takes the focus: typing replaces it.
    if (opening || newText)
        m_editor->selectAll();
}

void TORBFrameBox::EditTextEdited(const QString &text)
{
    if (!m_frame || !m_frame->IsEditing())
        return;
    m_frame->SetEditText(text);
    // The editor fits its text (measured as the topic draws it) plus 20,
    // up to 500 pixels.
    TORBGraphicNode *node = m_frame->EditNode();
    // With no edit node, the editor's own font metrics are used. Following the code's comment, a
    // text 130 wide gives 150, and one 600 wide is capped at 500.
    const int textWidth = node ? node->TextWidth(text) : m_editor->fontMetrics().horizontalAdvance(text);
    m_frame->SetEditWidth(
        qMin(textWidth + TORBGraphicFrame::kEditExtraWidth, TORBGraphicFrame::kEditMaxWidth));
}

// --- sheet listener ------------------------------------------------------------------------------------

void TORBFrameBox::SheetRepaint(TORBGraphicFrame *frame, const QRect &rect)
{
    // A sheet behind the front one, or one being filled with updates off,
    // is painted whole when it shows again: nothing to work out per change.
    if (frame != m_frame || !viewport()->isVisible() || !viewport()->updatesEnabled())
        return;
    // A null rectangle means the whole view.
    if (rect.isNull())
        viewport()->update();
    else
        RepaintSheetRect(rect);
}

void TORBFrameBox::SheetRangeChanged(TORBGraphicFrame *frame)
{
    if (frame != m_frame || m_rangePending)
        return;
    // A sheet being filled grows its range topic after topic, and each new
    // scroll range lays the scroll area out again once the events run: the
    // changes of a burst are applied together, or at once where a position
    // is set within them.
    m_rangePending = true;
    // The queued call runs after the events already waiting. m_rangePending blocks further queuing
    // until UpdateScrollBars clears it, so a burst of 200 range changes gives one update.
    QMetaObject::invokeMethod(this, &TORBFrameBox::SyncScrollRange, Qt::QueuedConnection);
}

void TORBFrameBox::SyncScrollRange()
{
    // Does nothing when no change is pending, which keeps the calls from SetHorzPosition and
    // SetVertPosition cheap.
    if (m_rangePending)
        UpdateScrollBars();
}

void TORBFrameBox::SheetFocusRequest(TORBGraphicFrame *frame)
{
    if (frame == m_frame)
        setFocus(Qt::OtherFocusReason);
}

void TORBFrameBox::SheetEditChanged(TORBGraphicFrame *frame)
{
    if (frame == m_frame)
        PlaceEditor();
}

void TORBFrameBox::SheetDragRectChanged(TORBGraphicFrame *frame)
{
    if (frame != m_frame)
        return;
    // The old and the new outline, one pixel wider for the pen.
    if (!m_shownDragRect.isNull())
        RepaintSheetRect(m_shownDragRect.adjusted(-1, -1, 1, 1));
    // m_shownDragRect remembers what was drawn, so the next change can repaint the old outline
    // away.
    m_shownDragRect = m_frame->DragRectShown() ? m_frame->DragRect() : QRect();
    if (!m_shownDragRect.isNull())
        RepaintSheetRect(m_shownDragRect.adjusted(-1, -1, 1, 1));
}

void TORBFrameBox::SheetDragGhost(TORBGraphicFrame *frame, TORBGraphicNode *node, bool active)
{
    if (frame != m_frame)
        return;
    if (!active) {
        NodeDragObject->Hide();
        return;
    }
    // Host marks this viewport as the ghost's owner; the destructor and SheetDestroyed check it
    // before hiding the ghost.
    NodeDragObject->Host = viewport();
    NodeDragObject->SourceCanvas = node;
    NodeDragObject->SourceRect = node->BoundsRect();
    NodeDragObject->StartPoint = node->PressPoint();
    NodeDragObject->Show(m_lastGlobalPointer);
}

void TORBFrameBox::SheetCenterOn(TORBGraphicFrame *frame, const QRect &rect)
{
    if (frame != m_frame)
        return;
    // With an 800-pixel view and a rectangle at 1000 that is 200 wide, the position is 1000 - 300
    // = 700. Values outside the range are clamped by the scroll bars.
    SetScrollPosition(QPoint(rect.left() - (ClientWidth() - rect.width()) / 2,
                             rect.top() - (ClientHeight() - rect.height()) / 2));
}

void TORBFrameBox::SheetPopupMenu(TORBGraphicFrame *frame, QMenu *menu, const QPoint &sheetPoint)
{
    if (frame != m_frame || !menu)
        return;
    // popup() shows the menu without blocking; the sheet point is mapped through the client to the
    // screen.
    menu->popup(viewport()->mapToGlobal(SheetToClient(sheetPoint)));
}

void TORBFrameBox::SheetShowBalloon(TORBGraphicFrame *frame, const QString &title,
                                    const QString &description, const QPoint &sheetPoint)
{
    if (frame == m_frame)
        m_balloon->ShowHint(title, description, viewport()->mapToGlobal(SheetToClient(sheetPoint)));
}

void TORBFrameBox::SheetHideBalloon(TORBGraphicFrame *frame)
{
    if (frame == m_frame)
        m_balloon->HideHint();
}

void TORBFrameBox::SheetDestroyed(TORBGraphicFrame *frame)
{
    if (frame != m_frame)
        return;
    if (NodeDragObject->Host == viewport())
        NodeDragObject->Hide();
    // The sheet is going away, so the box drops every reference to it without calling
    // RemoveListener.
    m_frame = nullptr;
    m_pointer.Reset();
    m_balloon->HideHint();
    m_shownDragRect = QRect();
    // With no frame, PlaceEditor hides the editor and UpdateScrollBars sets both ranges to zero.
    PlaceEditor();
    UpdateScrollBars();
    viewport()->update();
}
