// The dock preview on a real X server with a real pointer: clicks pass
// through it to the window below, and a real dock-widget drag shows it.
#include "ORBDock.h"
#include "RealWindowKit.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

TEST(DockPreviewOnScreen, ClicksPassThroughToWindowBelow)
{
    if (!HaveRealScreen())
        GTEST_SKIP() << "needs xdotool and an X server";

    // ClickTarget counts the presses it receives; any press there means the click went through the
    // preview.
    ClickTarget below;
    below.setGeometry(100, 100, 400, 300);
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));

    TORBTransparentDragDockObject drag(&below);
    // The preview rectangle lies inside below's window and covers its middle, including the point
    // clicked next.
    drag.SetDockRect(QRect(150, 150, 300, 200));
    drag.DrawDragDockImage();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(TORBTransparentDragDockObject::PreviewForm()));
    // Gives the preview a moment on screen before the pointer moves.
    QTest::qWait(100);

    // In the middle of the preview, which covers that part of the window.
    Xdotool({"mousemove", "300", "250", "click", "1"});
    // Waits up to three seconds for the click to reach the window below.
    EXPECT_TRUE(QTest::qWaitFor([&] { return below.presses > 0; }, 3000));
    drag.EraseDragDockImage();
}

TEST(DockPreviewOnScreen, RealDockWidgetDragShowsPreview)
{
    if (!HaveRealScreen())
        GTEST_SKIP() << "needs xdotool and an X server";

    QMainWindow mainWindow;
    mainWindow.setCentralWidget(new QWidget);
    mainWindow.setGeometry(100, 100, 900, 600);
    auto *panel = new QDockWidget(QStringLiteral("属性"), &mainWindow);
    panel->setWidget(new QWidget);
    mainWindow.addDockWidget(Qt::LeftDockWidgetArea, panel);
    TORBDockDragPreview *tracker = TORBDockDragPreview::Install(&mainWindow);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    QTest::qWait(200);

    // Each xdotool step is followed by 150 ms, so Qt sees the pointer events one at a time.
    auto run = [&](const QStringList &args) { Xdotool(args); QTest::qWait(150); };
    // Five pixels below the dock widget's top edge, where its title is grabbed for a drag.
    const QPoint title = panel->mapToGlobal(QPoint(panel->width() / 2, 5));
    const QPoint right = mainWindow.mapToGlobal(QPoint(mainWindow.width() - 20, mainWindow.height() / 2));
    run({"mousemove", QString::number(title.x()), QString::number(title.y())});
    run({"mousedown", "1"});
    // Ten equal steps move the pointer from the title to 20 pixels inside the main window's right
    // edge, so Qt's docking sees a hover there.
    for (int step = 1; step <= 10; ++step) {
        const QPoint p = title + (right - title) * step / 10;
        run({"mousemove", QString::number(p.x()), QString::number(p.y())});
    }
    TORBDockTransparentForm *preview = TORBTransparentDragDockObject::PreviewForm();
    const bool shown = QTest::qWaitFor([&] { return preview && preview->isVisible(); }, 2000);
    // The geometry is read before the button is released, because the release hides the preview.
    const QRect shownAt = preview ? preview->geometry() : QRect();
    run({"mouseup", "1"});
    EXPECT_TRUE(shown);
    EXPECT_TRUE(shownAt.contains(right)) << shownAt.x() << "," << shownAt.y() << " " << shownAt.width() << "x" << shownAt.height();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preview || !preview->isVisible(); }, 2000));
    // After the drop the tracker holds no drag object.
    EXPECT_EQ(tracker->DragObject(), nullptr);
}
