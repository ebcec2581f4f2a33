#pragma once
// The program's one top-level window. Each open document is a tab of FTabSet;
// the services plug-ins talk to are created here, and the window subscribes to
// the document registry before any plug-in loads, so it always hears a new
// document first. On the way out the plug-ins' exits run (the modules stay
// loaded until the process ends) before the services they were handed are
// released.

#include "ORBInterface.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPoint>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QTimer;
class QToolButton;
class TCVKeyboardState;
class TCVSkinManager;
class TCVStatusPanels;
class TCVTabSet;
class TORBPluginManager;

class TfrmMain : public QMainWindow, public ICVSDINotify
{
    Q_OBJECT

public:
    // Adds itself to the application's owned objects first, so that
    // everything created while the plug-ins load is destroyed before it.
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    CV_NOT_REFCOUNTED_IMPL
    bool QueryInterface(const QUuid &iid, void **obj) override;

    // ICVSDINotify: only a new document window matters here.
    void OnAdd(QWidget *form) override;
    void OnRemove(QWidget *form) override;
    void OnActivate(QWidget *form) override;
    void OnDeactivate(QWidget *form) override;
    void OnChangeText(QWidget *form) override;
    void OnSoftStart() override;

    TCVTabSet *TabSet() const { return FTabSet; }
    QStatusBar *StatusBar() const { return sbMain; }
    QLabel *Panel(int index) const;
    QMenu *Popup() const { return pmTabset; }
    const TORBPluginManager *PluginManager() const { return FPluginManager.get(); }
    ICVServices *Services() const { return FIntfServices.get(); }
    ICVConfigManager *ConfigManager() const { return FIntfConfigManger.get(); }
    ICVSkin *SkinService() const { return FIntfSkin.get(); }

    // The application title used in the quit confirmation.
    static QString ApplicationTitle();

public slots:
    void tmrTimeTimer();
    void StartUpdater();
    void actCloseSelectWindowExecute();
    void actCloseNotCurrentWindowExecute();
    void actCloseAllWindowExecute();
    void actSettingsExecute();
    void actAboutExecute();
    void actHelpFileExecute();
    void OpenHomePage();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void CreateActions();
    void CreateMenus();
    void CreateStatusBar();
    void CreateTabSet();
    void TabSetChange();
    void TabSetMouseDown(Qt::MouseButton button, const QPoint &globalPos);
    void TabSetMouseUp(Qt::MouseButton button, const QPoint &globalPos);
    void UpdateStatusPanels();
    void CheckSoftStart();
    void ReleaseServices();

    QPoint FTabSetPoint;
    bool FOneInit = false;
    bool FChkUpdate = false;
    // The start notification has been handled (the map of the command line
    // read): the update check may show its box from now on.
    bool FStarted = false;
    void SendSoftStart();
    QElapsedTimer FStartWait;
    bool FWaitingForExpose = false;
    bool FStartSent = false;
    CVPtr<ICVApplication> FIntfApp;
    CVPtr<ICVServices> FIntfServices;
    std::unique_ptr<TORBPluginManager> FPluginManager;
    CVPtr<ICVSkin> FIntfSkin;
    CVPtr<ICVConfigManager> FIntfConfigManger;

    QStatusBar *sbMain = nullptr;
    QLabel *FPanels[4] = {};
    TCVStatusPanels *FStatusPanels = nullptr;
    TCVTabSet *FTabSet = nullptr;
    QMenu *pmTabset = nullptr;
    QTimer *tmrTime = nullptr;
    TCVSkinManager *SkinManager = nullptr;
    TCVKeyboardState *FKeyboard = nullptr;
    QToolButton *btnHomePage = nullptr;
    QObject *actlstMain = nullptr;
    QAction *actExit = nullptr;
    QAction *actAbout = nullptr;
    QAction *actCloseAllWindow = nullptr;
    QAction *actHelpFile = nullptr;
    QAction *actCloseSelectWindow = nullptr;
    QAction *actCloseNotCurrentWindow = nullptr;
    QAction *actSettings = nullptr;
};

extern TfrmMain *frmMain;
