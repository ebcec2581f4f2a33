#pragma once
// What a sheet tells the views that show it. Every method has an empty body,
// so a listener overrides only what it needs. All rectangles and points are
// sheet coordinates.

#include <QPoint>
#include <QRect>
#include <QString>

class QMenu;
class TORBGraphicFrame;
class TORBGraphicNode;

class TCVSheetListener
{
public:
    virtual ~TCVSheetListener() = default;

    // This area of the sheet must be repainted; a null rectangle means all.
    virtual void SheetRepaint(TORBGraphicFrame *, const QRect &) {}
    // The sheet's scroll ranges changed.
    virtual void SheetRangeChanged(TORBGraphicFrame *) {}
    // The view should take the keyboard focus.
    virtual void SheetFocusRequest(TORBGraphicFrame *) {}
    // The in-place editor was opened or closed (IsEditing, EditNode, EditText).
    virtual void SheetEditChanged(TORBGraphicFrame *) {}
    // The dashed resize rectangle of a drag changed (DragRect, DragRectShown).
    virtual void SheetDragRectChanged(TORBGraphicFrame *) {}
    // The ghost of a topic being moved appears (active) or disappears; it
    // follows the pointer, grabbed at the topic's PressPoint.
    virtual void SheetDragGhost(TORBGraphicFrame *, TORBGraphicNode *, bool /*active*/) {}
    // The view should scroll so that this sheet rectangle is in its middle.
    virtual void SheetCenterOn(TORBGraphicFrame *, const QRect &) {}
    // A popup menu should open at the sheet point.
    virtual void SheetPopupMenu(TORBGraphicFrame *, QMenu *, const QPoint &) {}
    // The balloon hint of the topic controls.
    virtual void SheetShowBalloon(TORBGraphicFrame *, const QString & /*title*/,
                                  const QString & /*description*/, const QPoint &) {}
    virtual void SheetHideBalloon(TORBGraphicFrame *) {}
    // The sheet is being destroyed; drop every reference to it.
    virtual void SheetDestroyed(TORBGraphicFrame *) {}
};
