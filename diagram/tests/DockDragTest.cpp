// A user's drag of a side area's edge: the width it leaves is kept only
// within 201 to 499 px; exactly 200 (where the area opens) is refused.
#include "DiagramTestSupport.h"

#include "ORBDiagramUI.h"
#include "ORBDiagramUIForm.h"
#include "frmMain.h"

#include <QDockWidget>
#include <QLabel>
#include <QStyle>
#include <QTest>

TEST_F(EditorTest, DraggingASideAreasEdgeKeepsOnlyWidthsFrom201To499)
{
    CreateMain();
    main->setWindowState(Qt::WindowNoState);
    main->resize(1400, 900);
    Spin();
    auto *dock = new QDockWidget(QStringLiteral("资源管理器"), main);
    dock->setWidget(new QLabel(QStringLiteral("资源管理器")));
    DMUI->UIRes()->DockPanel(dock, TfrmUIRes::pnlLeft);
    Spin(50);
    ASSERT_EQ(dock->width(), 200);

    // Drags the separator right of the area by dx, as a user does.
    auto drag = [&](int dx) {
        const int extent = main->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, main);
        const QPoint start(dock->geometry().right() + 1 + extent / 2, dock->geometry().center().y());
        QTest::mousePress(main, Qt::LeftButton, Qt::NoModifier, start);
        // The main window applies a separator move from a timer.
        QTest::mouseMove(main, start + QPoint(dx / 2, 0));
        Spin(5);
        QTest::mouseMove(main, start + QPoint(dx, 0));
        Spin(5);
        QTest::mouseRelease(main, Qt::LeftButton, Qt::NoModifier, start + QPoint(dx, 0));
        Spin(20);
        return dock->width();
    };
    // Each drag passes halfway before it ends; a refused end keeps the last
    // width within 201..499 px it passed (Qt may place the edge a pixel off).
    const struct { int to; int kept; } steps[] = {
        {201, 201}, // one pixel wider: taken
        {200, 201}, // back to exactly 200: refused
        {350, 350},
        {499, 499},
        {540, 499}, // the area stops at 499
        {200, 350}, // passes 350, ends at 200: refused
        {150, 250},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.to);
        EXPECT_NEAR(drag(step.to - dock->width()), step.kept, 1);
        EXPECT_GT(dock->width(), 200);
        EXPECT_LT(dock->width(), 500);
    }
}
