#pragma once
// The widget that displays one sheet (TORBGraphicFrame). Topics and lines
// are plain objects of the sheet rather than widgets, so the box does their
// widget work: it paints the exposed part (lines first, then topics back to
// front, each clipped to its bounds), finds the topic or link line under the
// pointer and feeds it press, move, release and click (TORBSheetPointer),
// lets the sheet handle arrow-key navigation and then scrolls to the current
// topic, pans with the middle button as with a background drag,
// hosts the in-place editor, the balloon hint and the dotted drag rectangle,
// and shows the drag ghost (a window of its own) for its drags. The scroll
// ranges are the sheet's; a sheet point is a viewport point plus the scroll
// position.
//
// A document window makes one box per sheet:
//     auto *box = new TORBFrameBox(parent);   // or a subclass
//     box->SetFrame(frame);                   // frame->Owner() is now box
//     frame->SetHorzRange(3000); frame->SetVertRange(3000);

#include "CVColor.h"
#include "CVEngineTypes.h"
#include "CVSheetListener.h"
#include "ORBSheetPointer.h"

#include <QAbstractScrollArea>
#include <QPointer>

#include <functional>

class QMenu;
class TORBBalloonHint;
class TORBGraphicFrame;
class TORBInplaceEdit;

class TORBFrameBox : public QAbstractScrollArea, public TCVSheetListener
{
    Q_OBJECT

public:
    explicit TORBFrameBox(QWidget *parent = nullptr);
    ~TORBFrameBox() override;

    // The sheet shown. Setting one makes the box its Owner and a listener
    // of it, and binds OnKey to the sheet's arrow-key navigation.
    TORBGraphicFrame *Frame() const { return m_frame; }
    void SetFrame(TORBGraphicFrame *frame);

    // --- scrolling --------------------------------------------------------------
    int HorzPosition() const;
    int VertPosition() const;
    void SetHorzPosition(int value);
    void SetVertPosition(int value);
    QPoint ScrollPosition() const { return QPoint(HorzPosition(), VertPosition()); }
    // Both at once; each is kept within its range.
    void SetScrollPosition(const QPoint &value);
    QPoint ClientToSheet(const QPoint &clientPoint) const { return clientPoint + ScrollPosition(); }
    QPoint SheetToClient(const QPoint &sheetPoint) const { return sheetPoint - ScrollPosition(); }
    int ClientWidth() const;
    int ClientHeight() const;

    // One wheel notch scrolls vertically by this many pixels: up to no less
    // than 0, down as far as the range allows. The horizontal wheel, and the
    // vertical one with Shift held, scroll sideways by the same step
    // (a turn away from the user, or to the left, goes left).
    static constexpr int WheelStep = 20;
    void ScrollByWheel(int wheelDelta, Qt::Orientation orientation = Qt::Vertical);
    // Scrolls as little as it takes to show sheetRect with a small margin
    // (its top-left corner first when it is larger than the view).
    void EnsureVisible(const QRect &sheetRect);
    // The margin EnsureVisible keeps between the rectangle and the edges.
    static constexpr int VisibleMargin = 20;
    // Whether the middle button is panning the sheet now.
    bool IsMiddlePanning() const { return m_middlePan; }

    // Background colour of the sheet.
    TColor Color() const { return m_color; }
    void SetColor(TColor value);

    // --- events -----------------------------------------------------------------
    // Arrow keys (Key 37 left, 38 up, 39 right, 40 down); they never scroll
    // the box by themselves, and are dropped when no handler is set. After
    // the handler the box shows the sheet's current topic.
    using TOnFrameBoxKey = std::function<void(TORBFrameBox *Sender, int Key)>;
    TOnFrameBoxKey OnKey;
    // Character keys (Enter is '\r'); setting Key to null swallows the key.
    using TOnFrameBoxKeyPress = std::function<void(TORBFrameBox *Sender, QChar &Key)>;
    TOnFrameBoxKeyPress OnKeyPress;
    // Wheel turns (WheelDelta > 0 away from the user, MousePos in viewport
    // coordinates). When set it replaces the box's own scrolling; leaving
    // Handled false passes the turn on to the parent widgets.
    using TOnFrameBoxMouseWheel = std::function<void(TORBFrameBox *Sender, TShiftState Shift,
                                                     int WheelDelta, const QPoint &MousePos,
                                                     bool &Handled)>;
    TOnFrameBoxMouseWheel OnMouseWheel;

    // --- parts --------------------------------------------------------------------
    // Paints the sheet where it meets clientRect (viewport coordinates):
    // background, lines, topics, then the drag rectangle. painter maps
    // viewport coordinates.
    void PaintSheet(QPainter &painter, const QRect &clientRect);
    TORBInplaceEdit *Editor() const { return m_editor; }
    TORBBalloonHint *BalloonHint() const { return m_balloon; }
    TORBSheetPointer &Pointer() { return m_pointer; }
    // The pointer shape shown over the sheet now.
    Qt::CursorShape CurrentCursor() const { return m_pointer.Cursor(); }

    // --- TCVSheetListener ----------------------------------------------------------
    void SheetRepaint(TORBGraphicFrame *frame, const QRect &rect) override;
    void SheetRangeChanged(TORBGraphicFrame *frame) override;
    void SheetFocusRequest(TORBGraphicFrame *frame) override;
    void SheetEditChanged(TORBGraphicFrame *frame) override;
    void SheetDragRectChanged(TORBGraphicFrame *frame) override;
    void SheetDragGhost(TORBGraphicFrame *frame, TORBGraphicNode *node, bool active) override;
    void SheetCenterOn(TORBGraphicFrame *frame, const QRect &rect) override;
    void SheetPopupMenu(TORBGraphicFrame *frame, QMenu *menu, const QPoint &sheetPoint) override;
    void SheetShowBalloon(TORBGraphicFrame *frame, const QString &title,
                          const QString &description, const QPoint &sheetPoint) override;
    void SheetHideBalloon(TORBGraphicFrame *frame) override;
    void SheetDestroyed(TORBGraphicFrame *frame) override;

protected:
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    friend class TORBSheetPointer;

    void ApplyCursor(Qt::CursorShape shape);
    void UpdateScrollBars();
    // Applies a range change still waiting (see SheetRangeChanged).
    void SyncScrollRange();
    void PlaceEditor();
    void EditTextEdited(const QString &text);
    void RepaintSheetRect(const QRect &sheetRect);
    bool IsDoubleClickPress(const QMouseEvent *event);
    void StartMiddlePan(const QMouseEvent *event);
    void EndMiddlePan();
    // After an arrow key: the current topic, wherever the navigation put it.
    void KeepSelectionVisible();
    void ShowToolTip(QEvent *event);

    TORBGraphicFrame *m_frame = nullptr;
    TORBSheetPointer m_pointer;
    TORBInplaceEdit *m_editor = nullptr;
    TORBBalloonHint *m_balloon = nullptr;
    TColor m_color = CVColors::clWhite;
    bool m_editOpen = false;
    quint64 m_editNodeId = 0;
    QRect m_shownDragRect;
    QPoint m_lastGlobalPointer;
    int m_wheelRest = 0;
    int m_wheelRestX = 0;
    bool m_rangePending = false;
    // Dragging with the middle button grabs the sheet at this sheet point,
    // as a background drag does, wherever the press lands.
    bool m_middlePan = false;
    QPoint m_middleGrab;
    // The topics expect a double click in place of the second press, while
    // Qt sends the press and then a double-click event; these let the box
    // tell the two apart.
    Qt::MouseButton m_lastPressButton = Qt::NoButton;
    quint64 m_lastPressTime = 0;
    QPoint m_lastPressPos;
    bool m_skipDoubleClickEvent = false;
};
