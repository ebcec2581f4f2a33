/*
 * Keeps the tab items in a plain list that is searched by window pointer. A static object with
 * init priority 200 creates the single manager before static objects of default priority, and at
 * unload it deletes the manager and leaves the pointer null.
 */
#include "MDIFormTabSet.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include <utility>

void TMDIFormTabSetManager::Add(const TMDITabSetItem &item)
{
    m_list.append(item);
}

void TMDIFormTabSetManager::Delete(int index)
{
    // Out-of-range indexes are ignored, including the -1 of a failed search.
    if (index >= 0 && index < m_list.size())
        m_list.removeAt(index);
}

TMDITabSetItem TMDIFormTabSetManager::GetItem(int index) const
{
    if (index < 0 || index >= m_list.size())
        return {};
    return m_list.at(index);
}

int TMDIFormTabSetManager::FindIndexForHwnd(const QWidget *handle) const
{
    for (int i = 0; i < m_list.size(); ++i)
        if (m_list.at(i).Handle == handle)
            return i;
    return -1;
}

void TMDIFormTabSetManager::Show(int index)
{
    QWidget *window = GetItem(index).Handle;
    if (!window)
        return;
    auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    // A window inside an MDI area is activated through its area. Any other window is shown, raised
    // and activated on its own.
    if (sub && sub->mdiArea()) {
        sub->show();
        sub->mdiArea()->setActiveSubWindow(sub);
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

TMDIFormTabSetManager *MDIFormTabSetManager = nullptr;

namespace {
struct MDIManagerLifetime
{
    MDIManagerLifetime() { MDIFormTabSetManager = new TMDIFormTabSetManager; }
    ~MDIManagerLifetime() { delete std::exchange(MDIFormTabSetManager, nullptr); }
} mdiManagerLifetime __attribute__((init_priority(200)));
} // namespace
