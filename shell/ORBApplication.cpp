/*
 * Holds the main window's parts behind QPointer, so each getter returns null once its part is
 * destroyed, and keeps a list of message listeners. Each OnMDI call fans one event out to the
 * listeners through dispatch.
 */
#include "ORBApplication.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

bool TORBApplication::QueryInterface(const QUuid &iid, void **obj)
{
    return cvQueryInterfaces<ICVApplication>(this, iid, obj);
}

void TORBApplication::SetMainForm(QMainWindow *value)
{
    FMainForm = value;
}

void TORBApplication::SetMainMenu(QMenuBar *value)
{
    FMainMenu = value;
}

void TORBApplication::SetStatusBar(QStatusBar *value)
{
    FStatusBar = value;
}

void TORBApplication::SetTabSet(QTabWidget *value)
{
    FTabSet = value;
}

QMainWindow *TORBApplication::GetMainForm()
{
    return FMainForm.data();
}

QMenuBar *TORBApplication::GetMainMenu()
{
    return FMainMenu.data();
}

QStatusBar *TORBApplication::GetStatusBar()
{
    return FStatusBar.data();
}

QTabWidget *TORBApplication::GetTabSet()
{
    return FTabSet.data();
}

QToolBar *TORBApplication::GetToolbar()
{
    return FToolbar.data();
}

void TORBApplication::SetToolbar(QToolBar *value)
{
    FToolbar = value;
}

void TORBApplication::AddMsgNotify(ICVMainFormMessageNotify *intf)
{
    // Duplicates aren't checked, so a listener added twice is called twice per event until it is
    // removed twice.
    FIntfMsgList.append(CVPtr<ICVMainFormMessageNotify>(intf));
}

void TORBApplication::RemoveMsgNotify(ICVMainFormMessageNotify *intf)
{
    // Only the first match is removed, and an unknown interface leaves the list unchanged.
    for (qsizetype i = 0; i < FIntfMsgList.size(); ++i) {
        if (FIntfMsgList.at(i).get() == intf) {
            FIntfMsgList.removeAt(i);
            return;
        }
    }
}

template <typename Call> void TORBApplication::dispatch(Call call)
{
    // The count is read once; a listener removed meanwhile is not called.
    const qsizetype count = FIntfMsgList.size();
    // The size is checked again on each step because a call may shrink the list. A listener
    // appended during the loop lies at or past count, so it first hears the next event.
    for (qsizetype i = 0; i < count && i < FIntfMsgList.size(); ++i) {
        CVPtr<ICVMainFormMessageNotify> listener = FIntfMsgList.at(i);
        if (listener)
            call(listener.get());
    }
}

void TORBApplication::OnMDICreate(QWidget *form)
{
    dispatch([form](ICVMainFormMessageNotify *l) { l->OnMDICreate(form); });
}

void TORBApplication::OnMDIDestroy(QWidget *form)
{
    dispatch([form](ICVMainFormMessageNotify *l) { l->OnMDIDestroy(form); });
}

void TORBApplication::OnMDIShow(QWidget *form)
{
    dispatch([form](ICVMainFormMessageNotify *l) { l->OnMDIShow(form); });
}
