/*
 * Implements the main window. Construction lays out the actions, menus, status panels and tab set,
 * then FormCreate creates the service registry and its services, subscribes the window to the
 * document registry, builds the general settings page and loads the plug-ins. Document windows
 * announced through OnAdd are docked as tabs; the close commands and closeEvent walk the registry
 * rather than the tabs, so floating windows are included. Once the window is visible and
 * maximized, SendSoftStart waits for it to be exposed and painted, then broadcasts stStart. A
 * one-second timer refreshes the panels and, after that start, runs the optional update check
 * once.
 */
#include "frmMain.h"

#include "CVApplication.h"
#include "CVKeyboardState.h"
#include "CVOwnership.h"
#include "CVPrompt.h"
#include "CVSite.h"
#include "CVSkinManager.h"
#include "CVSkinProvider.h"
#include "CVStatusPanels.h"
#include "CVTabSet.h"
#include "ORBAlphaSkin.h"
#include "ORBApplication.h"
#include "ORBConfigManager.h"
#include "ORBFuncUtils.h"
#include "ORBPluginManager.h"
#include "ORBSDIManager.h"
#include "ORBServices.h"
#include "ShellIcons.h"
#include "ShellPaths.h"
#include "frmAbout.h"
#include "frmCfgNormal.h"
#include "frmSettings.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

// Set first thing in the constructor; the destructor clears it only if it still points here.
TfrmMain *frmMain = nullptr;

namespace {

// Warning texts shown by StartUpdater when the updater is missing or fails to start.
const char kUpdaterMissing[] =
    "找不到自动更新程序，无法完成自动更新！\n\r您可以通过访问我们的网站获取更新信息。";
const char kUpdaterFailed[] =
    "自动更新程序启动失败，程序无法完成自动更新！\n\r您可以通过访问我们的网站获取更新信息。";

// The hint serves as both status tip and tool tip; status tips arrive in event() and end up in
// panel 0.
QAction *newAction(QObject *owner, const char *name, const QString &caption, const QString &hint)
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    action->setStatusTip(hint);
    action->setToolTip(hint);
    return action;
}

// Gives the separator an object name like the other menu items.
QAction *addSeparator(QMenu *menu, const char *name)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    // Set before anything below runs, so code reached during construction (plug-in loading
    // included) can reach frmMain.
    frmMain = this;
    CVOwnership::Add(this);

    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Corvanta (Corvanta )"));
    setWindowIcon(ShellIcons::ProgramIcon());
    setMinimumSize(800, 600);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The normal (restored) geometry is four fifths of the available area but at least
        // 800×600, centred; a 1920×1040 area gives 1536×832.
        QRect normal(0, 0, qMax(800, area.width() * 4 / 5), qMax(600, area.height() * 4 / 5));
        normal.moveCenter(area.center());
        setGeometry(normal);
    }
    // Being maximized is one of the conditions CheckSoftStart waits for.
    setWindowState(Qt::WindowMaximized);

    SkinManager = new TCVSkinManager(this);
    SkinManager->Activate();
    new TCVSkinProvider(this, SkinManager);
    FKeyboard = new TCVKeyboardState(this);

    // Order matters: menus add the actions created first, and FormCreate hands the status bar and
    // tab set to the application service.
    CreateActions();
    CreateMenus();
    CreateStatusBar();
    CreateTabSet();

    tmrTime = new QTimer(this);
    tmrTime->setObjectName(QStringLiteral("tmrTime"));
    // Ticks once a second: status panels plus the pending update check.
    tmrTime->setInterval(1000);
    connect(tmrTime, &QTimer::timeout, this, &TfrmMain::tmrTimeTimer);
    tmrTime->start();

    // Runs last, once every widget it hands to the application service exists.
    FormCreate();
    UpdateStatusPanels();
}

void TfrmMain::FormCreate()
{
    auto *services = new TORBServices;
    FIntfServices = services;

    auto *app = new TORBApplication;
    FIntfApp = app;
    // The registry holds each service through the interface it is registered under.
    FIntfServices->AddService(static_cast<ICVApplication *>(app));
    app->SetMainForm(this);
    app->SetMainMenu(menuBar());
    app->SetStatusBar(sbMain);
    app->SetTabSet(FTabSet);

    // Subscribes before any plug-in loads, so a document a plug-in opens while loading still
    // reaches OnAdd.
    if (ORBSDIManager)
        ORBSDIManager->AddNotifier(this);

    auto *skin = new TORBAlphaSkin(SkinManager);
    FIntfSkin = skin;
    FIntfServices->AddService(static_cast<ICVSkin *>(skin));

    auto *configs = new TORBConfigManager;
    FIntfConfigManger = configs;
    FIntfServices->AddService(static_cast<ICVConfigManager *>(configs));

    // Created after the config manager and skin it registers with, and before the plug-ins load.
    frmCfgNormal = new TfrmCfgNormal(FIntfConfigManger.get(), FIntfSkin.get(), this);

    FPluginManager = std::make_unique<TORBPluginManager>();
    try {
        FPluginManager->Load(FIntfServices.get());
    } catch (const std::exception &error) {
        // The window still opens with what has loaded; no start-up update check.
        CVApplication::HandleException(error);
        // On failure FChkUpdate stays false, so no update check runs in this session.
        return;
    }
    // One-shot flag consumed by tmrTimeTimer.
    FChkUpdate = frmCfgNormal->ORBUpdate;
    FOneInit = false;
}

TfrmMain::~TfrmMain()
{
    // Nothing may reach this window through the registry any more.
    if (ORBSDIManager)
        ORBSDIManager->RemoveNotifier(this);
    if (tmrTime)
        tmrTime->stop();

    if (FPluginManager)
        FPluginManager->Unload();
    FPluginManager.reset();
    // The page widget is a child and is destroyed by Qt after this body; only the global pointer
    // is cleared here.
    frmCfgNormal = nullptr;
    ReleaseServices();

    CVOwnership::Remove(this);
    if (frmMain == this)
        frmMain = nullptr;
}

void TfrmMain::ReleaseServices()
{
    // The registry goes last; its own release drops the other three.
    FIntfConfigManger.reset();
    FIntfSkin.reset();
    FIntfApp.reset();
    FIntfServices.reset();
}

bool TfrmMain::QueryInterface(const QUuid &iid, void **obj)
{
    // Answers only for ICVSDINotify.
    return cvQueryInterfaces<ICVSDINotify>(this, iid, obj);
}

void TfrmMain::CreateActions()
{
    // A plain QObject that only groups and owns the actions.
    actlstMain = new QObject(this);
    actlstMain->setObjectName(QStringLiteral("actlstMain"));

    actExit = newAction(actlstMain, "actExit", QStringLiteral("退出(&X)"), QStringLiteral("退出 Corvanta"));
    actAbout = newAction(actlstMain, "actAbout", QStringLiteral("关于(&A)..."), QStringLiteral("显示软件关于"));
    actCloseAllWindow = newAction(actlstMain, "actCloseAllWindow", QStringLiteral("关闭所有窗口"),
                                  QStringLiteral("关闭所有窗口"));
    actHelpFile = newAction(actlstMain, "actHelpFile", QStringLiteral("软件使用帮助"),
                            QStringLiteral("查看软件使用帮助"));
    actCloseSelectWindow = newAction(actlstMain, "actCloseSelectWindow", QStringLiteral("关闭所选窗口"),
                                     QStringLiteral("关闭所选窗口"));
    actCloseNotCurrentWindow = newAction(actlstMain, "actCloseNotCurrentWindow", QStringLiteral("关闭其它窗口"),
                                         QStringLiteral("除当前窗口以外的全部窗口都会被关闭"));
    actSettings = newAction(actlstMain, "actSettings", QStringLiteral("选项(&O)..."), QStringLiteral("显示软件设置"));

    // Exit simply closes the window, so it goes through the same refusal and confirmation steps as
    // the caption-bar close.
    connect(actExit, &QAction::triggered, this, &QWidget::close);
    connect(actAbout, &QAction::triggered, this, &TfrmMain::actAboutExecute);
    connect(actCloseAllWindow, &QAction::triggered, this, &TfrmMain::actCloseAllWindowExecute);
    connect(actHelpFile, &QAction::triggered, this, &TfrmMain::actHelpFileExecute);
    connect(actCloseSelectWindow, &QAction::triggered, this, &TfrmMain::actCloseSelectWindowExecute);
    connect(actCloseNotCurrentWindow, &QAction::triggered, this, &TfrmMain::actCloseNotCurrentWindowExecute);
    connect(actSettings, &QAction::triggered, this, &TfrmMain::actSettingsExecute);
}

void TfrmMain::CreateMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    // The plug-ins find and fill these menus, so they stay in the window.
    bar->setNativeMenuBar(false);

    auto addMenu = [bar](const char *name, const QString &caption) {
        QMenu *menu = bar->addMenu(caption);
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    QMenu *mnuFile = addMenu("mnuFile", QStringLiteral("文件(&F)"));
    mnuFile->addAction(actExit);
    // Edit and View start empty.
    addMenu("mnuEdit", QStringLiteral("编辑(&E)"));
    addMenu("mnuView", QStringLiteral("视图(&V)"));
    QMenu *mnuTools = addMenu("mnuTools", QStringLiteral("工具(&T)"));
    mnuTools->addAction(actSettings);
    QMenu *mnuWindow = addMenu("mnuWindow", QStringLiteral("窗口(&W)"));
    mnuWindow->addAction(actCloseAllWindow);
    addSeparator(mnuWindow, "N8");
    QMenu *mnuHelp = addMenu("mnuHelp", QStringLiteral("帮助(&H)"));
    mnuHelp->addAction(actHelpFile);
    addSeparator(mnuHelp, "N2");
    QAction *home = mnuHelp->addAction(QStringLiteral("访问&Corvanta官方网站"));
    home->setObjectName(QStringLiteral("Corvanta1"));
    connect(home, &QAction::triggered, this, &TfrmMain::OpenHomePage);
    QAction *update = mnuHelp->addAction(QStringLiteral("检查软件更新(&U)"));
    update->setObjectName(QStringLiteral("U1"));
    connect(update, &QAction::triggered, this, &TfrmMain::StartUpdater);
    addSeparator(mnuHelp, "N9");
    mnuHelp->addAction(actAbout);

    // Stands in for the caption-bar button of the same hint.
    btnHomePage = new QToolButton(bar);
    btnHomePage->setObjectName(QStringLiteral("btnHomePage"));
    btnHomePage->setAutoRaise(true);
    btnHomePage->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    btnHomePage->setToolTip(QStringLiteral("访问主页"));
    btnHomePage->setStatusTip(QStringLiteral("访问主页"));
    connect(btnHomePage, &QToolButton::clicked, this, &TfrmMain::OpenHomePage);
    bar->setCornerWidget(btnHomePage, Qt::TopRightCorner);

    // Context menu for the tab set, shown from TabSetMouseUp.
    pmTabset = new QMenu(this);
    pmTabset->setObjectName(QStringLiteral("pmTabset"));
    pmTabset->addAction(actCloseSelectWindow);
    pmTabset->addAction(actCloseNotCurrentWindow);
    pmTabset->addSeparator();
    pmTabset->addAction(actCloseAllWindow);
}

void TfrmMain::CreateStatusBar()
{
    sbMain = new QStatusBar(this);
    sbMain->setObjectName(QStringLiteral("sbMain"));
    sbMain->setSizeGripEnabled(true);
    FStatusPanels = new TCVStatusPanels(sbMain, FKeyboard);
    // Caches the four panels that TCVStatusPanels creates; Panel() and the status-tip routing use
    // this array.
    for (int i = 0; i < 4; ++i)
        FPanels[i] = FStatusPanels->Panel(i);
    // A plug-in's showMessage lands in panel 0 instead of covering the panels.
    connect(sbMain, &QStatusBar::messageChanged, this, [this](const QString &message) {
        // clearMessage itself emits an empty message; returning here keeps panel 0's text and
        // stops the handler from calling itself again.
        if (message.isEmpty())
            return;
        FPanels[0]->setText(message);
        sbMain->clearMessage();
    });
    setStatusBar(sbMain);
}

void TfrmMain::CreateTabSet()
{
    FTabSet = new TCVTabSet(this);
    FTabSet->SetTabIcon(ShellIcons::TabIcon());
    connect(FTabSet, &TCVTabSet::TabSetChange, this, &TfrmMain::TabSetChange);
    connect(FTabSet, &TCVTabSet::TabSetMouseDown, this, &TfrmMain::TabSetMouseDown);
    connect(FTabSet, &TCVTabSet::TabSetMouseUp, this, &TfrmMain::TabSetMouseUp);
    setCentralWidget(FTabSet);
}

QLabel *TfrmMain::Panel(int index) const
{
    // Any index outside 0–3 gives nullptr.
    return index >= 0 && index < 4 ? FPanels[index] : nullptr;
}

QString TfrmMain::ApplicationTitle()
{
    return QStringLiteral("Corvanta (Corvanta)");
}

// ---- document windows -------------------------------------------------------

void TfrmMain::OnAdd(QWidget *form)
{
    // If the tab set declines the form, it is neither activated nor reported.
    if (!FTabSet->DockForm(form))
        return;
    if (!ORBSDIManager)
        return;
    // The new tab becomes current, and the registry is told which window is active.
    FTabSet->SetActivePageIndex(FTabSet->indexOf(form));
    ORBSDIManager->SetActiveForm(FTabSet->currentWidget());
}

// The remaining notifications are received but ignored.
void TfrmMain::OnRemove(QWidget *) {}
void TfrmMain::OnActivate(QWidget *) {}
void TfrmMain::OnDeactivate(QWidget *) {}
void TfrmMain::OnChangeText(QWidget *) {}
void TfrmMain::OnSoftStart() {}

void TfrmMain::TabSetChange()
{
    // Pages and registry positions differ once a window has floated: the
    // page's window is found by identity.
    if (ORBSDIManager)
        ORBSDIManager->SetActiveForm(FTabSet->currentWidget());
}

void TfrmMain::TabSetMouseDown(Qt::MouseButton button, const QPoint &globalPos)
{
    // Remembers where the right button went down; the close commands use this point, not where the
    // menu later appears.
    if (button == Qt::RightButton)
        FTabSetPoint = globalPos;
}

void TfrmMain::TabSetMouseUp(Qt::MouseButton button, const QPoint &globalPos)
{
    // The menu pops up on release, at the release point.
    if (button == Qt::RightButton)
        pmTabset->popup(globalPos);
}

void TfrmMain::actCloseSelectWindowExecute()
{
    // A negative index means the press was not over a tab, so nothing closes.
    const int index = FTabSet->TabAtScreenPoint(FTabSetPoint);
    if (index < 0)
        return;
    if (QWidget *form = FTabSet->widget(index))
        form->close();
}

void TfrmMain::actCloseNotCurrentWindowExecute()
{
    const int index = FTabSet->TabAtScreenPoint(FTabSetPoint);
    if (index < 0 || !ORBSDIManager)
        return;
    // The window to keep is the page under the press point, not necessarily the current tab.
    QWidget *keep = FTabSet->widget(index);
    if (!keep)
        return;
    // Every other window, floating ones included, last to first; a window
    // that closes goes later, so indexes hold.
    for (int i = ORBSDIManager->Count() - 1; i >= 0; --i) {
        QWidget *form = ORBSDIManager->GetItem(i);
        if (form && form != keep)
            form->close();
    }
}

void TfrmMain::actCloseAllWindowExecute()
{
    // Floating windows are registered too: they are asked like the pages.
    if (!ORBSDIManager)
        return;
    // Each window is asked through close() and may refuse; a refusal does not stop the loop.
    for (int i = ORBSDIManager->Count() - 1; i >= 0; --i) {
        if (QWidget *form = ORBSDIManager->GetItem(i))
            form->close();
    }
}

// ---- commands -----------------------------------------------------------------

void TfrmMain::actSettingsExecute()
{
    // A stack dialog: it lives only for the duration of the modal run.
    TfrmSettings dialog(FIntfConfigManger.get(), this);
    CVPrompt::Exec(&dialog);
}

void TfrmMain::actAboutExecute()
{
    TfrmAbout dialog(FPluginManager.get(), this);
    CVPrompt::Exec(&dialog);
}

void TfrmMain::actHelpFileExecute()
{
    // Opens the site's FAQ page.
    OpenWebPage(this, CVSite::Url(CVSite::FaqPath));
}

void TfrmMain::OpenHomePage()
{
    OpenWebPage(this, CVSite::Url(CVSite::HomePath));
}

void TfrmMain::StartUpdater()
{
    const QString folder = ShellPaths::ProgramFolder();
    // No extension is appended; the file must exist under exactly this name.
    const QString program = folder + QStringLiteral("CVUpdate");
    const QString caption = QStringLiteral("自动更新");
    // isFile() fails for a missing path and for a directory of that name, and both show the
    // "missing" warning.
    if (!QFileInfo(program).isFile()) {
        CVPrompt::MessageBox(this, QString::fromUtf8(kUpdaterMissing), caption, CVPrompt::MB_OK,
                             CVPrompt::MB_ICONWARNING);
        return;
    }
    // Program and arguments (none) apart: a blank in the path splits nothing.
    if (!QProcess::startDetached(program, QStringList(), folder)) {
        CVPrompt::MessageBox(this, QString::fromUtf8(kUpdaterFailed), caption, CVPrompt::MB_OK,
                             CVPrompt::MB_ICONWARNING);
    }
}

void TfrmMain::tmrTimeTimer()
{
    // Panels refresh on every tick, whatever the update state.
    UpdateStatusPanels();
    // Never while the shown window waits to be painted or reads the first
    // map: the updater's box would stand alone on the screen.
    const bool starting = FOneInit && !FStarted;
    if (FChkUpdate && !starting) {
        // Cleared before StartUpdater because its message box runs a modal loop in which this
        // timer keeps firing; otherwise the check would start again.
        FChkUpdate = false;
        StartUpdater();
    }
}

void TfrmMain::UpdateStatusPanels()
{
    // The panels compute their own content from the keyboard state they were given.
    FStatusPanels->Tick();
}

// ---- window events --------------------------------------------------------------

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Every document may refuse, last to first; the first refusal cancels.
    // A close event sent straight to a window asks it without closing it.
    if (ORBSDIManager) {
        for (int i = ORBSDIManager->Count() - 1; i >= 0; --i) {
            QWidget *form = ORBSDIManager->GetItem(i);
            if (!form)
                continue;
            // A new close event starts accepted, so a window that does not handle it counts as
            // agreeing.
            QCloseEvent query;
            QCoreApplication::sendEvent(form, &query);
            if (!query.isAccepted()) {
                event->ignore();
                return;
            }
        }
    }
    // Asks only when the page exists and its CloseAppTip setting is on.
    if (frmCfgNormal && frmCfgNormal->CloseAppTip) {
        const int answer = CVPrompt::MessageBox(this, QStringLiteral("确定要退出 %1 吗？").arg(ApplicationTitle()),
                                                QStringLiteral("退出"), CVPrompt::MB_YESNO,
                                                CVPrompt::MB_ICONQUESTION);
        // Any answer other than Yes keeps the program open.
        if (answer != CVPrompt::IDYES) {
            event->ignore();
            return;
        }
    }
    // From here on no window docks into the closing host, and the floating
    // windows, which have answered, leave the screen with it: they go with
    // the others when the application's objects are destroyed.
    FTabSet->SetClosing(true);
    // Count() is read again on each pass and the registry is checked each time.
    for (int i = 0; ORBSDIManager && i < ORBSDIManager->Count(); ++i) {
        QWidget *form = ORBSDIManager->GetItem(i);
        if (form && form->isWindow())
            form->hide();
    }
    event->accept();
}

void TfrmMain::CheckSoftStart()
{
    // Runs once: after the first call in which the window is both visible and maximized, later
    // show, resize and state events do nothing here.
    if (FOneInit || !isVisible() || !(windowState() & Qt::WindowMaximized))
        return;
    FOneInit = true;
    // Sent from the event loop, not from inside a resize or show.
    QMetaObject::invokeMethod(this, &TfrmMain::SendSoftStart, Qt::QueuedConnection);
}

void TfrmMain::SendSoftStart()
{
    // The editor may read a large map now: the window is painted first, so
    // that it never stands black while the map is read. The window system
    // may take a moment to show it.
    if (FStartSent)
        return;
    // Started on the first call only, so the 2000 ms limit counts from the first attempt.
    if (!FStartWait.isValid())
        FStartWait.start();
    const bool exposed = windowHandle() && windowHandle()->isExposed();
    // Waits only while a native window exists, is not yet exposed and less than 2 s have passed;
    // with no native window it goes ahead at once.
    if (!exposed && windowHandle() && FStartWait.elapsed() < 2000) {
        if (!FWaitingForExpose) {
            FWaitingForExpose = true;
            // The filter and the fallback timer are installed only once, however many times this
            // is re-entered.
            windowHandle()->installEventFilter(this);
            // A window system that never says: start anyway.
            QTimer::singleShot(2000, this, [this] {
                if (FWaitingForExpose)
                    SendSoftStart();
            });
        }
        return;
    }
    // Stops listening once it is going ahead, whether because of the expose event or the timeout.
    if (FWaitingForExpose) {
        FWaitingForExpose = false;
        if (windowHandle())
            windowHandle()->removeEventFilter(this);
    }
    // Set before the broadcast so any queued or timed re-entry returns at the guard.
    FStartSent = true;
    // repaint() paints synchronously, so the window is drawn before the plug-ins start possibly
    // long work.
    repaint();
    try {
        if (ORBSDIManager)
            ORBSDIManager->Notify(stStart, nullptr);
    } catch (...) {
        FStarted = true; // the failure's message comes from the default handler
        throw;
    }
    // Lets the update check in tmrTimeTimer proceed.
    FStarted = true;
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Showing, resizing and a window-state change are the three events that can first make the
    // window visible and maximized.
    CheckSoftStart();
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    CheckSoftStart();
}

void TfrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        CheckSoftStart();
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // The window came on screen: start once it has been painted.
    if (FWaitingForExpose && watched == windowHandle() && event->type() == QEvent::Expose
        && windowHandle()->isExposed())
        QMetaObject::invokeMethod(this, &TfrmMain::SendSoftStart, Qt::QueuedConnection);
    return QMainWindow::eventFilter(watched, event);
}

bool TfrmMain::event(QEvent *event)
{
    // Hints go to panel 0 and leave the other panels in view.
    if (event->type() == QEvent::StatusTip) {
        // Handled here and reported as consumed, so QMainWindow never shows the tip as a
        // status-bar message.
        FPanels[0]->setText(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}
