// The translucent dock preview: one shared click-through window, shown on
// draw and hidden on erase, and its use for a main window's dock widgets.
#include "CVOwnership.h"
#include "ORBDock.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QRubberBand>
#include <QTest>

#include <gtest/gtest.h>

TEST(DockPreview, DragsShareOneClickThroughWindow)
{
    QWidget below;

    TORBDockTransparentForm *preview = nullptr;
    {
        TORBTransparentDragDockObject first(&below);
        preview = TORBTransparentDragDockObject::PreviewForm();
        ASSERT_NE(preview, nullptr);
        EXPECT_FALSE(preview->isVisible()); // hidden until drawn
        EXPECT_FALSE(first.GetEraseWhenMoving());
        first.SetDockRect(QRect(120, 130, 200, 100));
        first.DrawDragDockImage();
        EXPECT_TRUE(preview->isVisible());
        EXPECT_EQ(preview->geometry(), QRect(120, 130, 200, 100));
        first.SetDockRect(QRect(150, 140, 180, 90)); // a move draws again
        first.DrawDragDockImage();
        EXPECT_EQ(preview->geometry(), QRect(150, 140, 180, 90));

        first.EraseDragDockImage();
        EXPECT_FALSE(preview->isVisible());
    }
    TORBTransparentDragDockObject second(&below);
    EXPECT_EQ(TORBTransparentDragDockObject::PreviewForm(), preview);
    second.SetDockRect(QRect(0, 0, 50, 60));
    second.DrawDragDockImage();
    EXPECT_TRUE(preview->isVisible());
    second.EraseDragDockImage();

    const Qt::WindowFlags flags = preview->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTransparentForInput);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_NEAR(preview->windowOpacity(), 100 / 255.0, 0.01);
    EXPECT_EQ(preview->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Highlight));
    EXPECT_TRUE(CVOwnership::Items().contains(preview)); // goes with the application object
}

TEST(DockPreview, FollowsMainWindowDockMarker)
{
    QMainWindow mainWindow;
    mainWindow.setGeometry(50, 60, 800, 600);
    auto *panel = new QDockWidget(QStringLiteral("属性"), &mainWindow);
    mainWindow.addDockWidget(Qt::LeftDockWidgetArea, panel);
    TORBDockDragPreview *tracker = TORBDockDragPreview::Install(&mainWindow);
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(TORBDockDragPreview::Install(&mainWindow), tracker);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));

    // What QMainWindow does while a dock widget hovers over a dock area.
    auto *marker = new QRubberBand(QRubberBand::Rectangle, &mainWindow);
    marker->setObjectName(QStringLiteral("qt_rubberband"));
    for (int drag = 0; drag < 2; ++drag) {
        marker->setGeometry(0, 20, 150, 400);
        marker->show();
        TORBDockTransparentForm *preview = TORBTransparentDragDockObject::PreviewForm();
        ASSERT_NE(preview, nullptr);
        ASSERT_NE(tracker->DragObject(), nullptr);
        EXPECT_TRUE(preview->isVisible());
        EXPECT_EQ(preview->geometry(), QRect(mainWindow.mapToGlobal(QPoint(0, 20)), QSize(150, 400)));
        marker->setGeometry(650, 20, 150, 400);
        EXPECT_EQ(preview->geometry().topLeft(), mainWindow.mapToGlobal(QPoint(650, 20)));
        EXPECT_NE(marker->graphicsEffect(), nullptr); // Qt's own marker paints nothing
        marker->hide();
        EXPECT_FALSE(preview->isVisible());
        EXPECT_EQ(tracker->DragObject(), nullptr);
    }
}
