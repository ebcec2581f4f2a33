#include "ORBSDIForm.h"

#include "ORBSDIManager.h"

#include <QApplication>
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
    if (active == m_active)
        return;
    m_active = active;
    if (ORBSDIManager)
        ORBSDIManager->Notify(active ? stActivate : stDeactivate, this);
}
