// Map windows that leave the host's tab bar and come back: the registry, the
// host's pages and the current window agree after every step; the close
// questions reach floating windows; the new-map button keeps clear of the
// tab row's scroll arrows.
#include "DiagramTestSupport.h"

#include "CVTabSet.h"
#include "FDiagram.h"
#include "FDiagramDockGrip.h"
#include "ORBDiagramUI.h"
#include "ORBDiagramUIForm.h"
#include "ORBDock.h"
#include "ORBDocumentDock.h"
#include "ORBSDIManager.h"
#include "ORBScrollBox.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTabBar>
#include <QToolButton>

#include <functional>

namespace {

class DocumentDockTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        QApplication::setQuitOnLastWindowClosed(false);
        CreateMain();
        main->setWindowState(Qt::WindowNoState);
        main->setGeometry(100, 100, 1200, 800);
        Spin(10);
    }

    TCVTabSet *Tabs() const { return main->TabSet(); }

    // Takes a map's page off the tab row as a tab dragged off does (the
    // window then floats where the pointer is, without a drag).
    void Float(TfrmDiagram *w)
    {
        const QPoint at = Tabs()->mapToGlobal(QPoint(300, 300));
        Tabs()->UndockPage(Tabs()->indexOf(w), at, QPoint(20, 10), false);
        Spin();
    }

    // A pointer point on the host's tab row.
    QPoint OnTabRow() const { return Tabs()->mapToGlobal(QPoint(Tabs()->width() / 2, 8)); }

    // Every registered window is a page or floats (never both, never
    // neither); the pages are registered windows; the registry's active
    // window and the editor's current window are `current`.
    void ExpectInStep(TfrmDiagram *current, const QString &step)
    {
        SCOPED_TRACE(step.toStdString());
        int docked = 0;
        for (TfrmDiagram *w : Windows()) {
            const bool page = Tabs()->indexOf(w) >= 0;
            EXPECT_NE(page, w->IsFloating()) << w->Title().toStdString();
            EXPECT_EQ(w->pnlDockGrip->isVisibleTo(w), w->IsFloating());
            // A floating window carries the commands' keys (Ctrl+S, Del ...).
            EXPECT_EQ(w->actions().contains(DMUI->actSave), w->IsFloating());
            if (page)
                ++docked;
            else
                EXPECT_TRUE(w->isVisible());
        }
        EXPECT_EQ(Tabs()->count(), docked);
        for (int i = 0; i < Tabs()->count(); ++i)
            EXPECT_GE(ORBSDIManager->IndexOfForm(Tabs()->widget(i)), 0);
        EXPECT_EQ(ORBSDIManager->ActiveForm(), current);
        EXPECT_EQ(DMUI->CurrentWindow(), current);
    }
};

class QuestionPrompt : public CVScriptedPrompt
{
public:
    int MessageBox(QWidget *parent, const QString &text, const QString &caption,
                   CVPrompt::Buttons buttons, CVPrompt::Icon icon) override
    {
        if (text.contains(QStringLiteral("是否要保存"))) {
            questions << text;
            return answers.isEmpty() ? CVPrompt::IDCANCEL : answers.dequeue();
        }
        return CVScriptedPrompt::MessageBox(parent, text, caption, buttons, icon);
    }
    QStringList questions;
    QQueue<int> answers;
};

} // namespace

TEST_F(DocumentDockTest, AMapFloatedEditedSavedDockedAndClosedKeepsRegistryPagesAndCurrentWindowInStep)
{
    TfrmDiagram *first = Windows().first();
    TfrmDiagram *second = NewMap();
    ASSERT_EQ(Windows().size(), 2);
    const QString path = folder.File(QStringLiteral("浮动.cv"));

    struct Step
    {
        const char *name;
        std::function<void()> act;
        TfrmDiagram *current;
        QString caption; // of the first map
    };
    const Step steps[] = {
        {"two pages", [] {}, second, QStringLiteral("新文档1")},
        {"the first map floats", [&] { Float(first); }, first, QStringLiteral("新文档1")},
        {"the page left behind is chosen", [&] {
             QApplication::setActiveWindow(main);
             Tabs()->setCurrentWidget(second);
             emit Tabs()->TabSetChange();
             Spin();
         }, second, QStringLiteral("新文档1")},
        {"the floating map takes the focus", [&] {
             first->activateWindow();
             QApplication::setActiveWindow(first);
             first->CurrentBox()->setFocus();
             Spin();
         }, first, QStringLiteral("新文档1")},
        {"an edit marks its caption", [&] { first->btnNewDocClick(); Spin(); }, first,
         QStringLiteral("新文档1*")},
        {"the save command saves the floating map", [&] {
             prompt.fileAnswers.enqueue(path);
             Run(DMUI->actSave);
         }, first, QStringLiteral("浮动.cv")},
        {"opening its file again shows the floating window", [&] {
             Tabs()->setCurrentWidget(second);
             emit Tabs()->TabSetChange();
             DMUI->OpenDocFile(path, oftCorvanta, false);
             Spin();
         }, first, QStringLiteral("浮动.cv")},
        {"dragged back onto the tab row it docks with a preview", [&] {
             TORBDocumentDockDrag *drag = TORBDocumentDockDrag::Start(first, QPoint(20, 10));
             ASSERT_TRUE(drag);
             drag->MoveTo(Tabs()->mapToGlobal(QPoint(10, Tabs()->height() - 10)));
             EXPECT_FALSE(TORBTransparentDragDockObject::PreviewForm()
                          && TORBTransparentDragDockObject::PreviewForm()->isVisible());
             drag->MoveTo(OnTabRow());
             ASSERT_TRUE(TORBTransparentDragDockObject::PreviewForm());
             EXPECT_TRUE(TORBTransparentDragDockObject::PreviewForm()->isVisible());
             drag->Drop(OnTabRow());
             Spin();
             EXPECT_FALSE(TORBTransparentDragDockObject::PreviewForm()->isVisible());
         }, first, QStringLiteral("浮动.cv")},
        {"floated again and closed", [&] {
             Float(first);
             first->close();
             Spin();
             first = nullptr;
             Tabs()->setCurrentWidget(second);
             emit Tabs()->TabSetChange();
         }, second, QString()},
    };
    for (const Step &step : steps) {
        step.act();
        ExpectInStep(step.current, QString::fromLatin1(step.name));
        if (first) {
            EXPECT_EQ(first->windowTitle(), step.caption) << step.name;
        }
    }
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(Windows(), QList<TfrmDiagram *>({second}));
    EXPECT_TRUE(prompt.exceptions().isEmpty());
}

TEST_F(DocumentDockTest, CloseAllAndQuitAskAboutAFloatingChangedMapAndCancelKeepsIt)
{
    QAction *closeAllWindows = main->findChild<QAction *>(QStringLiteral("actCloseAllWindow"));
    const struct
    {
        const char *command;
        std::function<void()> run;
    } commands[] = {
        {"editor's close all", [&] { Run(DMUI->actCloseAll); }},
        {"host's close all windows", [&] { Run(closeAllWindows); }},
        {"quit", [&] { main->close(); Spin(); }},
    };
    for (const auto &command : commands) {
        SCOPED_TRACE(command.command);
        QuestionPrompt questions;
        QPointer<TfrmDiagram> floating = NewMap();
        Float(floating);
        floating->btnNewDocClick(); // modified
        questions.answers.enqueue(CVPrompt::IDCANCEL);
        command.run();
        ASSERT_EQ(questions.questions.size(), 1);
        EXPECT_TRUE(questions.questions.first().contains(QStringLiteral("[ %1 ]").arg(floating->Title())));
        ASSERT_TRUE(floating);
        EXPECT_TRUE(floating->IsFloating());
        EXPECT_TRUE(floating->isVisible());
        EXPECT_TRUE(floating->IsChanged());
        EXPECT_GE(ORBSDIManager->IndexOfForm(floating), 0);
        EXPECT_TRUE(main->isVisible());
        EXPECT_FALSE(Tabs()->IsClosing());
        // No this time: the floating map goes like the pages.
        questions.answers.enqueue(CVPrompt::IDNO);
        if (QByteArray(command.command) == "quit")
            break; // the quit itself is the asan test's
        command.run();
        EXPECT_TRUE(floating.isNull());
        if (Windows().isEmpty())
            NewMap();
    }
}

TEST_F(DocumentDockTest, AFloatingWindowNeverDocksIntoAClosingHostAndLeavesTheScreenWithIt)
{
    QPointer<TfrmDiagram> floating = NewMap();
    Float(floating);
    floating->SetIsChanged(true);
    Tabs()->SetClosing(true);
    EXPECT_TRUE(Tabs()->DockRectAt(floating, OnTabRow()).isEmpty());
    EXPECT_FALSE(floating->Dock(OnTabRow()));
    ASSERT_TRUE(floating);
    EXPECT_TRUE(floating->IsFloating());
    EXPECT_TRUE(floating->isVisible());
    Tabs()->SetClosing(false);
    ASSERT_TRUE(floating->Dock(OnTabRow()));
    EXPECT_FALSE(floating->IsFloating());

    // An accepted quit: the floating window that answered hides with the
    // host and stays registered until the application's objects go.
    Float(floating);
    QuestionPrompt questions;
    questions.answers.enqueue(CVPrompt::IDNO);
    main->close();
    Spin();
    EXPECT_EQ(questions.questions.size(), 1);
    EXPECT_FALSE(main->isVisible());
    ASSERT_TRUE(floating);
    EXPECT_FALSE(floating->isVisible());
    EXPECT_TRUE(Tabs()->IsClosing());
    EXPECT_FALSE(floating->Dock(OnTabRow()));
}

TEST_F(DocumentDockTest, TheNewMapButtonStaysClearOfTheTabRowsScrollArrows)
{
    QToolButton *button = DMUI->UIRes()->btnAddNewDoc;
    QTabBar *bar = Tabs()->tabBar();
    auto barRect = [&] { return QRect(bar->mapTo(Tabs(), QPoint(0, 0)), bar->size()); };
    // Few tabs: 5 px right of the last one.
    NewMap();
    Spin();
    EXPECT_EQ(button->x(), barRect().left() + bar->tabRect(bar->count() - 1).right() + 1 + 5);
    for (int count : {12, 25}) {
        while (Windows().size() < count)
            NewMap();
        Spin(10);
        SCOPED_TRACE(count);
        const QRect row = barRect();

        EXPECT_FALSE(button->geometry().intersects(row))
            << "button " << button->x() << " row ends " << row.right();
        EXPECT_LE(button->geometry().right(), Tabs()->width());
        int arrows = 0;
        for (QToolButton *arrow : bar->findChildren<QToolButton *>()) {
            if (!arrow->isVisible())
                continue;
            ++arrows;
            EXPECT_FALSE(button->geometry().intersects(QRect(arrow->mapTo(Tabs(), QPoint(0, 0)), arrow->size())));
        }
        EXPECT_EQ(arrows, 2) << "the row scrolls";
        // The current (last) tab shows whole, and so does the first one
        // when it is chosen.
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(bar->currentIndex()))) ;
    }
    // Scrolled to the first tab: it shows from its left edge.
    Tabs()->setCurrentIndex(0);
    Spin();
    EXPECT_GE(bar->tabRect(0).left(), 0);
}
