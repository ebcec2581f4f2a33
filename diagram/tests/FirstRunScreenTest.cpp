// A new user's first minutes with the editor in a real X server (under
// Xvfb), driven through the X server with xdotool as a user would: the new
// map at start, Ctrl+N and the button beside the page tabs, the sheet-tab
// menu, 工具 › 选项 and the notes pane's button. Photographs of each step go
// to the test output folder.
#include "DiagramTestSupport.h"
#include "RealWindowKit.h"

#include "CVTabSet.h"
#include "FDiagram.h"
#include "ORBDiagramUI.h"
#include "ORBDiagramUIForm.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "ORBScrollBox.h"
#include "frmMain.h"
#include "frmSettings.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

class FirstRunScreenTest : public EditorTest
{
protected:
    // A click of button (1 left, 3 right) at a point of w, through the X server.
    static void Click(QWidget *w, const QPoint &at, int button = 1)
    {
        const QPoint global = w->mapToGlobal(at);
        Xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                 QStringLiteral("click"), QString::number(button)});
        Spin(150);
    }
    static void Click(QWidget *w) { Click(w, w->rect().center()); }
    // An item of an open menu.
    static void Choose(QMenu *menu, QAction *item)
    {
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));
        Click(menu, menu->actionGeometry(item).center());
        EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 5000));
    }
    static QStringList Tabs(QTabBar *bar)
    {
        QStringList tabs;
        for (int i = 0; i < bar->count(); ++i)
            tabs << bar->tabText(i);
        return tabs;
    }
    static QMenu *HostMenu(TfrmMain *w, const char *name, QAction **title = nullptr)
    {
        for (QAction *a : w->menuBar()->actions())
            if (a->menu() && a->menu()->objectName() == QLatin1String(name)) {
                if (title)
                    *title = a;
                return a->menu();
            }
        return nullptr;
    }
    // The sheet-tab menu of w, opened with the right button at a point of
    // its tab bar.
    void OpenTabMenu(TfrmDiagram *w, const QPoint &at)
    {
        Click(w->tsDoc, at, 3);
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->pmDoc->isVisible(); }, 5000));
    }
};

} // namespace

TEST_F(FirstRunScreenTest, ANewUsersFirstSteps)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) << "xdotool is missing";
    TfrmMain *w = CreateMain();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    Xdotool({QStringLiteral("windowfocus"), QString::number(w->winId())});
    Spin(300);

    // Start: tab "新文档1" with the sheets 工作表1-3, "新主题1" amid the first.
    ASSERT_EQ(Windows().size(), 1);
    TfrmDiagram *first = Windows().first();
    EXPECT_EQ(Tabs(w->TabSet()->tabBar()), QStringList({"新文档1"}));
    EXPECT_EQ(Tabs(first->tsDoc), QStringList({"工作表1", "工作表2", "工作表3"}));
    TORBGraphicNode *topic = first->CurrentFrame()->GetItem(0);
    EXPECT_EQ(topic->Text(), QStringLiteral("新主题1"));
    TORBScrollBox *box = first->CurrentBox();
    const QPoint centre = box->SheetToClient(QPoint(topic->Left() + topic->Width() / 2,
                                                    topic->Top() + topic->Height() / 2));
    const QRect middle = QRect(QPoint(), box->viewport()->size()).adjusted(
        box->viewport()->width() / 4, box->viewport()->height() / 4, -box->viewport()->width() / 4,
        -box->viewport()->height() / 4);
    EXPECT_TRUE(middle.contains(centre)) << "the central topic stands amid the sheet";
    // The toolbar, and the editor's items atop the host's menus.
    QToolBar *toolbar = DMUI->UIRes()->tbDiagram;
    EXPECT_TRUE(toolbar->isVisible());
    EXPECT_GT(toolbar->width(), 5 * 39);
    EXPECT_EQ(HostMenu(w, "mnuFile")->actions().first()->text(), QStringLiteral("新建"));
    EXPECT_EQ(HostMenu(w, "mnuEdit")->actions().first()->text(), QStringLiteral("置前(&T)"));
    EXPECT_EQ(HostMenu(w, "mnuView")->actions().first()->text(), QStringLiteral("显示主节点(&M)"));
    EXPECT_EQ(HostMenu(w, "mnuTools")->actions().last()->text(), QStringLiteral("选项(&O)..."));
    SaveScreen(QStringLiteral("first-run-1-start.png"));

    // Ctrl+N opens "新文档2".
    Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+n")});
    ASSERT_TRUE(QTest::qWaitFor([this] { return Windows().size() == 2; }, 5000));
    Spin(100);
    TfrmDiagram *second = Windows().last();
    EXPECT_EQ(Tabs(w->TabSet()->tabBar()), QStringList({"新文档1", "新文档2"}));
    EXPECT_EQ(second->CurrentFrame()->GetItem(0)->Text(), QStringLiteral("新主题1"));

    // The sheet-tab menu on empty tab space adds "工作表4" with its central
    // topic; the map is modified.
    OpenTabMenu(second, QPoint(second->tsDoc->width() - 60, second->tsDoc->height() / 2));
    EXPECT_FALSE(second->mnuRenameSheet->isEnabled());
    SaveScreen(QStringLiteral("first-run-2-tab-menu.png"));
    Choose(second->pmDoc, second->mnuAddSheet);
    EXPECT_EQ(Tabs(second->tsDoc), QStringList({"工作表1", "工作表2", "工作表3", "工作表4"}));
    EXPECT_EQ(second->tsDoc->currentIndex(), 3);
    ASSERT_EQ(second->CurrentFrame()->Count(), 1);
    TORBGraphicNode *added = second->CurrentFrame()->GetItem(0);
    EXPECT_EQ(added->Text(), QStringLiteral("新主题1"));
    EXPECT_TRUE(middle.contains(second->CurrentBox()->SheetToClient(
        QPoint(added->Left() + added->Width() / 2, added->Top() + added->Height() / 2))))
        << "amid the new sheet's visible part";
    EXPECT_EQ(second->CurrentBox()->ScrollPosition(), QPoint(0, 0));
    EXPECT_EQ(w->TabSet()->tabText(1), QStringLiteral("新文档2*"));
    SaveScreen(QStringLiteral("first-run-3-sheet-added.png"));

    // Rename 工作表4, then delete sheets down to the last, which stays.
    prompt.textAnswers.enqueue(QStringLiteral("计划"));
    OpenTabMenu(second, second->tsDoc->tabRect(3).center());
    Choose(second->pmDoc, second->mnuRenameSheet);
    EXPECT_EQ(second->tsDoc->tabText(3), QStringLiteral("计划"));
    for (int i = 0; i < 3; ++i) {
        prompt.messageAnswers.enqueue(CVPrompt::IDOK);
        OpenTabMenu(second, second->tsDoc->tabRect(1).center());
        Choose(second->pmDoc, second->mnuDelSheet);
    }
    EXPECT_EQ(Tabs(second->tsDoc), QStringList({"工作表1"}));
    OpenTabMenu(second, second->tsDoc->tabRect(0).center());
    EXPECT_FALSE(second->mnuDelSheet->isEnabled()) << "never the last sheet";
    EXPECT_TRUE(second->mnuRenameSheet->isEnabled());
    SaveScreen(QStringLiteral("first-run-4-last-sheet.png"));
    Xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    Spin(100);
    EXPECT_TRUE(prompt.messages().contains(QStringLiteral("确定要删除 工作表2 工作区吗？")));

    // The button beside the page tabs opens the next map.
    Click(DMUI->UIRes()->btnAddNewDoc);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Windows().size() == 3; }, 5000));
    Spin(100);
    EXPECT_EQ(w->TabSet()->tabText(2), QStringLiteral("新文档3"));

    // 工具 › 选项 lists 常规, 图形, 窗口.
    QStringList pages;
    prompt.dialogAnswers.enqueue([&](QDialog *dialog) {
        dialog->show();
        Spin(200);
        if (auto *settings = qobject_cast<TfrmSettings *>(dialog)) {
            for (int i = 0; i < settings->ConfigList()->count(); ++i)
                pages << settings->ConfigList()->item(i)->text();
            settings->ConfigList()->setCurrentRow(1);
            Spin(100);
        }
        SaveScreen(QStringLiteral("first-run-5-options.png"));
        dialog->hide();
        return int(QDialog::Rejected);
    });
    QAction *toolsTitle = nullptr;
    QMenu *tools = HostMenu(w, "mnuTools", &toolsTitle);
    Click(w->menuBar(), w->menuBar()->actionGeometry(toolsTitle).center());
    Choose(tools, tools->actions().last());
    EXPECT_EQ(pages, QStringList({"常规", "图形", "窗口"}));

    // The splitter's button closes and opens the notes pane.
    TfrmDiagram *third = Windows().last();
    ASSERT_TRUE(third->IsRemarksOpen());
    Click(third->btnBottom);
    EXPECT_FALSE(third->IsRemarksOpen());
    SaveScreen(QStringLiteral("first-run-6-notes-closed.png"));
    Click(third->btnBottom);
    EXPECT_TRUE(third->IsRemarksOpen());
    SaveScreen(QStringLiteral("first-run-7-notes-open.png"));
}
