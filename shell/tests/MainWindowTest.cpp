// The main window against a temporary program folder: its menus and panels,
// the document tabs and their close commands, the start notification,
// quitting, the updater, start-up failures and the exit order.

#include "CVOwnership.h"
#include "CVScriptedPrompt.h"
#include "CVTabBar.h"
#include "CVTabSet.h"
#include "ORBPluginManager.h"
#include "ORBSDIManager.h"
#include "ShellTestSupport.h"
#include "frmCfgNormal.h"
#include "frmMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Processes events at least once, and repeats until ms milliseconds have passed. It also delivers
// pending deleteLater deletions, which processEvents called outside a running event loop may leave
// waiting.
void Spin(int ms = 0)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (timer.elapsed() < ms);
}

// Window titles of the SDI manager's items, in registration order. Tests compare these against the
// documents expected to remain.
QStringList RegisteredTitles()
{
    QStringList titles;
    for (int i = 0; i < ORBSDIManager->Count(); ++i)
        titles << ORBSDIManager->GetItem(i)->windowTitle();
    return titles;
}

// Object names of a menu's actions in order. An unnamed separator is written as "-", while a
// separator that has a name keeps it, so expected lists can tell the two apart.
QStringList ActionNames(const QWidget *menu)
{
    QStringList names;
    for (QAction *action : menu->actions())
        names << (action->isSeparator() && action->objectName().isEmpty() ? QStringLiteral("-")
                                                                           : action->objectName());
    return names;
}

// Each test gets a fresh temporary program folder and a scripted prompt. The prompt records every
// request and answers from its queued answers instead of showing a dialog.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Tests that need the close tip or the start-up update check switched on overwrite
        // Corvanta.ini after this.
        folder.WriteQuietSettings();
        // An empty plugin list loads no modules. One test removes this file to provoke the
        // missing-list error.
        folder.WriteFile(QStringLiteral("CVPlugin.ini"), "");
    }
    void TearDown() override
    {
        // Destroys every owned object, including windows from CreateMain and documents from
        // OpenDocument. The spin then finishes deferred deletions before the next test's folder is
        // set up.
        CVOwnership::DestroyAll();
        Spin();
    }

    // The window is never deleted here. TearDown's DestroyAll removes it.
    TfrmMain *CreateMain() { return new TfrmMain; }
    // The document writes its close questions and destruction to the folder's log. With
    // refuseClose it answers no when asked to close. Registering it with CVOwnership lets
    // DestroyAll remove it.
    TestDocument *OpenDocument(const QString &name, bool refuseClose = false)
    {
        auto *doc = new TestDocument(name, &folder, refuseClose);
        CVOwnership::Add(doc);
        return doc;
    }

    TempProgramFolder folder;
    CVScriptedPrompt prompt;
};

} // namespace

TEST_F(MainWindowTest, OffersItsMenusPanelsAndPartsToThePlugins)
{
    TfrmMain *w = CreateMain();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Corvanta (Corvanta )"));
    EXPECT_EQ(w->minimumSize(), QSize(800, 600));
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);

    struct MenuRow { const char *name; const char *caption; QStringList items; };
    const MenuRow expected[] = {
        {"mnuFile", "文件(&F)", {"actExit"}},
        {"mnuEdit", "编辑(&E)", {}},
        {"mnuView", "视图(&V)", {}},
        {"mnuTools", "工具(&T)", {"actSettings"}},
        {"mnuWindow", "窗口(&W)", {"actCloseAllWindow", "N8"}},
        {"mnuHelp", "帮助(&H)", {"actHelpFile", "N2", "Corvanta1", "U1", "N9", "actAbout"}},
    };
    // There are exactly six top-level menus, checked in order against the table above.
    const QList<QAction *> top = w->menuBar()->actions();
    ASSERT_EQ(top.size(), 6);
    for (int i = 0; i < 6; ++i) {
        QMenu *menu = top[i]->menu();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->objectName(), QLatin1String(expected[i].name));
        EXPECT_EQ(menu->title(), QString::fromUtf8(expected[i].caption));
        EXPECT_EQ(ActionNames(menu), expected[i].items) << expected[i].name;
        // Each menu must also be found as a child of the menu bar under its own name.
        EXPECT_EQ(w->menuBar()->findChild<QMenu *>(QLatin1String(expected[i].name)), menu);
    }
    EXPECT_EQ(ActionNames(w->Popup()),
              QStringList({"actCloseSelectWindow", "actCloseNotCurrentWindow", "-", "actCloseAllWindow"}));
    auto *notCurrent = w->findChild<QAction *>(QStringLiteral("actCloseNotCurrentWindow"));
    ASSERT_TRUE(notCurrent);
    EXPECT_EQ(notCurrent->text(), QStringLiteral("关闭其它窗口"));
    EXPECT_EQ(notCurrent->statusTip(), QStringLiteral("除当前窗口以外的全部窗口都会被关闭"));

    // Panel widths are fixed at 400, 45 and 80. Panels 1 and 2 show one of two state texts each,
    // and panel 3 must not be empty.
    ASSERT_TRUE(w->Panel(0) && w->Panel(3));
    EXPECT_EQ(w->Panel(0)->width(), 400);
    EXPECT_EQ(w->Panel(1)->width(), 45);
    EXPECT_EQ(w->Panel(2)->width(), 80);
    EXPECT_TRUE(QStringList({"插入", "改写"}).contains(w->Panel(1)->text()));
    EXPECT_TRUE(QStringList({"小键盘开启", "小键盘关闭"}).contains(w->Panel(2)->text()));
    EXPECT_FALSE(w->Panel(3)->text().isEmpty());

    CVPtr<ICVApplication> app = w->Services()->getService<ICVApplication>();
    ASSERT_TRUE(app);
    EXPECT_EQ(app->GetMainForm(), w);
    EXPECT_EQ(app->GetMainMenu(), w->menuBar());
    EXPECT_EQ(app->GetStatusBar(), w->StatusBar());
    EXPECT_EQ(app->GetTabSet(), w->TabSet());
    // The main window offers no toolbar.
    EXPECT_EQ(app->GetToolbar(), nullptr);
    EXPECT_TRUE(w->Services()->getService<ICVSkin>());
    CVPtr<ICVConfigManager> configs = w->Services()->getService<ICVConfigManager>();
    ASSERT_TRUE(configs);
    // With no modules loaded, exactly one settings page is registered.
    ASSERT_EQ(configs->GetCount(), 1);
    EXPECT_EQ(configs->GetItem(0)->GetName(), QStringLiteral("常规"));
}

TEST_F(MainWindowTest, HintsAndPluginMessagesGoToPanelZero)
{
    TfrmMain *w = CreateMain();
    QStatusTipEvent tip(QStringLiteral("显示软件设置"));
    // A status tip sent to any child of the window lands in panel 0.
    QCoreApplication::sendEvent(w->TabSet(), &tip);
    EXPECT_EQ(w->Panel(0)->text(), QStringLiteral("显示软件设置"));

    w->StatusBar()->showMessage(QStringLiteral("请先选择一个主题"));
    EXPECT_EQ(w->Panel(0)->text(), QStringLiteral("请先选择一个主题"));
    // The message is redirected to panel 0, so the status bar itself shows no temporary message,
    // which would otherwise hide its panels.
    EXPECT_TRUE(w->StatusBar()->currentMessage().isEmpty());
    EXPECT_FALSE(w->Panel(1)->isHidden());
}

TEST_F(MainWindowTest, PagesFollowTheDocumentWindowsAndOnlyUserChangesSelect)
{
    TfrmMain *w = CreateMain();
    RecordingListener listener;
    OpenDocument(QStringLiteral("文档1"));
    TestDocument *second = OpenDocument(QStringLiteral("文档2"));
    TestDocument *third = OpenDocument(QStringLiteral("文档3"));

    TCVTabSet *tabs = w->TabSet();
    ASSERT_EQ(tabs->count(), 3);
    // The newest document becomes current. For three documents, that is index 2.
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(ORBSDIManager->TabIndex(), 2);
    for (int i = 0; i < 3; ++i) {
        // Tab order matches the SDI manager's registration order.
        EXPECT_EQ(tabs->widget(i), ORBSDIManager->GetItem(i));
        EXPECT_FALSE(tabs->tabIcon(i).isNull());
    }
    // The main window, the first listener, docks and activates each new window,
    // so a later listener hears the activation before the addition.
    EXPECT_EQ(listener.events.mid(0, 2), QStringList({"activate 文档1", "add 文档1"}));

    second->setWindowTitle(QStringLiteral("R&D 计划*"));
    // The ampersand is doubled so the tab bar does not treat it as a mnemonic marker.
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("R&&D 计划*"));

    QWidget stranger;
    // DockForm refuses a widget that is not a registered document and adds no tab.
    EXPECT_FALSE(tabs->DockForm(&stranger));
    EXPECT_EQ(tabs->count(), 3);

    // A page that disappears with its window moves the current tab, but that
    // is no user choice: nobody is activated.
    listener.events.clear();
    delete third;
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(listener.events, QStringList({"remove 文档3"}));
    // The manager's recorded index stays at 2 even though only indices 0 and 1 remain, because
    // only a user choice updates it.
    EXPECT_EQ(ORBSDIManager->TabIndex(), 2);

    // The user's click selects.
    listener.events.clear();
    QTest::mouseClick(tabs->Bar(), Qt::LeftButton, {}, tabs->Bar()->tabRect(0).center());
    EXPECT_EQ(ORBSDIManager->TabIndex(), 0);
    EXPECT_TRUE(listener.events.contains(QStringLiteral("activate 文档1")));
}

namespace {
struct CloseCase
{
    const char *title;
    // -1 means the right press lands on the empty strip beside the tab bar.
    int tab;             // right-pressed tab, -1 beside the tabs
    const char *command; // action name
    QStringList log;
    QStringList remaining;
};
// Makes gtest print a failing case by its title.
void PrintTo(const CloseCase &c, std::ostream *os) { *os << c.title; }
class TabCloseCommands : public MainWindowTest, public ::testing::WithParamInterface<CloseCase>
{
};
} // namespace

TEST_P(TabCloseCommands, CloseTheRightWindowsLastToFirst)
{
    const CloseCase &c = GetParam();
    TfrmMain *w = CreateMain();
    w->show();
    OpenDocument(QStringLiteral("文档1"));
    OpenDocument(QStringLiteral("文档2"));
    OpenDocument(QStringLiteral("文档3"));
    Spin();

    TCVTabSet *tabs = w->TabSet();
    // The right press either hits the centre of the chosen tab or lands 30 pixels past the bar's
    // right edge. The assertion guarantees that point lies inside the tab set.
    if (c.tab >= 0) {
        QTest::mousePress(tabs->Bar(), Qt::RightButton, {}, tabs->Bar()->tabRect(c.tab).center());
    } else {
        const QRect bar = tabs->Bar()->geometry();
        ASSERT_LT(bar.right() + 40, tabs->width());
        QTest::mousePress(tabs, Qt::RightButton, {}, QPoint(bar.right() + 30, bar.center().y()));
    }
    QTest::mouseRelease(tabs->Bar(), Qt::RightButton, {}, tabs->Bar()->tabRect(0).center());
    // The right click must open the popup. It is closed before the command is triggered directly.
    EXPECT_TRUE(w->Popup()->isVisible());
    w->Popup()->close();

    w->findChild<QAction *>(QLatin1String(c.command))->trigger();
    Spin();
    // For example, OthersFromTheSecondTab asks document 3 and then document 1 whether they may
    // close, destroys them in the same order, and leaves only document 2. A press beside the tabs
    // selects no tab, so nothing is asked or closed.
    EXPECT_EQ(folder.Log(), c.log);
    EXPECT_EQ(RegisteredTitles(), c.remaining);
    EXPECT_EQ(tabs->count(), c.remaining.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TabCloseCommands,
    ::testing::Values(
        CloseCase{"OthersFromTheSecondTab", 1, "actCloseNotCurrentWindow",
                  {"close? 文档3", "close? 文档1", "destroy 文档3", "destroy 文档1"}, {"文档2"}},
        CloseCase{"SelectedSecondTab", 1, "actCloseSelectWindow",
                  {"close? 文档2", "destroy 文档2"}, {"文档1", "文档3"}},
        CloseCase{"SelectedBesideTheTabs", -1, "actCloseSelectWindow", {}, {"文档1", "文档2", "文档3"}},
        CloseCase{"OthersBesideTheTabs", -1, "actCloseNotCurrentWindow", {}, {"文档1", "文档2", "文档3"}},
        CloseCase{"All", 0, "actCloseAllWindow",
                  {"close? 文档3", "close? 文档2", "close? 文档1", "destroy 文档3", "destroy 文档2",
                   "destroy 文档1"},
                  {}}),
    [](const ::testing::TestParamInfo<CloseCase> &info) { return std::string(info.param.title); });

TEST_F(MainWindowTest, StartNotificationIsSentOnceOnTheFirstMaximizedShow)
{
    TfrmMain *w = CreateMain();
    RecordingListener listener;
    Spin();
    EXPECT_EQ(listener.Count(QStringLiteral("start")), 0);
    w->show();
    // The start waits until the window is on screen and painted, which a
    // busy machine may take a while to report (at most 2 s: then it starts).
    QElapsedTimer waited;
    waited.start();
    // Waits up to 5 s, longer than the window's own 2 s fallback, so a slow machine still sees the
    // start.
    while (listener.Count(QStringLiteral("start")) == 0 && waited.elapsed() < 5000)
        Spin(10);
    EXPECT_EQ(listener.Count(QStringLiteral("start")), 1);
    // Restoring and maximising again must not send a second start notification.
    w->showNormal();
    Spin(50);
    w->showMaximized();
    Spin(50);
    EXPECT_EQ(listener.Count(QStringLiteral("start")), 1);
}

TEST_F(MainWindowTest, QuittingAsksTheDocumentsLastToFirstAndStopsAtARefusal)
{
    TfrmMain *w = CreateMain();
    w->show();
    OpenDocument(QStringLiteral("A"));
    OpenDocument(QStringLiteral("B"), true);
    OpenDocument(QStringLiteral("C"));
    // C is asked first, then B, which refuses. A is never asked, all three stay registered, and no
    // confirmation prompt appears.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(folder.Log(), QStringList({"close? C", "close? B"}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ORBSDIManager->Count(), 3);
    EXPECT_TRUE(prompt.requests.isEmpty());
}

TEST_F(MainWindowTest, QuittingWithoutDocumentsAndWithoutTheTipAsksNothing)
{
    TfrmMain *w = CreateMain();
    w->show();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(prompt.requests.isEmpty());
}

TEST_F(MainWindowTest, QuittingAsksForConfirmationWhenTheTipIsOn)
{
    folder.WriteFile(QStringLiteral("Corvanta.ini"), "[Normal]\nCloseAppTip=1\nCVUpdate=0\n");
    TfrmMain *w = CreateMain();
    w->show();
    OpenDocument(QStringLiteral("A"));

    // Two answers are queued: the first close gets No and is refused, the second gets Yes.
    prompt.messageAnswers << CVPrompt::IDNO << CVPrompt::IDYES;
    EXPECT_FALSE(w->close());
    ASSERT_EQ(prompt.requests.size(), 1);
    EXPECT_EQ(prompt.requests[0].text, QStringLiteral("确定要退出 Corvanta (Corvanta) 吗？"));
    EXPECT_EQ(prompt.requests[0].caption, QStringLiteral("退出"));
    EXPECT_EQ(prompt.requests[0].buttons, int(CVPrompt::MB_YESNO));
    EXPECT_EQ(prompt.requests[0].icon, int(CVPrompt::MB_ICONQUESTION));

    EXPECT_TRUE(w->close());
    // The documents were asked, not closed: they go with the application.
    EXPECT_EQ(folder.Log(), QStringList({"close? A", "close? A"}));
    // The document was asked twice but never closed, so it is still registered.
    EXPECT_EQ(ORBSDIManager->Count(), 1);
}

TEST_F(MainWindowTest, MissingUpdaterIsReported)
{
    TfrmMain *w = CreateMain();
    // The folder has no updater file, so a single OK warning is shown.
    w->StartUpdater();
    ASSERT_EQ(prompt.requests.size(), 1);
    EXPECT_EQ(prompt.requests[0].text,
              QStringLiteral("找不到自动更新程序，无法完成自动更新！\n\r您可以通过访问我们的网站获取更新信息。"));
    EXPECT_EQ(prompt.requests[0].caption, QStringLiteral("自动更新"));
    EXPECT_EQ(prompt.requests[0].icon, int(CVPrompt::MB_ICONWARNING));
    EXPECT_EQ(prompt.requests[0].buttons, int(CVPrompt::MB_OK));
}

TEST_F(MainWindowTest, UpdaterThatCannotStartIsReported)
{
    TfrmMain *w = CreateMain();
    // The file exists but cannot run, which produces a different message from the missing-updater
    // case.
    folder.WriteFile(QStringLiteral("CVUpdate"), "not a program\n"); // no execute permission
    w->StartUpdater();
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages()[0],
              QStringLiteral("自动更新程序启动失败，程序无法完成自动更新！\n\r您可以通过访问我们的网站获取更新信息。"));
}

TEST(MainWindowUpdater, StartsFromAFolderWithBlanksWithoutArguments)
{
    // This test builds its own folder, one whose path contains blanks, and so does not use the
    // fixture.
    TempProgramFolder folder(true);
    folder.WriteQuietSettings();
    folder.WriteFile(QStringLiteral("CVPlugin.ini"), "");
    // The script writes its argument count, its own path and its working directory to a temporary
    // file and then renames it, so started.txt only appears once complete.
    folder.WriteFile(QStringLiteral("CVUpdate"),
                     "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$#\" \"$0\" \"$(pwd)\" > \"$(dirname \"$0\")/started.tmp\"\n"
                     "mv \"$(dirname \"$0\")/started.tmp\" \"$(dirname \"$0\")/started.txt\"\n");
    QFile::setPermissions(folder.File(QStringLiteral("CVUpdate")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    CVScriptedPrompt prompt;
    auto *w = new TfrmMain;
    w->StartUpdater();
    QElapsedTimer timer;
    timer.start();
    // The updater runs as a separate process, so the test polls for its output for up to 10 s.
    while (!QFile::exists(folder.File(QStringLiteral("started.txt"))) && timer.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_TRUE(prompt.requests.isEmpty());
    QString folderNoSlash = folder.Path();
    folderNoSlash.chop(1);
    // Expects no arguments, the updater started by its full path, and the working directory set to
    // the program folder. Path() ends with a separator, which is chopped off for the comparison.
    EXPECT_EQ(QString::fromUtf8(folder.ReadFile(QStringLiteral("started.txt"))).trimmed(),
              QStringLiteral("0|%1|%2").arg(folder.File(QStringLiteral("CVUpdate")), folderNoSlash));
    // No fixture teardown runs here, so the window is destroyed explicitly.
    CVOwnership::DestroyAll();
}

TEST_F(MainWindowTest, StartUpCheckRunsOnceAtTheFirstTickWhenSwitchedOn)
{
    folder.WriteFile(QStringLiteral("Corvanta.ini"), "[Normal]\nCloseAppTip=0\nCVUpdate=1\n");
    TfrmMain *w = CreateMain();
    EXPECT_TRUE(prompt.requests.isEmpty());
    // A window that was never shown checks at its first tick. The second tick adds nothing, so
    // exactly one message results: the missing-updater warning.
    w->tmrTimeTimer();
    w->tmrTimeTimer();
    EXPECT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.requests[0].caption, QStringLiteral("自动更新"));
}

TEST_F(MainWindowTest, StartUpCheckWaitsUntilTheShownWindowIsPaintedAndStarted)
{
    folder.WriteFile(QStringLiteral("Corvanta.ini"), "[Normal]\nCloseAppTip=0\nCVUpdate=1\n");
    TfrmMain *w = CreateMain();
    w->show(); // maximized: the start follows once the window is painted
    // Right after show, the window has not started yet, so a tick must not run the check. The loop
    // keeps ticking until the check appears or 5 s pass.
    w->tmrTimeTimer();
    EXPECT_TRUE(prompt.requests.isEmpty()) << "no updater before the window has started";
    QElapsedTimer timer;
    timer.start();
    while (prompt.requests.isEmpty() && timer.elapsed() < 5000) {
        QTest::qWait(20);
        w->tmrTimeTimer();
    }
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.requests[0].caption, QStringLiteral("自动更新"));
}

TEST_F(MainWindowTest, StartUpCheckStaysOffWhenSwitchedOff)
{
    TfrmMain *w = CreateMain();
    // The default quiet settings leave the check off.
    w->tmrTimeTimer();
    EXPECT_TRUE(prompt.requests.isEmpty());
}

TEST_F(MainWindowTest, MissingPluginListIsShownAndTheWindowOpensWithoutTheStartUpCheck)
{
    folder.WriteFile(QStringLiteral("Corvanta.ini"), "[Normal]\nCloseAppTip=0\nCVUpdate=1\n");
    QFile::remove(folder.File(QStringLiteral("CVPlugin.ini")));
    TfrmMain *w = CreateMain();
    // The missing list is reported through the prompt, yet the window is still built. No modules
    // load, and later ticks show no update message.
    EXPECT_EQ(prompt.exceptions(), QStringList({"INI配置插件文件不存在"}));
    w->show();
    w->tmrTimeTimer();
    EXPECT_TRUE(prompt.messages().isEmpty());
    EXPECT_EQ(w->PluginManager()->Count(), 0);
}

TEST_F(MainWindowTest, FailingPackageIsShownAndTheModulesLoadedSoFarStay)
{
    folder.CopyPlugin('A');
    folder.CopyPlugin('B');
    folder.WriteBrokenModule();
    folder.WriteFile(QStringLiteral("CVPlugin.ini"),
                     "[1]\nName=libTestPluginA.so\n[2]\nName=libBroken.so\n[3]\nName=libTestPluginB.so\n");
    // The test expects exactly one reported error, naming the broken library, two modules counted,
    // and only TestPluginA loaded and initialised in the log.
    TfrmMain *w = CreateMain();
    ASSERT_EQ(prompt.exceptions().size(), 1);
    EXPECT_TRUE(prompt.exceptions()[0].contains(QStringLiteral("libBroken.so")));
    EXPECT_EQ(w->PluginManager()->Count(), 2);
    EXPECT_EQ(folder.Log(), QStringList({"load TestPluginA", "init TestPluginA"}));
}

TEST_F(MainWindowTest, ExitDestroysDocumentsAndModulesThenCallsExitsThenReleasesServices)
{
    folder.CopyPlugin('A');
    folder.CopyPlugin('B');
    folder.WriteFile(QStringLiteral("CVPlugin.ini"), "[1]\nName=libTestPluginA.so\n[2]\nName=libTestPluginB.so\n");
    const int listenersBefore = ORBSDIManager->NotifierCount();
    TfrmMain *w = CreateMain();
    // The window adds one listener to the SDI manager, and exit removes it again.
    EXPECT_EQ(ORBSDIManager->NotifierCount(), listenersBefore + 1);
    OpenDocument(QStringLiteral("文档1"));
    OpenDocument(QStringLiteral("文档2"));

    CVPtr<ICVServices> registry(w->Services());
    CVPtr<ICVApplication> app = registry->getService<ICVApplication>();
    CVPtr<ICVSkin> skin = registry->getService<ICVSkin>();
    CVPtr<ICVConfigManager> configs = registry->getService<ICVConfigManager>();

    CVOwnership::DestroyAll();
    // Expected exit order: documents newest first, then modules in reverse load order, then each
    // module's uninit in load order while services are still alive. The window and the general
    // page are gone afterwards.
    EXPECT_EQ(folder.Log(),
              QStringList({"load TestPluginA", "init TestPluginA", "load TestPluginB", "init TestPluginB",
                           "destroy 文档2", "destroy 文档1", "destroy module TestPluginB",
                           "destroy module TestPluginA", "uninit TestPluginA services-alive",
                           "uninit TestPluginB services-alive"}));
    EXPECT_EQ(frmMain, nullptr);
    EXPECT_EQ(frmCfgNormal, nullptr);
    EXPECT_EQ(ORBSDIManager->NotifierCount(), listenersBefore);
    EXPECT_FALSE(CVServices);

    // The window dropped its four references; the registry still holds the others.
    auto counted = [](IInterface *i) { return dynamic_cast<CVRefCounted *>(i)->refCount(); };
    // The test holds the only reference to the registry. Each service is held by the test and by
    // the registry, so dropping the registry leaves one reference each.
    EXPECT_EQ(counted(registry.get()), 1);
    EXPECT_EQ(counted(app.get()), 2);
    EXPECT_EQ(counted(skin.get()), 2);
    EXPECT_EQ(counted(configs.get()), 2);
    registry.reset();
    EXPECT_EQ(counted(app.get()), 1);
    EXPECT_EQ(counted(skin.get()), 1);
    EXPECT_EQ(counted(configs.get()), 1);
    // The page registry lost its page with the window, without touching it.
    EXPECT_EQ(configs->GetCount(), 0);
}
