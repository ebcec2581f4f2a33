#pragma once
// The pointer side of a sheet view. Topics and lines are not widgets, so the
// view finds the topic under the pointer itself and replays the class
// library's mouse sequence on it exactly:
//   - a left press captures the pointer for the pressed topic (or the sheet
//     background) until the left button is released; every move and release
//     meanwhile goes to it, and the cursor stays as it was;
//   - on the left release, Click comes before MouseUp, and only when the
//     pointer is released inside the topic (or the sheet);
//   - a double click is DblClick followed by a press with the double flag,
//     and its release brings no Click;
//   - enter and leave per topic; while captured, only the captured topic
//     hears about entering or leaving;
//   - the cursor is the hit zone's of the topic under the pointer, the
//     four-way cursor while the background is panned.
// The sheet background takes the frame's background handlers, and panning:
// the grabbed sheet point stays under the pointer.
// Link lines lie behind the topics: where no topic is, the pointer over a
// line's curve is over the line, which then takes the place of the
// background (it is pressed, captured, entered and left like a topic), and
// hands presses, releases and clicks on to the background's handlers.

#include "CVEngineTypes.h"
#include "CVLinkLineRef.h"
#include "CVNodeRef.h"

#include <QPoint>
#include <Qt>

class TORBFrameBox;
class TORBGraphicFrame;
class TORBGraphicNode;
class TORBNodeLinkLine;

class TORBSheetPointer
{
public:
    explicit TORBSheetPointer(TORBFrameBox *box);

    TORBSheetPointer(const TORBSheetPointer &) = delete;
    TORBSheetPointer &operator=(const TORBSheetPointer &) = delete;

    // Pointer input in viewport coordinates; globalPos is the screen point.
    void Press(TMouseButton button, TShiftState shift, const QPoint &pos, const QPoint &globalPos,
               bool doubleClick);
    void Move(TShiftState shift, const QPoint &pos, const QPoint &globalPos);
    void Release(TMouseButton button, TShiftState shift, const QPoint &pos,
                 const QPoint &globalPos);
    // The pointer left the view.
    void Leave();
    // The capture was lost (the focus went elsewhere, the view was hidden):
    // a drag, resize or pan in progress ends without effect.
    void Cancel();
    // Forgets every topic (the sheet is going away or being replaced).
    void Reset();

    // The topic that holds the capture, if it still exists.
    TORBGraphicNode *CaptureNode() const;
    bool IsBackgroundCaptured() const { return m_capture == CaptureBackground; }
    bool IsCaptured() const { return m_capture != CaptureNone; }
    bool IsPanning() const { return m_panning; }
    // The topic the pointer is over, if it still exists.
    TORBGraphicNode *HoverNode() const;
    // The link line the pointer is over (none while over a topic).
    TORBNodeLinkLine *HoverLine() const;
    // The link line that holds the capture, if it still exists.
    TORBNodeLinkLine *CaptureLine() const;
    // The pointer shape shown now.
    Qt::CursorShape Cursor() const { return m_cursor; }

private:
    enum CaptureKind { CaptureNone, CaptureTopic, CaptureLinkLine, CaptureBackground };

    TORBGraphicFrame *Frame() const;
    TORBGraphicNode *NodeUnder(const QPoint &sheetPoint) const;
    TORBNodeLinkLine *LineUnder(const QPoint &sheetPoint) const;
    bool InsideBackground(const QPoint &sheetPoint) const;
    void BackgroundMove(const QPoint &pos);
    void EndPan();
    void EndNodeDrag(TORBGraphicNode *node);
    // Of under and underLine, at most one is set (a topic hides the lines).
    void UpdateHover(TORBGraphicNode *under, TORBNodeLinkLine *underLine);
    // pressed: a capture has just begun; its shape is taken once.
    void UpdateCursor(bool pressed = false);

    TORBFrameBox *m_box;
    CaptureKind m_capture = CaptureNone;
    // Held by identity, so a deleted topic reads as none.
    TCVNodeRef m_captureNode;
    TCVLinkLineRef m_captureLine;
    TCVNodeRef m_hover;
    TCVLinkLineRef m_hoverLine;
    bool m_clicked = false;
    bool m_panning = false;
    Qt::CursorShape m_screenCursor = Qt::ArrowCursor;
    Qt::CursorShape m_cursor = Qt::ArrowCursor;
};
