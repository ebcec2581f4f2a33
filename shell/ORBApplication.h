#pragma once
// The application service: gives plug-ins the main window, its menu bar,
// status bar, document page control and the application toolbar, which they
// then change directly. It refers to these objects and owns none of them.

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

    // Set by the main window right after creation, through the class.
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

    // Guarded pointers: a toolbar belongs to the plug-in that installed it and
    // may go before this service does.
    QPointer<QMainWindow> FMainForm;
    QPointer<QMenuBar> FMainMenu;
    QPointer<QStatusBar> FStatusBar;
    QList<CVPtr<ICVMainFormMessageNotify>> FIntfMsgList;
    QPointer<QTabWidget> FTabSet;
    QPointer<QToolBar> FToolbar;
};
