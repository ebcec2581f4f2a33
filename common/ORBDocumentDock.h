#pragma once
// Docking of document windows. The host's page control is the dock site of
// the process: a document window dragged off it floats as a window of its
// own, and a floating window dragged back over the site docks as a page
// again. While it is dragged, the drag object that the window makes
// (TORBSDIForm::FormStartDock) marks where it would land.
//
//   form->Float(topLeft);          // the site took it off its pages
//   form->StartDockDrag(hotSpot);  // follows the mouse until released
//   form->Dock();                  // back into the site, where it fits

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <memory>

class TORBSDIForm;
class TORBTransparentDragDockObject;

class TORBDocumentDockSite
{
public:
    virtual ~TORBDocumentDockSite();

    // Where form would land when dropped at globalPos, in screen
    // coordinates; an empty rectangle when it would not dock there.
    virtual QRect DockRectAt(const TORBSDIForm *form, const QPoint &globalPos) const = 0;
    // Makes form a page, placed by globalPos (a null point: after the last
    // page). false when the site refuses: the form is left as it was.
    virtual bool DockDocument(TORBSDIForm *form, const QPoint &globalPos) = 0;

    // The site of the process, nullptr when no host has one.
    static TORBDocumentDockSite *Current();

protected:
    void RegisterSite();
    void UnregisterSite();
};

// The drag of a floating document window: the window follows the pointer,
// staying inside the screen's available area, until the left button is
// released; over the dock site the drag object
// shows where it would land, and a release there docks it. Escape ends the
// drag where the window is.
class TORBDocumentDockDrag : public QObject
{
    Q_OBJECT

public:
    // hotSpot: the pointer's place in the window, kept during the drag.
    static TORBDocumentDockDrag *Start(TORBSDIForm *form, const QPoint &hotSpot);
    // The drag in progress, nullptr between drags.
    static TORBDocumentDockDrag *Active();
    ~TORBDocumentDockDrag() override;

    TORBSDIForm *Form() const;
    TORBTransparentDragDockObject *DragObject() const { return m_drag.get(); }

    void MoveTo(const QPoint &globalPos);
    // Docks the window when the point lies over the site; ends the drag.
    void Drop(const QPoint &globalPos);
    void Cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TORBDocumentDockDrag(TORBSDIForm *form, const QPoint &hotSpot);
    void finish();
    void release(); // the event filter, the grab and the preview

    QPointer<TORBSDIForm> m_form;
    QPoint m_hotSpot;
    std::unique_ptr<TORBTransparentDragDockObject> m_drag;
};
