// The drag ghost on a real X server with a real pointer: it follows a topic
// dragged out of the sheet view across a side panel, drawn over the panel,
// clicks pass through it to the window below, and it never takes the focus.

#include "RealWindowKit.h"
#include "TestNode.h"

#include "ORBFrameBox.h"
#include "ORBNodeDragForm.h"
#include "ORBNodeDragObject.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

void XRun(const QStringList &args)
{
    Xdotool(args);
    QTest::qWait(60);
}

void PointerTo(const QPoint &p)
{
    XRun({"mousemove", QString::number(p.x()), QString::number(p.y())});
}

QRgb ScreenPixel(const QPoint &p)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, p.x(), p.y(), 1, 1).toImage().pixel(0, 0);
}

} // namespace

TEST(DragGhostOnScreen, FollowsATopicDraggedAcrossTheSidePanel)
{
    if (!HaveRealScreen())
        GTEST_SKIP() << "needs xdotool and an X server";

    TORBGraphicFrame frame;
    frame.SetHorzRange(2000);
    frame.SetVertRange(2000);
    TestNode *a = AddRoot(frame, "A", 150, 100, 100, 40);
    QMainWindow window;
    auto *box = new TORBFrameBox;
    box->SetFrame(&frame);
    window.setCentralWidget(box);
    auto *panel = new QDockWidget(QStringLiteral("图标"), &window);
    auto *panelBody = new ClickTarget;
    panelBody->setMinimumWidth(260);
    panel->setWidget(panelBody);
    window.addDockWidget(Qt::LeftDockWidgetArea, panel);
    window.setGeometry(100, 100, 900, 600);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::qWait(200);

    const QPoint grab(20, 15); // inside the topic
    const QPoint start = box->viewport()->mapToGlobal(box->SheetToClient(a->BoundsRect().topLeft() + grab));
    const QPoint inPanel = panelBody->mapToGlobal(QPoint(60, 200));
    ASSERT_LT(inPanel.x() + 80, box->mapToGlobal(QPoint()).x()) << "the panel lies left of the view";
    PointerTo(start);
    XRun({"mousedown", "1"});
    for (int step = 1; step <= 8; ++step)
        PointerTo(start + (inPanel - start) * step / 8);

    TORBNodeDragForm *ghost = DragForm();
    ASSERT_TRUE(ghost);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ghost->isVisible(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ghost->pos() == inPanel - grab; }, 2000))
        << ghost->pos().x() << "," << ghost->pos().y();
    QTest::qWait(200);
    SaveScreen(QStringLiteral("drag-ghost-over-side-panel.png"));
    // Over the panel, beside the pointer, the topic's red shows (opaque:
    // Xvfb blends no windows).
    const QRgb over = ScreenPixel(inPanel + QPoint(40, 10));
    EXPECT_GT(qRed(over), 200);
    EXPECT_LT(qGreen(over), 60);
    EXPECT_EQ(QGuiApplication::focusWindow(), window.windowHandle()) << "the ghost took the focus";
    EXPECT_EQ(panelBody->presses, 0);

    XRun({"mouseup", "1"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ghost->isVisible(); }, 2000));
    QTest::qWait(100);
    const QRgb after = ScreenPixel(inPanel + QPoint(40, 10));
    EXPECT_LT(qRed(after) - qGreen(after), 50) << "the ghost left the panel";
}

TEST(DragGhostOnScreen, ClicksPassThroughItAndItTakesNoFocus)
{
    if (!HaveRealScreen())
        GTEST_SKIP() << "needs xdotool and an X server";

    ClickTarget below;
    below.setGeometry(100, 100, 400, 300);
    below.show();
    below.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&below));

    NodeDragObject->SourceCanvas = nullptr; // a blank image will do
    NodeDragObject->SourceRect = QRect(0, 0, 200, 100);
    NodeDragObject->StartPoint = QPoint(10, 10);
    NodeDragObject->Show(QPoint(160, 160));
    TORBNodeDragForm *ghost = DragForm();
    ASSERT_TRUE(ghost);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ghost));
    EXPECT_EQ(ghost->geometry(), QRect(150, 150, 200, 100));
    QTest::qWait(100);

    // In the middle of the ghost, which covers that part of the window.
    XRun({"mousemove", "250", "200", "click", "1"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return below.presses > 0; }, 3000));
    EXPECT_EQ(QGuiApplication::focusWindow(), below.windowHandle());
    NodeDragObject->Hide();
}
