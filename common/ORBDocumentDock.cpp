/*
 * Keeps the process's one dock site and one active drag in two file-level pointers. A drag grabs
 * the mouse for its form and filters every application event. Moves carry the form and redraw or
 * hide the preview, a left release drops, Escape cancels, and other button presses are swallowed.
 * Ending a drag removes the filter, the grab and the preview, and deletes the object later.
 */
#include "ORBDocumentDock.h"

#include "ORBDock.h"
#include "ORBSDIForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
TORBDocumentDockSite *currentSite = nullptr;
TORBDocumentDockDrag *activeDrag = nullptr;
} // namespace

TORBDocumentDockSite::~TORBDocumentDockSite()
{
    UnregisterSite();
}

TORBDocumentDockSite *TORBDocumentDockSite::Current()
{
    return currentSite;
}

void TORBDocumentDockSite::RegisterSite()
{
    // A newer site replaces the older one. Unregistering clears the pointer only while it still
    // names this site.
    currentSite = this;
}

void TORBDocumentDockSite::UnregisterSite()
{
    if (currentSite == this)
        currentSite = nullptr;
}

TORBDocumentDockDrag *TORBDocumentDockDrag::Start(TORBSDIForm *form, const QPoint &hotSpot)
{
    if (!form || !form->isWindow())
        return nullptr;
    // Only one drag exists at a time. Deleting the old drag runs its destructor, which releases
    // its grab and filter.
    delete activeDrag;
    return new TORBDocumentDockDrag(form, hotSpot);
}

TORBDocumentDockDrag *TORBDocumentDockDrag::Active()
{
    return activeDrag;
}

TORBDocumentDockDrag::TORBDocumentDockDrag(TORBSDIForm *form, const QPoint &hotSpot)
    : QObject(form), m_form(form), m_hotSpot(hotSpot), m_drag(form->FormStartDock())
{
    activeDrag = this;
    qApp->installEventFilter(this);
    form->grabMouse();
}

TORBDocumentDockDrag::~TORBDocumentDockDrag()
{
    release();
}

TORBSDIForm *TORBDocumentDockDrag::Form() const
{
    return m_form;
}

void TORBDocumentDockDrag::MoveTo(const QPoint &globalPos)
{
    if (!m_form)
        return;
    // The window follows the pointer as far as the screen's edges.
    m_form->MoveOnScreen(globalPos - m_hotSpot, globalPos);
    // The form moves even when there is no site or no drag object. An empty rectangle, which is
    // also used when no site exists, hides the preview.
    TORBDocumentDockSite *site = TORBDocumentDockSite::Current();
    const QRect target = site ? site->DockRectAt(m_form, globalPos) : QRect();
    if (!m_drag)
        return;
    if (target.isEmpty()) {
        m_drag->EraseDragDockImage();
    } else {
        m_drag->SetDockRect(target);
        m_drag->DrawDragDockImage();
    }
}

void TORBDocumentDockDrag::Drop(const QPoint &globalPos)
{
    // The guarded copy survives finish(), which clears m_form. The over-site test is made first
    // because docking comes after the drag ends.
    QPointer<TORBSDIForm> form = m_form;
    TORBDocumentDockSite *site = TORBDocumentDockSite::Current();
    const bool over = form && site && !site->DockRectAt(form, globalPos).isEmpty();
    finish(); // the drag is over before the window changes its parent
    if (over && form)
        form->Dock(globalPos);
}

void TORBDocumentDockDrag::Cancel()
{
    finish();
}

void TORBDocumentDockDrag::finish()
{
    // Deleted later rather than now, because finish() runs from inside this object's own event
    // filter.
    deleteLater();
    release();
    m_form = nullptr;
}

void TORBDocumentDockDrag::release()
{
    if (activeDrag == this)
        activeDrag = nullptr;
    qApp->removeEventFilter(this);
    if (m_drag)
        m_drag->EraseDragDockImage();
    if (m_form && QWidget::mouseGrabber() == m_form)
        m_form->releaseMouse();
}

bool TORBDocumentDockDrag::eventFilter(QObject *, QEvent *event)
{
    if (!m_form)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        MoveTo(mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return true;
        Drop(mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            Cancel();
            return true;
        }
        return false;
    default:
        return false;
    }
}
