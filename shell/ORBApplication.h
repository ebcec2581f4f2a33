#pragma once
// What a plug-in gets when it asks for ICVApplication: plain pointers to the
// main window's widgets, which it edits directly (adding menus, panels, tabs).
// Nothing here is owned; the main window outlives every plug-in.

#include "ORBInterface.h"

#include <QList>
#include <QPointer>

class QMainWindow;
class QMenuBar;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QWidget;

class TORBApplication : public CVRefCounted, public ICVApplication
{
public:
    TORBApplication() = default;
    ~TORBApplication() override = default;

    CV_REFCOUNTED_IMPL
    bool QueryInterface(const QUuid &iid, void **obj) override;

    // Not part of ICVApplication: only the main window, which built these
    // widgets, may hand them in.
    void SetMainForm(QMainWindow *value);
    void SetMainMenu(QMenuBar *value);
    void SetStatusBar(QStatusBar *value);
    void SetTabSet(QTabWidget *value);

    QMainWindow *GetMainForm() override;
    QMenuBar *GetMainMenu() override;
    QStatusBar *GetStatusBar() override;
    QTabWidget *GetTabSet() override;
    QToolBar *GetToolbar() override;
    // Only records the toolbar; placing and showing it is the caller's business.
    void SetToolbar(QToolBar *value) override;
    void AddMsgNotify(ICVMainFormMessageNotify *intf) override;
    void RemoveMsgNotify(ICVMainFormMessageNotify *intf) override;

    // Dispatchers of the main-form messages to every listener, in order.
    void OnMDICreate(QWidget *form);
    void OnMDIDestroy(QWidget *form);
    void OnMDIShow(QWidget *form);

private:
    template <typename Call> void dispatch(Call call);

    // QPointer because the service is reference counted and can outlive the
    // widgets; the toolbar in particular is a plug-in's and may go first.
    QPointer<QMainWindow> FMainForm;
    QPointer<QMenuBar> FMainMenu;
    QPointer<QStatusBar> FStatusBar;
    QList<CVPtr<ICVMainFormMessageNotify>> FIntfMsgList;
    QPointer<QTabWidget> FTabSet;
    QPointer<QToolBar> FToolbar;
};
