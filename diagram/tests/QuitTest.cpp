// Quitting the program with maps open, as the program block does it: the
// main window's close, then the owned windows and modules destroyed newest
// first, the main window last, whose end runs the modules' exits in load
// order (each empties CVServices) and then frees its children. Built with
// AddressSanitizer: any use of a freed object by the editor ends the run.
#include "DiagramTestSupport.h"

#include "CVIniFile.h"
#include "CVIniLayers.h"
#include "CVOwnership.h"
#include "CVTabSet.h"
#include "FDiagram.h"
#include "ORBDiagramInit.h"
#include "ORBDiagramUI.h"
#include "ORBDiagramUIForm.h"
#include "frmCfgNormal.h"
#include "frmCfgWin.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

#include <dlfcn.h>

namespace {

// Answers the question whether to save a modified map with saveAnswer;
// every other prompt as scripted.
class QuitPrompt : public CVScriptedPrompt
{
public:
    int MessageBox(QWidget *parent, const QString &text, const QString &caption,
                   CVPrompt::Buttons buttons, CVPrompt::Icon icon) override
    {
        if (text.contains(QStringLiteral("是否要保存"))) {
            requests.append({Message, text, caption, QString(), int(buttons), int(icon)});
            return saveAnswers.isEmpty() ? CVPrompt::IDNO : saveAnswers.dequeue();
        }
        return CVScriptedPrompt::MessageBox(parent, text, caption, buttons, icon);
    }
    QQueue<int> saveAnswers;
};

class QuitTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        QApplication::setQuitOnLastWindowClosed(false);
    }

    QDockWidget *DockPanel(const QString &title, Qt::DockWidgetArea area)
    {
        auto *dock = new QDockWidget(title, main);
        dock->setWidget(new QLabel(title));
        DMUI->UIRes()->DockPanel(dock, area);
        dock->show();
        return dock;
    }

    // The main window's close, as the window manager asks for it; when it
    // is accepted, the rest of the program block. Answers whether it quit.
    bool Quit()
    {
        main->close();
        Spin();
        if (main->isVisible())
            return false;
        CVOwnership::DestroyAll();
        Spin();
        main = nullptr;
        return true;
    }

    // What the editor put on the host: all of it gone after the quit.
    struct Lent
    {
        QPointer<QToolBar> toolbar;
        QPointer<QToolButton> addDocument;
        QList<QPointer<QWidget>> windows;
    };
    Lent Watch()
    {
        Lent lent{DMUI->UIRes()->tbDiagram, DMUI->UIRes()->btnAddNewDoc, {}};
        for (TfrmDiagram *w : Windows())
            lent.windows.append(w);
        return lent;
    }
    void ExpectAllGone(const Lent &lent)
    {
        EXPECT_EQ(DMUI, nullptr);
        EXPECT_EQ(frmCfgWin, nullptr);
        EXPECT_EQ(CVServices, nullptr);
        EXPECT_TRUE(lent.toolbar.isNull());
        EXPECT_TRUE(lent.addDocument.isNull());
        for (const QPointer<QWidget> &w : lent.windows)
            EXPECT_TRUE(w.isNull());
        EXPECT_TRUE(CVOwnership::Items().isEmpty());
    }

    QuitPrompt quitPrompt; // installed after the fixture's own: answers first
};

} // namespace

TEST_F(QuitTest, RunsWithTheInstrumentedEditor)
{
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void *>(&CVPluginInit), &info), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(info.dli_fname).contains(QStringLiteral("/asan/")))
        << info.dli_fname;
}

TEST_F(QuitTest, QuitsWithSavedMapsOpen)
{
    const QString saved = folder.File(QStringLiteral("计划.cv"));
    WriteMap(saved);
    TDMUI::SetStartArguments({QStringLiteral("Corvanta"), saved});
    CreateMain();
    NewMap();
    ASSERT_EQ(Windows().size(), 2);
    EXPECT_FALSE(Windows().first()->IsChanged());
    // The settings dialog has held the editor's pages and given them back.
    quitPrompt.dialogAnswers.enqueue([](QDialog *) { return int(QDialog::Accepted); });
    main->findChild<QAction *>(QStringLiteral("actSettings"))->trigger();
    ASSERT_TRUE(quitPrompt.dialogAnswers.isEmpty());
    const Lent lent = Watch();
    ASSERT_TRUE(Quit());
    ExpectAllGone(lent);
    EXPECT_TRUE(quitPrompt.messages().isEmpty()) << "nothing to ask about unmodified maps";
    // The window page wrote its values on the way out.
    EXPECT_EQ(CVIniFile(folder.File(QStringLiteral("Diagram.ini")))
                  .ReadString(QStringLiteral("Window"), QStringLiteral("IsExpandRemark")),
              QStringLiteral("1"));
}

TEST_F(QuitTest, QuitsWithModifiedMapsLeftUnsaved)
{
    CreateMain();
    TfrmDiagram *first = Windows().first();
    first->btnNewDocClick(); // 工作表4 with its central topic
    TfrmDiagram *second = NewMap();
    second->SetIsChanged(true);
    ASSERT_TRUE(first->IsChanged());
    const Lent lent = Watch();
    ASSERT_TRUE(Quit());
    ExpectAllGone(lent);
}

TEST_F(QuitTest, ACancelledQuitKeepsEverythingWorkingUntilTheNextQuit)
{
    CreateMain();
    frmCfgNormal->CloseAppTip = true; // the host asks "确定要退出 ... 吗？"
    TfrmDiagram *map = Windows().first();
    map->SetIsChanged(true);
    // The map's close question comes before the host's own: Cancel refuses
    // the quit there.
    quitPrompt.saveAnswers.enqueue(CVPrompt::IDCANCEL);
    ASSERT_FALSE(Quit());
    ASSERT_EQ(Windows().size(), 1);
    EXPECT_TRUE(map->IsChanged());
    // The editor still works after the refusal.
    map->btnNewDocClick();
    EXPECT_EQ(map->tsDoc->count(), 4);
    NewMap();
    EXPECT_EQ(DMUI->CurrentWindow(), Windows().last());

    quitPrompt.messageAnswers.enqueue(CVPrompt::IDYES);
    const Lent lent = Watch();
    ASSERT_TRUE(Quit());
    ExpectAllGone(lent);
}

TEST_F(QuitTest, QuitsWithSidePanelsShownDockedAndFloating)
{
    CreateMain();
    main->setWindowState(Qt::WindowNoState);
    main->resize(1400, 900);
    QPointer<QDockWidget> explorer = DockPanel(QStringLiteral("资源管理器"), TfrmUIRes::pnlLeft);
    QPointer<QDockWidget> samples = DockPanel(QStringLiteral("样例库"), TfrmUIRes::pnlLeft);
    QPointer<QDockWidget> icons = DockPanel(QStringLiteral("图标"), TfrmUIRes::pnlRight);
    QPointer<QDockWidget> attributes = DockPanel(QStringLiteral("属性"), TfrmUIRes::pnlRight);
    attributes->setFloating(true);
    Spin(20);
    NewMap()->SetIsChanged(true);
    const Lent lent = Watch();
    main->close();
    Spin();
    ASSERT_FALSE(main->isVisible());
    // The program block's end, one owned object at a time: when only the
    // main window is left, whose end runs the modules' exits, nothing of
    // the editor may remain on it.
    while (CVOwnership::Items().size() > 1)
        delete CVOwnership::Items().last();
    ASSERT_EQ(CVOwnership::Items(), QList<QObject *>({main}));
    EXPECT_TRUE(main->findChildren<QDockWidget *>().isEmpty());
    for (const char *name : {"tbDiagram", "btnAddNewDoc", "frmCfgNode", "frmCfgWin", "frmDiagram"})
        EXPECT_EQ(main->findChild<QObject *>(QLatin1String(name)), nullptr) << name;
    for (const QPointer<QDockWidget> &dock : {explorer, samples, icons, attributes})
        EXPECT_TRUE(dock.isNull());
    CVOwnership::DestroyAll();
    Spin();
    main = nullptr;
    ExpectAllGone(lent);
}

TEST_F(QuitTest, QuitsWithAFloatingChangedMapAfterItsQuestion)
{
    CreateMain();
    TfrmDiagram *floating = NewMap();
    TCVTabSet *tabs = main->TabSet();
    tabs->UndockPage(tabs->indexOf(floating), tabs->mapToGlobal(QPoint(200, 200)), QPoint(20, 10), false);
    Spin();
    ASSERT_TRUE(floating->IsFloating());
    floating->btnNewDocClick(); // modified, with a sheet of its own
    // Cancel keeps the floating map and the program; No lets both go.
    quitPrompt.saveAnswers.enqueue(CVPrompt::IDCANCEL);
    ASSERT_FALSE(Quit());
    EXPECT_TRUE(floating->isVisible());
    EXPECT_TRUE(floating->IsChanged());
    quitPrompt.saveAnswers.enqueue(CVPrompt::IDNO);
    const Lent lent = Watch();
    ASSERT_TRUE(Quit());
    ExpectAllGone(lent);
    EXPECT_EQ(quitPrompt.messages().size(), 2);
}

TEST_F(QuitTest, AWindowPageThatCannotBeWrittenAnywhereAtTheQuitIsReportedAndTheQuitGoesOn)
{
    CreateMain();
    // A folder where the file should be: no save can replace it; and a file
    // where the user's configuration folder should be.
    ASSERT_TRUE(QDir().mkpath(folder.File(QStringLiteral("Diagram.ini"))));
    const QFileInfo userFolder(QFileInfo(CVIniLayers::UserFile(folder.File(QStringLiteral("Diagram.ini")))).absolutePath());
    ASSERT_TRUE(QDir().mkpath(userFolder.absolutePath()));
    QFile blocker(userFolder.absoluteFilePath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Lent lent = Watch();
    ASSERT_TRUE(Quit());
    ExpectAllGone(lent);
    EXPECT_EQ(quitPrompt.exceptions().size(), 1);
}
