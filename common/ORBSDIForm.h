#pragma once
// Base of every document window. A window is in ORBSDIManager only while it
// is fully built, so listeners never see a half-made or half-destroyed one:
//
//     auto *w = new TfrmDiagram(...);   // builds its content
//     w->DoCreate();                    // registers, listeners hear stAdd
//     ...
//     TfrmDiagram::~TfrmDiagram() { DoDestroy(); ... }  // stRemove first
//
// C++ runs no base code after a derived constructor or before a derived
// destructor, hence the explicit steps. The base destructor calls DoDestroy()
// itself when nobody did, but listeners then see only the base part, so a
// descendant's destructor calls it first thing.
//
// While registered the window reports stActivate/stDeactivate when it becomes
// or stops being the active document (its top-level window is active and the
// focus is inside it), and stChangeText when its windowTitle changes.
//
// A window is a page of the host's dock site or floats as a window of its
// own (ORBDocumentDock.h); it stays registered either way.

#include <QWidget>

#include <memory>

class TORBTransparentDragDockObject;

class TORBSDIForm : public QWidget
{
    Q_OBJECT

public:
    explicit TORBSDIForm(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~TORBSDIForm() override;

    // Registers the window and sends stAdd. Once only.
    void DoCreate();
    // Sends stRemove while still registered, then leaves the registry. Once
    // only; does nothing for a window that was never registered.
    void DoDestroy();

    bool IsRegistered() const { return m_registered; }
    // Whether the window currently counts as the active document.
    bool IsActiveForm() const { return m_active; }

    // --- docking ------------------------------------------------------------------
    // A window of its own rather than a page.
    bool IsFloating() const { return isWindow(); }
    // Becomes a window of its own with its top left at globalTopLeft, keeping
    // its size within three quarters of the screen, and all of it on the
    // screen (MoveOnScreen); shown and activated. The site takes the page
    // away first.
    void Float(const QPoint &globalTopLeft);
    // Moves a floating window's top left to globalTopLeft as far as the
    // available area of the screen at screenPoint lets it: the whole window,
    // frame included, stays inside it, shrunk when it cannot fit.
    void MoveOnScreen(const QPoint &globalTopLeft, const QPoint &screenPoint);
    // frame moved, and shrunk where it must, into area.
    static QRect FitInto(const QRect &frame, const QRect &area);
    // Docks into the process's dock site, placed by globalPos (a null point:
    // after the last page); false when there is no site or it refuses.
    bool Dock(const QPoint &globalPos = QPoint());
    // Lets a floating window follow the pointer until the left button is
    // released (hotSpot: the pointer's place in the window).
    void StartDockDrag(const QPoint &hotSpot);
    // Subclasses return a drag object to get a docking preview; the base
    // shows none.
    virtual std::unique_ptr<TORBTransparentDragDockObject> FormStartDock();
    // Called once the window has floated or docked.
    virtual void DockStateChanged() {}

protected:
    void changeEvent(QEvent *event) override;

private:
    void updateActivation();

    QMetaObject::Connection m_focusConnection;
    bool m_created = false;
    bool m_registered = false;
    bool m_destroyed = false;
    bool m_active = false;
};
