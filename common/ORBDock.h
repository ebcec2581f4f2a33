#pragma once
// Translucent dock preview. During a docking drag, a drag object shows the
// target rectangle by moving the process's single TORBDockTransparentForm over
// it, rather than drawing an inverted frame on the screen.
//
// Code that runs its own docking drag creates a TORBTransparentDragDockObject
// when the drag starts, sets the dock rectangle and calls
// DrawDragDockImage() on every move, EraseDragDockImage() when the drag
// drops, is cancelled or leaves a dock site. For the QDockWidgets of a main
// window, TORBDockDragPreview::Install(mainWindow) does all of that.

#include "ORBDockDragPreview.h"
#include "ORBDockTransparentForm.h"

#include <QPointer>
#include <QRect>

class TORBTransparentDragDockObject
{
public:
    // The first drag object of the process creates the preview window; it
    // belongs to the application object's ownership list from then on.
    explicit TORBTransparentDragDockObject(QWidget *control);
    virtual ~TORBTransparentDragDockObject();
    TORBTransparentDragDockObject(const TORBTransparentDragDockObject &) = delete;
    TORBTransparentDragDockObject &operator=(const TORBTransparentDragDockObject &) = delete;

    QWidget *Control() const { return m_control; }
    // Where the dragged window would dock, in screen coordinates.
    QRect DockRect() const { return m_dockRect; }
    void SetDockRect(const QRect &screenRect) { m_dockRect = screenRect; }

    // Moves the preview over the dock rectangle and shows it.
    virtual void DrawDragDockImage();
    // Hides the preview.
    virtual void EraseDragDockImage();
    // false: a move only draws again, which moves the visible preview.
    virtual bool GetEraseWhenMoving() const { return false; }

    // The shared preview window; nullptr before the first drag object.
    static TORBDockTransparentForm *PreviewForm();

private:
    QPointer<QWidget> m_control;
    QRect m_dockRect;
};
