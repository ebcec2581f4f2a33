// The editor module in the host: its menu items, toolbar, command states and
// the add-document button beside the page tabs.
#include "DiagramTestSupport.h"

#include "CVOwnership.h"
#include "CVTabSet.h"
#include "FDiagram.h"
#include "ORBDiagramUI.h"
#include "ORBDiagramUIForm.h"
#include "ORBSDIManager.h"
#include "frmMain.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Returns the submenu of the first menu-bar action whose menu has the given object name, or null
// when no top-level menu matches.
QMenu *HostMenu(TfrmMain *w, const char *name)
{
    for (QAction *a : w->menuBar()->actions())
        if (a->menu() && a->menu()->objectName() == QLatin1String(name))
            return a->menu();
    return nullptr;
}

// Texts of a menu's items, "-" for a separator, "(hidden)" appended to a
// hidden item.
QStringList Texts(const QMenu *menu)
{
    QStringList texts;
    for (QAction *a : menu->actions()) {
        QString t = a->isSeparator() ? QStringLiteral("-") : a->text();
        // Visibility is checked apart from the separator case, so a hidden separator would read "-
        // (hidden)".
        if (!a->isVisible())
            t += QStringLiteral(" (hidden)");
        texts << t;
    }
    return texts;
}

// An empty fixture: the cases use only what EditorTest and the support header provide.
class ModuleTest : public EditorTest
{
};

} // namespace

TEST_F(ModuleTest, PutsItsItemsAtTheTopOfTheHostMenus)
{
    TfrmMain *w = CreateMain();
    // ASSERT rather than EXPECT, because every comparison below dereferences DMUI and the test
    // must stop here if the module is absent.
    ASSERT_NE(DMUI, nullptr);
    // Whole-list comparisons pin the order, separators and hidden state of each host menu. Adding,
    // moving or hiding any item means updating these lists.
    EXPECT_EQ(Texts(HostMenu(w, "mnuFile")),
              QStringList({"新建", "打开...", "-", "保存", "另存为...", "关闭", "全部关闭", "-",
                           "导入", "导出", "-", "退出(&X)"}));
    EXPECT_EQ(Texts(HostMenu(w, "mnuEdit")),
              QStringList({"置前(&T)", "-", "添加新主题(&N)", "新建子标题(&I)", "新建同级标题(Enter)",
                           "-", "剪切", "复制", "粘贴", "删除", "-", "清空图标(&C)",
                           "移除最后一个图标(&Z)", "-", "修改文本(&A)", "添加连接线(&K)",
                           "设为主节点(&M)", "-", "折叠/展开(&E)", "-", "属性... (hidden)",
                           "关联... (hidden)"}));
    EXPECT_EQ(Texts(HostMenu(w, "mnuView")),
              QStringList({"显示主节点(&M)", "-", "属性", "资源管理器", "图标", "样例库"}));
    EXPECT_EQ(Texts(HostMenu(w, "mnuTools")),
              QStringList({"隐藏左侧工具栏 (hidden)", "-", "选项(&O)..."}));

    QMenu *file = HostMenu(w, "mnuFile");
    // Counting from zero over the expected File list above, entries 0 to 7 end with the second
    // separator. That makes 8 the import item and 9 the export item, and both carry submenus.
    QMenu *imports = file->actions().at(8)->menu();
    ASSERT_NE(imports, nullptr);
    EXPECT_EQ(Texts(imports), QStringList({"导入文件夹...", "-", "导入FreeMind文件...",
                                           "导入XMind文件...", "导入ConceptDraw文件...",
                                           "导入MindManager文件..."}));
    EXPECT_EQ(Texts(file->actions().at(9)->menu()), QStringList({"导出图片..."}));

    // The proxy triggers the command and follows its state.
    QAction *proxy = HostMenu(w, "mnuEdit")->actions().at(2);
    int runs = 0;
    // The counter hangs on the editor's own action, so a count of one after triggering the
    // host-menu item shows that the item forwards to it.
    QObject::connect(DMUI->actAddMainNode, &QAction::triggered, [&] { ++runs; });
    // The enabled state is toggled both ways on the source action and read back from the proxy, so
    // following in one direction only would fail.
    DMUI->actAddMainNode->setEnabled(false);
    EXPECT_FALSE(proxy->isEnabled());
    DMUI->actAddMainNode->setEnabled(true);
    EXPECT_TRUE(proxy->isEnabled());
    proxy->trigger();
    EXPECT_EQ(runs, 1);
}

TEST_F(ModuleTest, InstallsItsToolbarAndCommandTable)
{
    TfrmMain *w = CreateMain();
    QToolBar *tb = DMUI->UIRes()->tbDiagram;
    ASSERT_NE(tb, nullptr);
    // Looking the toolbar up by object name under the main window shows it was placed in the host
    // window and did not merely get created.
    EXPECT_EQ(w->findChild<QToolBar *>(QStringLiteral("tbDiagram")), tb);
    EXPECT_FALSE(tb->isMovable());
    EXPECT_EQ(tb->iconSize(), QSize(32, 32));
    QStringList order;
    // Separators are recorded as "-" as in Texts. Other items are recorded by object name rather
    // than caption, so renaming a caption does not touch this list.
    for (QAction *a : tb->actions())
        order << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(order, QStringList({"actNewFile", "-", "actOpen", "-", "actSave", "-",
                                  "actAddMainNode", "actAddNode", "actAddChild", "-",
                                  "actDeleteNode"}));
    // With 32 x 32 icons, the tool button for the new-file command is pinned at 39 x 38.
    EXPECT_EQ(tb->widgetForAction(DMUI->actNewFile)->size(), QSize(39, 38));

    // ASSERT on the exact total of 45, so any command added to or removed from the table fails
    // here first.
    ASSERT_EQ(DMUI->Actions().size(), 45);
    EXPECT_EQ(DMUI->actAddChild->shortcut(), QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(DMUI->actViewMainNode->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_TRUE(DMUI->actExplorerView->isChecked());
    EXPECT_FALSE(DMUI->actNodeSave->isVisible());

    // The topic menu: tags 0..20 on the link-line items.
    QList<int> tags;
    // Each link-line item carries an int in its data. The expected list is 0, 1, ..., 20 in order,
    // which is 21 items.
    for (QAction *a : DMUI->UIRes()->LinkLineItems())
        tags << a->data().toInt();
    QList<int> expected;
    for (int i = 0; i <= 20; ++i)
        expected << i;
    EXPECT_EQ(tags, expected);
    // The popup handler is called directly, as showing the topic menu would call it. The enabled
    // states below are the ones it leaves.
    DMUI->UIRes()->pmNodePopup();
    EXPECT_FALSE(DMUI->actAddLinkLine->isEnabled()); // one topic selected
    EXPECT_FALSE(DMUI->UIRes()->N23->isEnabled());
}

TEST_F(ModuleTest, DocumentCommandsFollowTheWindows)
{
    CreateMain(); // the start step opens 新文档1
    // These are commands that need an open document. Counting how many are enabled lets one number
    // stand for "all" (the list size) or "none" (zero).
    const QList<QAction *> documentCommands = {DMUI->actSave, DMUI->actSaveAs, DMUI->actClose,
                                               DMUI->actCloseAll, DMUI->actAddMainNode,
                                               DMUI->actExportBmp, DMUI->actCutNode};
    auto enabled = [&] {
        int n = 0;
        for (QAction *a : documentCommands)
            n += a->isEnabled();
        return n;
    };
    ASSERT_EQ(Windows().size(), 1);
    EXPECT_EQ(enabled(), documentCommands.size());
    TfrmDiagram *second = NewMap();
    TfrmDiagram *third = NewMap();
    EXPECT_EQ(Windows().size(), 3);
    EXPECT_EQ(DMUI->CurrentWindow(), third);
    // The current window goes first. Two windows remain, so every document command must stay
    // enabled.
    delete third;
    EXPECT_EQ(enabled(), documentCommands.size());
    // This removes the start document, which leaves only the second window.
    delete Windows().first();
    EXPECT_EQ(enabled(), documentCommands.size()) << "one window is left";
    delete second;
    // Once the last window is gone, all seven commands turn off and there is no current window.
    // New and open stay enabled, so a document can still be created or opened.
    EXPECT_EQ(enabled(), 0);
    EXPECT_EQ(DMUI->CurrentWindow(), nullptr);
    EXPECT_TRUE(DMUI->actNewFile->isEnabled());
    EXPECT_TRUE(DMUI->actOpen->isEnabled());
}

TEST_F(ModuleTest, AddDocumentButtonStaysBesideTheLastTab)
{
    TfrmMain *w = CreateMain();
    QToolButton *button = DMUI->UIRes()->btnAddNewDoc;
    TCVTabSet *tabs = w->TabSet();
    EXPECT_EQ(button->parentWidget(), tabs);
    EXPECT_EQ(button->size(), QSize(23, 22));
    // Returns the x of the first pixel past tab i, mapped from the tab bar into the tab set, which
    // is the button's parent. QRect::right() is left + width - 1, so adding 1 gives left + width.
    auto rightOf = [&](int i) {
        return tabs->tabBar()->mapTo(tabs, QPoint(tabs->tabBar()->tabRect(i).right() + 1, 0)).x();
    };
    NewMap();
    NewMap();
    ASSERT_EQ(tabs->count(), 3);
    // With three tabs the button stands 5 pixels past the last one, 3 pixels from the top of the
    // tab set.
    EXPECT_EQ(button->x(), rightOf(2) + 5);
    EXPECT_EQ(button->y(), 3);

    // While the third goes, it stands beside the second.
    DMUI->AdjustAddNewFileButton(true);
    EXPECT_EQ(button->x(), rightOf(1) + 5);
    delete Windows().last();
    EXPECT_EQ(button->x(), rightOf(1) + 5);
    delete Windows().last();
    EXPECT_EQ(button->x(), rightOf(0) + 5);
    delete Windows().last();
    // With no tabs left, only the 5-pixel gap remains, measured from the tab set's left edge.
    EXPECT_EQ(button->x(), 5);

    // A map whose caption grows moves the button along.
    TfrmDiagram *map = NewMap();
    const int before = button->x();
    // The position is read only after Spin, so a relayout that follows the caption change is
    // allowed to arrive late.
    map->SetIsChanged(true);
    Spin();
    EXPECT_EQ(button->x(), rightOf(0) + 5);
    EXPECT_GE(button->x(), before);
    // However far it moves, the button must still end inside the tab set.
    EXPECT_LE(button->x() + button->width(), tabs->width());
}

TEST_F(ModuleTest, QuitsWithMapsAndPanelsOpen)
{
    CreateMain();
    // One unmodified and one modified map are open, so quitting has to cope with both kinds.
    NewMap()->SetIsChanged(false);
    NewMap()->SetIsChanged(true);
    // Everything the editor lent the main window goes with the module,
    // before the main window and before the module's exit.
    QPointer<QToolBar> toolbar = DMUI->UIRes()->tbDiagram;
    QPointer<QToolButton> button = DMUI->UIRes()->btnAddNewDoc;
    // QPointer turns null once its QObject is destroyed. The checks after Spin therefore prove
    // that the toolbar and the button were deleted, not only hidden or reparented.
    CVOwnership::DestroyAll();
    Spin();
    EXPECT_EQ(DMUI, nullptr);
    EXPECT_TRUE(toolbar.isNull());
    EXPECT_TRUE(button.isNull());
}
