/*
 * Turns Qt events of an MDI child into reports to the global tab-set manager. The first show or
 * activation adds an item and reports creation, a title change reports the new caption, activation
 * of the sub-window reports a show, and destruction reports and then removes the item. Each report
 * copies the stored item, sets its type and current index and calls the matching handler only when
 * one is set; with a null manager nothing is reported.
 */
#include "MDIChildTabSet.h"

#include "MDIFormTabSet.h"

#include <QEvent>
#include <QMdiSubWindow>

TMDIChildTabSet::TMDIChildTabSet(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    watchSubWindow();
}

TMDIChildTabSet::~TMDIChildTabSet()
{
    // The sub-window's state signal must not reach the activation lambda of a window that is being
    // destroyed.
    if (m_subWindow)
        disconnect(m_subWindow, nullptr, this, nullptr);
    TMDIFormTabSetManager *manager = MDIFormTabSetManager;
    const int index = manager ? manager->FindIndexForHwnd(this) : -1;
    if (index < 0)
        return;
    TMDITabSetItem item = manager->GetItem(index);
    item._Type = mtsDestroy;
    item.Index = index;
    if (manager->OnMTSDestroy)
        manager->OnMTSDestroy(this, item);
    // The handler may have changed the list: find the window again.
    manager->Delete(manager->FindIndexForHwnd(this));
}

void TMDIChildTabSet::DoCreate()
{
    if (m_created)
        return;
    // Marked before the manager check, so a window created while no manager exists is never added
    // afterwards.
    m_created = true;
    TMDIFormTabSetManager *manager = MDIFormTabSetManager;
    if (!manager)
        return;
    TMDITabSetItem item;
    item.Handle = this;
    item._Type = mtsCreate;
    item.Caption = windowTitle();
    manager->Add(item);
    // The item was just appended, so its index is Count() - 1 at this moment.
    item.Index = manager->Count() - 1;
    if (manager->OnMTSCreate)
        manager->OnMTSCreate(this, item);
}

bool TMDIChildTabSet::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        DoCreate();
        break;
    case QEvent::ParentChange:
        watchSubWindow();
        break;
    case QEvent::WindowTitleChange:
        if (TMDIFormTabSetManager *manager = MDIFormTabSetManager) {
            const int index = manager->FindIndexForHwnd(this);
            if (index >= 0 && manager->OnMTSSetText) {
                TMDITabSetItem item = manager->GetItem(index);
                item._Type = mtsSetText;
                item.Caption = windowTitle(); // the stored item keeps its first caption
                item.Index = index;
                manager->OnMTSSetText(this, item);
            }
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void TMDIChildTabSet::watchSubWindow()
{
    // Runs from the constructor and on every ParentChange. A parent that is not a QMdiSubWindow
    // clears the watch.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (sub == m_subWindow)
        return;
    if (m_subWindow)
        disconnect(m_subWindow, nullptr, this, nullptr);
    m_subWindow = sub;
    if (!sub)
        return;
    connect(sub, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates oldState, Qt::WindowStates newState) {
                // Only the change into the active state reports, so later state changes while the
                // window stays active stay silent.
                if (!(oldState & Qt::WindowActive) && (newState & Qt::WindowActive))
                    reportActivation();
            });
}

void TMDIChildTabSet::reportActivation()
{
    DoCreate(); // activated before its first show event: it exists now
    TMDIFormTabSetManager *manager = MDIFormTabSetManager;
    const int index = manager ? manager->FindIndexForHwnd(this) : -1;
    if (index < 0 || !manager->OnMTSShow)
        return;
    TMDITabSetItem item = manager->GetItem(index);
    item._Type = mtsShow;
    item.Caption = windowTitle();
    item.Index = index;
    manager->OnMTSShow(this, item);
}
