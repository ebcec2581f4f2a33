// The side dock areas: opening at 200 px, the width a drag may leave, the
// title bar, and closing the last panel of an area.
#include "DiagramTestSupport.h"

#include "CVOwnership.h"
#include "ORBDiagramClasses.h"
#include "ORBDiagramUI.h"
#include "ORBDiagramUIForm.h"
#include "frmMain.h"

#include <QDockWidget>
#include <QLabel>
#include <QPointer>

namespace {

class DockTest : public EditorTest
{
protected:
    QDockWidget *Panel(const QString &title)
    {
        auto *dock = new QDockWidget(title, main);
        dock->setWidget(new QLabel(title));
        return dock;
    }
};

} // namespace

TEST_F(DockTest, SideAreasOpenAt200PixelsAndCloseWithTheirLastPanel)
{
    CreateMain();
    // Room for two side areas beside the map (the offscreen screen is small).
    main->setWindowState(Qt::WindowNoState);
    main->resize(1400, 900);
    Spin();
    // The editor's own panels step aside.
    for (QDockWidget *own : main->findChildren<QDockWidget *>())
        own->close();
    Spin();
    TfrmUIRes *res = DMUI->UIRes();
    QDockWidget *explorer = Panel(QStringLiteral("资源管理器"));
    QDockWidget *samples = Panel(QStringLiteral("样例库"));
    res->DockPanel(explorer, TfrmUIRes::pnlLeft);
    res->DockPanel(samples, TfrmUIRes::pnlLeft);
    Spin();
    EXPECT_EQ(main->dockWidgetArea(explorer), Qt::LeftDockWidgetArea);
    EXPECT_EQ(res->VisibleDocks(TfrmUIRes::pnlLeft), QList<QDockWidget *>({explorer, samples}));
    Spin(50);
    EXPECT_EQ(explorer->width(), 200);
    // Two on a side lie one above the other.
    EXPECT_LT(explorer->geometry().bottom(), samples->geometry().top());

    // The title bar: 20 px, caption and close image; the close image closes.
    auto *bar = qobject_cast<TORBDockTitleBar *>(explorer->titleBarWidget());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->height(), TORBDockTitleBar::BarHeight);
    EXPECT_EQ(bar->CloseRect(), QRect(bar->width() - 18, 2, 16, 16));

    explorer->close();
    EXPECT_EQ(res->VisibleDocks(TfrmUIRes::pnlLeft), QList<QDockWidget *>({samples}));
    samples->close();
    EXPECT_TRUE(res->VisibleDocks(TfrmUIRes::pnlLeft).isEmpty());

    // Showing a panel of a closed area opens the area again at 200 px.
    res->ShowDockForm(samples);
    Spin();
    EXPECT_TRUE(samples->isVisible());
    EXPECT_EQ(samples->width(), 200);
    // A floating panel is only shown.
    samples->setFloating(true);
    samples->hide();
    res->ShowDockForm(samples);
    EXPECT_TRUE(samples->isVisible());
    EXPECT_TRUE(samples->isFloating());
}

TEST_F(DockTest, ADragKeepsTheAreaBetween201And499Pixels)
{
    const struct { int width; bool accepted; } cases[] = {
        {0, false}, {200, false}, {201, true}, {350, true}, {499, true}, {500, false}, {800, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TfrmUIRes::SplitterCanResize(c.width), c.accepted) << c.width;
}

TEST_F(DockTest, PanelsLeaveTheMainWindowWithTheModule)
{
    CreateMain();
    QPointer<QDockWidget> panel = Panel(QStringLiteral("属性"));
    DMUI->UIRes()->DockPanel(panel, TfrmUIRes::pnlRight);
    CVOwnership::DestroyAll();
    Spin();
    EXPECT_TRUE(panel.isNull());
}
