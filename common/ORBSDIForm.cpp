#include "ORBSDIForm.h"

#include "ORBDock.h"
#include "ORBDocumentDock.h"
#include "ORBSDIManager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QEvent>

TORBSDIForm::TORBSDIForm(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // Focus moving into or out of the window (the active window changing
    // included) decides whether it is the active document.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this] { updateActivation(); });
}

TORBSDIForm::~TORBSDIForm()
{
    DoDestroy();
    // QWidget's destructor still moves the focus away from our children;
    // this part of the object is gone by then.
    disconnect(m_focusConnection);
}

void TORBSDIForm::DoCreate()
{
    if (m_created)
        return;
    m_created = true;
    if (!ORBSDIManager)
        return;
    ORBSDIManager->Add(this);
    m_registered = true;
    ORBSDIManager->Notify(stAdd, this);
    updateActivation();
}

void TORBSDIForm::DoDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    if (!m_registered)
        return;
    // The registry may be gone already when a window outlives the library.
    if (ORBSDIManager) {
        ORBSDIManager->Notify(stRemove, this);
        ORBSDIManager->Remove(this);
    }
    m_registered = false;
    m_active = false;
}

void TORBSDIForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::ActivationChange:
        updateActivation();
        break;
    case QEvent::WindowTitleChange:
        if (m_registered && ORBSDIManager)
            ORBSDIManager->Notify(stChangeText, this);
        break;
    default:
        break;
    }
}

void TORBSDIForm::updateActivation()
{
    bool active = false;
    if (m_registered && isActiveWindow()) {
        if (isWindow()) {
            active = true;
        } else {
            QWidget *focus = QApplication::focusWidget();
            active = focus && (focus == this || isAncestorOf(focus));
        }
    }
    // Active again while the registry names another window (a page chosen
    // in the host while this window kept the focus): it takes over again.
    const bool reclaim = active && m_active && ORBSDIManager && ORBSDIManager->ActiveForm()
                         && ORBSDIManager->ActiveForm() != this;
    if (active == m_active && !reclaim)
        return;
    m_active = active;
    if (!ORBSDIManager)
        return;
    ORBSDIManager->Notify(active ? stActivate : stDeactivate, this);
    // A window that activated itself (a floating window, a page clicked
    // into) is the registry's active window from now on.
    if (active && m_registered)
        ORBSDIManager->NoteActivated(this);
}

void TORBSDIForm::Float(const QPoint &globalTopLeft)
{
    // The page's size, within three quarters of the screen.
    QSize keep = size();
    if (QScreen *screen = QGuiApplication::screenAt(globalTopLeft) ? QGuiApplication::screenAt(globalTopLeft)
                                                                    : QGuiApplication::primaryScreen())
        keep = keep.boundedTo(screen->availableGeometry().size() * 3 / 4);
    const bool focusInside = QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget());
    QWidget *focus = focusInside ? QApplication::focusWidget() : nullptr;
    setParent(nullptr, Qt::Window);
    resize(keep);
    MoveOnScreen(globalTopLeft, globalTopLeft);
    show();
    // Shown, it has the window manager's frame: that stays on the screen too.
    MoveOnScreen(pos(), globalTopLeft);
    raise();
    activateWindow();
    if (focus)
        focus->setFocus(Qt::ActiveWindowFocusReason);
    DockStateChanged();
}

QRect TORBSDIForm::FitInto(const QRect &frame, const QRect &area)
{
    const QSize size = frame.size().boundedTo(area.size());
    const int x = qBound(area.left(), frame.left(), area.right() + 1 - size.width());
    const int y = qBound(area.top(), frame.top(), area.bottom() + 1 - size.height());
    return QRect(QPoint(x, y), size);
}

void TORBSDIForm::MoveOnScreen(const QPoint &globalTopLeft, const QPoint &screenPoint)
{
    QScreen *screen = QGuiApplication::screenAt(screenPoint);
    if (!screen)
        screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen || !isWindow()) {
        move(globalTopLeft);
        return;
    }
    // The window manager's frame counts too, once the window has one.
    const QSize frameExtra = isVisible() ? frameGeometry().size() - geometry().size() : QSize();
    const QSize outer = size() + frameExtra;
    const QRect fitted = FitInto(QRect(globalTopLeft, outer), screen->availableGeometry());
    if (fitted.size() != outer)
        resize(fitted.size() - frameExtra);
    move(fitted.topLeft());
}

bool TORBSDIForm::Dock(const QPoint &globalPos)
{
    TORBDocumentDockSite *site = TORBDocumentDockSite::Current();
    if (!site || !IsFloating())
        return false;
    if (!site->DockDocument(this, globalPos))
        return false;
    DockStateChanged();
    return true;
}

void TORBSDIForm::StartDockDrag(const QPoint &hotSpot)
{
    TORBDocumentDockDrag::Start(this, hotSpot);
}

std::unique_ptr<TORBTransparentDragDockObject> TORBSDIForm::FormStartDock()
{
    return nullptr;
}
