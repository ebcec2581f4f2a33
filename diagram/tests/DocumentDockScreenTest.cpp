// In a real X server: a map's tab dragged off the host's tab row with the
// mouse floats the map, its top strip drags it back with the preview shown,
// and the pictures of the floating window, the toolbar and menus, the sheet
// tabs and the dock bars' crosses land in the test output for review.
#include "DiagramTestSupport.h"

#include "CVTabSet.h"
#include "FDiagram.h"
#include "FDiagramDockGrip.h"
#include "ORBDiagramUI.h"
#include "ORBDock.h"
#include "ORBDockTransparentForm.h"
#include "ORBScrollBox.h"
#include "frmMain.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QTest>

namespace {

QString OutputDir()
{
    const QString dir = qEnvironmentVariable("CV_TEST_OUTPUT_DIR", QDir::tempPath());
    QDir().mkpath(dir);
    return dir;
}

void Shoot(const QString &name)
{
    Spin(150);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(OutputDir() + QLatin1Char('/') + name))
        << name.toStdString();
}

} // namespace

TEST_F(EditorTest, AMapTabDraggedOffFloatsAndItsStripDragsItBack)
{
    QApplication::setQuitOnLastWindowClosed(false);
    TfrmMain *w = CreateMain();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    NewMap();
    Spin(200);
    TfrmDiagram *map = Windows().first();
    QTabBar *bar = w->TabSet()->tabBar();
    const QPoint tab = bar->tabRect(0).center();

    // The mouse takes the first tab and pulls it down off the row.
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, tab);
    for (int dy = 10; dy <= 200; dy += 30)
        QTest::mouseMove(bar, tab + QPoint(40, dy));
    Spin(100);
    ASSERT_TRUE(map->IsFloating());
    QTest::mouseRelease(map, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    Spin(200);
    EXPECT_TRUE(map->IsFloating()) << "released off the row: still floating";
    EXPECT_EQ(w->TabSet()->count(), 1);
    map->btnNewDocClick(); // its caption takes the "*"
    EXPECT_EQ(map->windowTitle(), QStringLiteral("新文档1*"));
    map->move(300, 350);
    Shoot(QStringLiteral("diagram-floating-map.png"));

    // Its strip drags it back: over the tab row the preview shows where it
    // lands, the release docks it.
    TDiagramDockGrip *grip = map->pnlDockGrip;
    ASSERT_TRUE(grip->isVisible());
    QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, QPoint(40, 10));
    QTest::mouseMove(grip, QPoint(80, 10));
    const QPoint row = w->TabSet()->mapToGlobal(QPoint(w->TabSet()->width() / 2, 8));
    QTest::mouseMove(map, map->mapFromGlobal(row));
    Spin(100);
    ASSERT_TRUE(TORBTransparentDragDockObject::PreviewForm());
    EXPECT_TRUE(TORBTransparentDragDockObject::PreviewForm()->isVisible());
    Shoot(QStringLiteral("diagram-dock-preview.png"));
    QTest::mouseRelease(map, Qt::LeftButton, Qt::NoModifier, map->mapFromGlobal(row));
    Spin(200);
    EXPECT_FALSE(map->IsFloating());
    EXPECT_FALSE(TORBTransparentDragDockObject::PreviewForm()->isVisible());
    EXPECT_EQ(w->TabSet()->count(), 2);
    EXPECT_EQ(DMUI->CurrentWindow(), map);
}

TEST_F(EditorTest, ToolbarMenusSheetTabsAndDockBarsForReview)
{
    TfrmMain *w = CreateMain();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    Spin(300);
    Shoot(QStringLiteral("diagram-toolbar-tabs-docks.png"));
    // The Edit menu open, with its pictures.
    QMenu *edit = w->menuBar()->findChild<QMenu *>(QStringLiteral("mnuEdit"));
    ASSERT_TRUE(edit);
    edit->popup(w->menuBar()->mapToGlobal(QPoint(60, w->menuBar()->height())));
    Spin(200);
    Shoot(QStringLiteral("diagram-edit-menu.png"));
    edit->hide();
    QMenu *file = w->menuBar()->findChild<QMenu *>(QStringLiteral("mnuFile"));
    file->popup(w->menuBar()->mapToGlobal(QPoint(10, w->menuBar()->height())));
    Spin(200);
    Shoot(QStringLiteral("diagram-file-menu.png"));
    file->hide();
}
