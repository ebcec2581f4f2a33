// The map document window: new maps, sheets and their tab commands, the
// modified state, the keys that add topics, the wheel and the notes pane.
#include "DiagramTestSupport.h"

#include "FDiagram.h"
#include "ORBDiagramUI.h"
#include "ORBFrameManager.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "ORBMainNode.h"
#include "ORBRichEdit.h"
#include "ORBScrollBox.h"
#include "frmCfgWin.h"
#include "frmMain.h"

#include "CVTabSet.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// Fixture helpers shared by the tests below: one checks that a window's tab bar, sheet entries and
// sheet boxes agree, and the others read tab captions and tab positions for driving the tab
// commands.
class WindowTest : public EditorTest
{
protected:
    // Tab i, entry i and sheet i belong together, and the front box is the
    // current tab's and the only one shown (the others are neither painted
    // nor drawn over it).
    static void ExpectInStep(TfrmDiagram *w)
    {
        // ASSERT returns from this helper on a mismatch, so the loop below never indexes a sheet
        // that has no tab, or a tab that has no sheet.
        ASSERT_EQ(w->tsDoc->count(), w->FrameManager->Count());
        // The sheets' boxes are found by object name; if the stack is renamed, stack is null and
        // the checks below dereference it.
        auto *stack = w->findChild<QStackedWidget *>(QStringLiteral("pnlSheets"));
        for (int i = 0; i < w->tsDoc->count(); ++i) {
            EXPECT_EQ(w->tsDoc->tabText(i), w->FrameManager->GetItemText(i)) << "tab " << i;
            // Checks the other direction: the sheet's own Caption must also follow its tab, not
            // just the manager's entry text.
            EXPECT_EQ(w->FrameManager->GetItem(i)->Caption, w->tsDoc->tabText(i)) << "sheet " << i;
            const TORBScrollBox *box = TfrmDiagram::BoxOf(w->FrameManager->GetItem(i));
            // A box is visible exactly when it is the stack's current widget, so at most one sheet
            // is ever shown.
            EXPECT_EQ(!box->isHidden(), box == stack->currentWidget()) << "sheet " << i;
        }
        // The window's idea of the current box must be the same widget the stack shows.
        EXPECT_EQ(stack->currentWidget(), w->CurrentBox());
    }
    // Tab captions in tab order, compared whole against expected lists, so an extra, missing or
    // reordered tab fails.
    static QStringList Tabs(TfrmDiagram *w)
    {
        QStringList tabs;
        for (int i = 0; i < w->tsDoc->count(); ++i)
            tabs << w->tsDoc->tabText(i);
        return tabs;
    }
    // The centre of tab i; passed to SetDocPoint and pmDocPopupAt, it picks the tab that a rename,
    // delete or menu acts on.
    static QPoint TabPoint(TfrmDiagram *w, int i) { return w->tsDoc->tabRect(i).center(); }
};

} // namespace

TEST_F(WindowTest, NewMapsHaveThreeSheetsWithACentralTopicEach)
{
    // Creating the main window opens exactly one map window, checked next.
    CreateMain();
    ASSERT_EQ(Windows().size(), 1);
    TfrmDiagram *first = Windows().first();
    EXPECT_EQ(first->windowTitle(), QStringLiteral("新文档1"));
    EXPECT_FALSE(first->IsChanged());
    EXPECT_EQ(Tabs(first), QStringList({"工作表1", "工作表2", "工作表3"}));
    EXPECT_EQ(first->tsDoc->currentIndex(), 0);
    for (int i = 0; i < 3; ++i) {
        TORBGraphicFrame *frame = first->FrameManager->GetItem(i);
        // ASSERT, because GetItem(0) below would be out of range on an empty sheet.
        ASSERT_EQ(frame->Count(), 1) << "sheet " << i;
        TORBGraphicNode *topic = frame->GetItem(0);
        EXPECT_EQ(topic->Text(), QStringLiteral("新主题1"));
        EXPECT_TRUE(TORBNodeBase::IsMainNodeClass(topic));
        // Amid the visible part of a sheet scrolled near its middle.
        TORBScrollBox *box = TfrmDiagram::BoxOf(frame);
        // The expected position centres the view on a 3000-row extent: with a client height of 600
        // it is (3000 - 600) / 2 = 1200, and anything from 900 to 1500 passes.
        EXPECT_NEAR(box->VertPosition(), (3000 - box->ClientHeight()) / 2, 300) << "sheet " << i;
        EXPECT_NEAR(box->HorzPosition(), (3000 - box->ClientWidth()) / 2, 300) << "sheet " << i;
        // The visible rectangle, built from the scroll position and client size, must wholly
        // contain the topic's rectangle.
        EXPECT_TRUE(QRect(box->ScrollPosition(), QSize(box->ClientWidth(), box->ClientHeight()))
                        .contains(QRect(topic->Left(), topic->Top(), topic->Width(), topic->Height())))
            << "sheet " << i;
    }
    // Only the first sheet's selection is checked: its central topic starts selected.
    EXPECT_EQ(first->FrameManager->GetItem(0)->SelNode(), first->FrameManager->GetItem(0)->GetItem(0));
    ExpectInStep(first);

    // A second activation adds nothing.
    first->InitMainNode();
    // Still one topic after the second InitMainNode call.
    EXPECT_EQ(first->FrameManager->GetItem(0)->Count(), 1);

    // Numbers are never reused, also after the first map closed.
    TfrmDiagram *second = NewMap();
    EXPECT_EQ(second->windowTitle(), QStringLiteral("新文档2"));
    EXPECT_FALSE(second->IsChanged());
    // The third sheet of the new map also got its central topic, not just the first one.
    EXPECT_EQ(second->FrameManager->GetItem(2)->Count(), 1);
    delete first;
    delete second;
    // Both maps are gone, yet the next title is numbered 3: the counter does not come from the
    // number of open windows.
    EXPECT_EQ(NewMap()->windowTitle(), QStringLiteral("新文档3"));
}

TEST_F(WindowTest, SheetCommandsKeepTabsEntriesAndSheetsTogether)
{
    CreateMain();
    TfrmDiagram *w = Windows().first();
    // One row of the table: an action, the tab captions expected afterwards, and whether the map
    // should then be marked modified.
    struct Step
    {
        const char *what;
        std::function<void()> act;
        QStringList tabs;
        bool changed;
    };
    // Builds a step that queues the answer before the command runs, since the scripted prompt
    // answers from that queue when the rename box is asked.
    auto rename = [&](int tab, QString answer) {
        return [=] {
            prompt.textAnswers.enqueue(answer);
            w->SetDocPoint(TabPoint(w, tab));
            w->mnuRenameSheetClick();
        };
    };
    // Same for delete, queueing the confirmation button that the message box will return.
    auto remove = [&](int tab, int answer) {
        return [=] {
            prompt.messageAnswers.enqueue(answer);
            w->SetDocPoint(TabPoint(w, tab));
            w->mnuDelSheetClick();
        };
    };
    // Clears the modified mark, so the following step's expectation of false proves that the step
    // itself did not mark the map.
    auto clean = [&] { w->SetIsChanged(false); };
    // The steps run in order and each expectation depends on the state left by the ones before it.
    const QList<Step> steps = {
        {"add a sheet", [&] { w->btnNewDocClick(); },
         {"工作表1", "工作表2", "工作表3", "工作表4"}, true},
        {"cancelled rename", [&] { clean(); rename(1, QString())(); },
         {"工作表1", "工作表2", "工作表3", "工作表4"}, false},
        {"blank rename", rename(1, QStringLiteral("   ")),
         {"工作表1", "工作表2", "工作表3", "工作表4"}, false},
        {"same name", rename(1, QStringLiteral("工作表2")),
         {"工作表1", "工作表2", "工作表3", "工作表4"}, false},
        {"rename keeps blanks", rename(1, QStringLiteral(" 计划 ")),
         {"工作表1", " 计划 ", "工作表3", "工作表4"}, true},
        {"cancelled delete", [&] { clean(); remove(1, CVPrompt::IDCANCEL)(); },
         {"工作表1", " 计划 ", "工作表3", "工作表4"}, false},
        {"delete", remove(1, CVPrompt::IDOK), {"工作表1", "工作表3", "工作表4"}, true},
        {"add after a delete repeats a name", [&] { w->btnNewDocClick(); },
         {"工作表1", "工作表3", "工作表4", "工作表4"}, true},
        {"delete down to one", [&] {
             // Each pass deletes whatever is now at index 1: from four tabs, three deletions leave
             // only the first.
             for (int i = 0; i < 3; ++i)
                 remove(1, CVPrompt::IDOK)();
         }, {"工作表1"}, true},
        {"the last sheet stays", remove(0, CVPrompt::IDOK), {"工作表1"}, true},
    };
    // The "add after a delete" row expects the new sheet to be named 4 again: three sheets remain
    // after the delete, so the new name repeats the existing fourth one.
    for (const Step &step : steps) {
        step.act();
        // Processes pending events so deferred updates to tabs and title are done before checking.
        Spin();
        // Labels every failure below with the step's name.
        SCOPED_TRACE(step.what);
        EXPECT_EQ(Tabs(w), step.tabs);
        EXPECT_EQ(w->IsChanged(), step.changed);
        // The title carries the mark exactly when the map is modified.
        EXPECT_EQ(w->windowTitle(), step.changed ? QStringLiteral("新文档1*") : QStringLiteral("新文档1"));
        ExpectInStep(w);
    }
    // The added sheet came with its central topic and was selected.
    w->btnNewDocClick();
    // With only the first sheet left, the added sheet lands at index 1 and becomes current.
    EXPECT_EQ(w->tsDoc->currentIndex(), 1);
    EXPECT_EQ(w->CurrentFrame()->Count(), 1);
    EXPECT_EQ(w->CurrentFrame()->GetItem(0)->Text(), QStringLiteral("新主题1"));
    // Amid the visible part of the sheet, which stays scrolled to its top left.
    TORBGraphicNode *added = w->CurrentFrame()->GetItem(0);
    TORBScrollBox *box = w->CurrentBox();
    EXPECT_EQ(box->ScrollPosition(), QPoint(0, 0));
    // With 65 / 2 = 32 in integer division, the topic's left edge plus 32 must lie within 40
    // pixels of the box's horizontal middle.
    EXPECT_NEAR(added->Left() + 65 / 2, box->width() / 2, 40);
    EXPECT_NEAR(added->Top() + 65 / 2, box->height() / 2, 40);
    ExpectInStep(w);

    // The tab menu: on no tab only "add"; on the only tab no "delete".
    w->pmDocPopupAt(QPoint(w->tsDoc->width() - 2, 5));
    EXPECT_TRUE(w->mnuAddSheet->isEnabled());
    EXPECT_FALSE(w->mnuRenameSheet->isEnabled());
    EXPECT_FALSE(w->mnuDelSheet->isEnabled());
    w->pmDocPopupAt(TabPoint(w, 0));
    EXPECT_TRUE(w->mnuRenameSheet->isEnabled());
    EXPECT_TRUE(w->mnuDelSheet->isEnabled());
    // Deleting the second of two tabs leaves one, so the menu is then checked on the only tab.
    remove(1, CVPrompt::IDOK)();
    w->pmDocPopupAt(TabPoint(w, 0));
    EXPECT_TRUE(w->mnuRenameSheet->isEnabled());
    EXPECT_FALSE(w->mnuDelSheet->isEnabled());
    // The rename box asked with its caption, prompt and the old name.
    bool asked = false;
    // Every text request recorded during the test, including cancelled and blank renames, must
    // have used the same caption and prompt text.
    for (const auto &r : prompt.requests)
        if (r.kind == CVScriptedPrompt::Text) {
            asked = true;
            EXPECT_EQ(r.caption, QStringLiteral("重命名"));
            EXPECT_EQ(r.text, QStringLiteral("请在下面文本框中输入您更改的名称："));
        }
    EXPECT_TRUE(asked);
    // The confirmation names the sheet being deleted; the steps above deleted sheets named 4
    // twice.
    EXPECT_TRUE(prompt.messages().contains(QStringLiteral("确定要删除 工作表4 工作区吗？")));
}

TEST_F(WindowTest, CaptionKeepsTitleAndModifiedMarkApart)
{
    CreateMain();
    TfrmDiagram *w = Windows().first();
    // A title that already holds a star shows that the mark is appended after the title and not
    // found by searching for a star.
    w->SetTitle(QStringLiteral("a*b.cv"));
    w->SetIsChanged(true);
    // Marking twice must still add only one star.
    w->SetIsChanged(true);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("a*b.cv*"));
    // The main window's tab for this map shows the same text as the window's title.
    EXPECT_EQ(main->TabSet()->tabText(0), QStringLiteral("a*b.cv*"));
    w->SetIsChanged(false);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("a*b.cv"));
    // Title() gives the title without the mark.
    EXPECT_EQ(w->Title(), QStringLiteral("a*b.cv"));

    // Version and remark mark the map only when they change.
    w->SetVersion(QStringLiteral("1.0"));
    // Version and remark setters mark the map as modified themselves.
    EXPECT_TRUE(w->IsChanged());
    w->SetIsChanged(false);
    w->SetVersion(QStringLiteral("1.0"));
    w->SetRemark(QString());
    EXPECT_FALSE(w->IsChanged());
    w->SetRemark(QStringLiteral("草稿"));
    EXPECT_EQ(w->Remark(), QStringLiteral("草稿"));
    EXPECT_TRUE(w->IsChanged());
}

TEST_F(WindowTest, EnterAddsAChildOrASiblingAndInsOnlyActsOnASheet)
{
    CreateMain();
    TfrmDiagram *w = Windows().first();
    // The spies count how often the add-child and add-sibling actions fire, whatever route
    // triggered them.
    QSignalSpy child(DMUI->actAddChild, &QAction::triggered);
    QSignalSpy sibling(DMUI->actAddNode, &QAction::triggered);
    TORBScrollBox *box = w->CurrentBox();
    // Key clicks go to the box, so it must be the focused widget for the test to mean anything.
    ASSERT_TRUE(box->hasFocus());

    // A central topic gets a child.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(child.count(), 1);
    EXPECT_EQ(sibling.count(), 0);

    // Another topic gets a sibling.
    auto *topic = new TORBChildNode;
    topic->SetText(QStringLiteral("子"));
    w->CurrentFrame()->GetItem(0)->AddChild(topic);
    // Clicking the topic selects it, and that selection decides between child and sibling.
    topic->DoClick();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(sibling.count(), 1);

    // Enter on the window itself, when it holds the focus, does the same;
    // keys a sheet passed on count once.
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Return);
    // Enter sent to the window fires once more, and the next Enter on the box must also add just
    // one, not two.
    EXPECT_EQ(sibling.count(), 2);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(sibling.count(), 3);

    // Nothing selected: nothing.
    w->CurrentFrame()->OnFormClick();
    QTest::keyClick(box, Qt::Key_Return);
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Return);
    // Still 1 child plus 3 siblings from above.
    EXPECT_EQ(child.count() + sibling.count(), 4);

    // Ins on the sheet runs the command; in a text field it does not.
    w->CurrentFrame()->GetItem(0)->DoClick();
    // The central topic is selected again, so Ins adds a child.
    QTest::keyClick(box, Qt::Key_Insert);
    EXPECT_EQ(child.count(), 2);
    // The notes field is made editable so that it takes the key like a real text field.
    w->edtMemo->setReadOnly(false);
    w->edtMemo->setFocus();
    QTest::keyClick(w->edtMemo, Qt::Key_Insert);
    EXPECT_EQ(child.count(), 2);
    // A disabled widget cannot take focus, so the font box is enabled first.
    w->cbbFont->setEnabled(true);
    QLineEdit *field = w->cbbFont->lineEdit();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Insert);
    EXPECT_EQ(child.count(), 2);
    // The menu and toolbar still run it.
    DMUI->actAddChild->trigger();
    EXPECT_EQ(child.count(), 3);
}

TEST_F(WindowTest, FocusTestsTellSheetsFromTextFields)
{
    CreateMain();
    TfrmDiagram *w = Windows().first();
    w->CurrentBox()->setFocus();
    // CheckFocus reads the currently focused widget into the flags that the queries below report.
    DMUI->CheckFocus();
    EXPECT_TRUE(DMUI->IsFrameFocused());
    EXPECT_FALSE(DMUI->IsEditFocused());
    w->edtMemo->setFocus();
    DMUI->CheckFocus();
    EXPECT_FALSE(DMUI->IsFrameFocused());
    EXPECT_TRUE(DMUI->IsEditFocused());
    EXPECT_EQ(DMUI->FocusEdit(), w->edtMemo);
    w->cbbFont->setEnabled(true);
    w->cbbFont->setFocus();
    DMUI->CheckFocus();
    EXPECT_TRUE(DMUI->IsEditFocused());
    // With a text field focused, paste is enabled for the field.
    DMUI->CheckPaste();
    EXPECT_TRUE(DMUI->actPasteNode->isEnabled());
    w->CurrentBox()->setFocus();
    DMUI->CheckPaste();
    EXPECT_FALSE(DMUI->actPasteNode->isEnabled()); // nothing on the node clipboard

    // The central topic selected at start is the only selected node.
    EXPECT_EQ(DMUI->SelectCount(), 1);
    EXPECT_EQ(DMUI->SelectNode(), w->CurrentFrame()->GetItem(0));
    DMUI->ShowTip(QStringLiteral("请选择要操作的标题"));
    // ShowTip writes to the main window's first status panel.
    EXPECT_EQ(main->Panel(0)->text(), QStringLiteral("请选择要操作的标题"));
}

TEST_F(WindowTest, WheelScrollsTheCurrentSheetTwentyPixelsANotch)
{
    CreateMain();
    TORBScrollBox *box = Windows().first()->CurrentBox();
    // Starting at 15, one notch up would give 15 - 20 = -5, which clamps to 0.
    box->SetVertPosition(15);
    auto wheel = [&](int delta) {
        // A vertical wheel event at viewport point (50, 50); positive deltas scroll up, and 120 is
        // one notch.
        QWheelEvent e(QPointF(50, 50), box->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent straight to the viewport and handled before sendEvent returns.
        QCoreApplication::sendEvent(box->viewport(), &e);
    };
    wheel(120);
    EXPECT_EQ(box->VertPosition(), 0);
    wheel(-120);
    // One notch down from 0 gives 20.
    EXPECT_EQ(box->VertPosition(), 20);
    // A touchpad's small steps add up to a notch.
    for (int i = 0; i < 4; ++i)
        wheel(-30);
    // Four steps of -30 total -120, one notch, so 20 + 20 = 40.
    EXPECT_EQ(box->VertPosition(), 40);
}

TEST_F(WindowTest, NotesPaneClosesAtTheFirstShowOnlyWhenNotExpanded)
{
    CreateMain();
    TfrmDiagram *open = Windows().first();
    EXPECT_TRUE(open->IsRemarksOpen()) << "expanded by default";

    // Read when a map is shown first, so only maps created after this start with the pane closed.
    frmCfgWin->IsExpandRemark = false;
    TfrmDiagram *closed = NewMap();
    EXPECT_FALSE(closed->IsRemarksOpen());
    // Tab switches show the window again: the pane stays as it is.
    for (int i = 0; i < 3; ++i) {
        // The second map sits at main tab 1, so each switch hides it and shows it again.
        main->TabSet()->setCurrentIndex(0);
        Spin();
        main->TabSet()->setCurrentIndex(1);
        Spin();
        EXPECT_FALSE(closed->IsRemarksOpen()) << "switch " << i;
    }
    // The button toggles the pane, and the state set by the user survives later shows.
    closed->btnBottom->click();
    EXPECT_TRUE(closed->IsRemarksOpen());
    main->TabSet()->setCurrentIndex(0);
    Spin();
    main->TabSet()->setCurrentIndex(1);
    Spin();
    EXPECT_TRUE(closed->IsRemarksOpen());
    closed->btnBottom->click();
    EXPECT_FALSE(closed->IsRemarksOpen());
    // The first map's pane was never affected by the setting or the toggles.
    EXPECT_TRUE(open->IsRemarksOpen());
}
