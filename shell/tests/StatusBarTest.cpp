// The main window's status bar: the Insert panel follows every press of
// Insert whichever widget has the focus (also where Insert runs a command),
// and a clock tick repaints the clock's panel alone.

#include "CVOwnership.h"
#include "ShellTestSupport.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QStatusBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Each test gets its own program folder with quiet settings and an empty plug-in list. TearDown
// calls CVOwnership::DestroyAll after every test.
class StatusBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.WriteQuietSettings();
        folder.WriteFile(QStringLiteral("CVPlugin.ini"), "");
    }
    void TearDown() override { CVOwnership::DestroyAll(); }

    TempProgramFolder folder;
};

// Records the paint regions and layout requests that reach the watched widgets.
class PaintRecorder : public QObject
{
public:
    QMap<QObject *, QRegion> painted;
    int layouts = 0;

protected:
    // Paint regions are added up for each widget, so several paints show as their union. Layout
    // requests from all the watched widgets count together.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted[watched] += static_cast<QPaintEvent *>(event)->region();
        else if (event->type() == QEvent::LayoutRequest)
            ++layouts;
        // Every event is passed on; the recorder only watches and never filters anything out.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

TEST_F(StatusBarTest, InsertPanelFollowsEveryPressOfInsertWhereverTheFocusIs)
{
    auto *w = new TfrmMain;
    // Panel 1 already shows the overwrite state before the first clock tick.
    EXPECT_EQ(w->Panel(1)->text(), QStringLiteral("改写")) << "right at start, before any tick";
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));

    // A window of text fields and a view where Insert is a command, as the
    // editor's sheet has it.
    QWidget editor;
    auto *field = new QLineEdit(&editor);
    auto *sheet = new QWidget(&editor);
    sheet->setFocusPolicy(Qt::StrongFocus);
    // Insert as a widget-scoped shortcut on the sheet: it fires only while the sheet has the
    // focus, and the panel must still follow the key there.
    auto *addChild = new QAction(sheet);
    addChild->setShortcut(Qt::Key_Insert);
    addChild->setShortcutContext(Qt::WidgetShortcut);
    sheet->addAction(addChild);
    int added = 0;
    QObject::connect(addChild, &QAction::triggered, [&] { ++added; });
    auto *layout = new QVBoxLayout(&editor);
    layout->addWidget(field);
    layout->addWidget(sheet);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

    struct Step
    {
        const char *what;
        QWidget *focus;
        QKeyCombination key; // Key_unknown: no key, only the focus moves
        const char *shown;
    };
    // Each step moves the focus, may press a key, ticks the clock and reads panel 1. Insert in the
    // field switches to 插入, and Insert on the sheet switches back to 改写 while its command still
    // runs. A plain focus move and Shift+Insert both leave the state as it was.
    const Step steps[] = {
        {"in a text field", field, Qt::Key_Insert, "插入"},
        {"where Insert runs a command", sheet, Qt::Key_Insert, "改写"},
        {"focus moves: the state stays", field, Qt::Key_unknown, "改写"},
        {"Shift+Insert pastes and does not toggle", field, QKeyCombination(Qt::ShiftModifier, Qt::Key_Insert), "改写"},
        {"in the main window itself", w, Qt::Key_Insert, "插入"},
        {"back on the sheet", sheet, Qt::Key_Insert, "改写"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // The key goes to the window of the widget that has the focus, so steps in the main window
        // and in the editor window both reach their target.
        QWidget *window = step.focus->window();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        step.focus->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        if (step.key.key() != Qt::Key_unknown)
            QTest::keyClick(window->windowHandle(), step.key.key(), step.key.keyboardModifiers());
        w->tmrTimeTimer();
        EXPECT_EQ(w->Panel(1)->text(), QString::fromUtf8(step.shown));
    }
    // Two steps press Insert on the sheet, so the command must have run twice.
    EXPECT_EQ(added, 2) << "the command still runs";
}

TEST_F(StatusBarTest, AClockTickRepaintsOnlyTheClocksPanelAndNeverLaysOutTheBar)
{
    auto *w = new TfrmMain;
    w->resize(1200, 700);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // A first tick and short waits let the bar settle before the recorder is installed, so
    // start-up painting is not counted.
    QTest::qWait(50);
    w->tmrTimeTimer();
    QTest::qWait(50);

    PaintRecorder recorder;
    w->StatusBar()->installEventFilter(&recorder);
    for (int i = 0; i < 4; ++i)
        w->Panel(i)->installEventFilter(&recorder);
    const QString before = w->Panel(3)->text();
    // Up to two ticks: the shown second changes within 1.1 s.
    for (int tick = 0; tick < 2 && w->Panel(3)->text() == before; ++tick) {
        QTest::qWait(600);
        w->tmrTimeTimer();
    }
    ASSERT_NE(w->Panel(3)->text(), before);
    // Lets the repaints already queued arrive before the recorder is read.
    QTest::qWait(50);

    EXPECT_EQ(recorder.layouts, 0) << "the bar is not laid out again";
    EXPECT_FALSE(recorder.painted.value(w->Panel(3)).isEmpty()) << "the clock shows the new time";
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(recorder.painted.value(w->Panel(i)).isEmpty()) << "panel " << i << " is left alone";
    const QRect clock = w->Panel(3)->geometry();
    // Whatever the bar itself repaints must fall inside the clock panel's rectangle.
    EXPECT_TRUE(clock.contains(recorder.painted.value(w->StatusBar()).boundingRect()))
        << "the bar repaints no more than the clock's background";
    // The clock panel must be at least as wide as its text in its own font, so the date and time
    // are never cut off.
    EXPECT_GE(clock.width(), w->Panel(3)->fontMetrics().horizontalAdvance(w->Panel(3)->text()))
        << "the date and time fit";
}
