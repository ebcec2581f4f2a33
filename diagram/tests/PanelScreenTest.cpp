// The editor in a real window with its four side panels docked: explorer
// over samples on the left, icons over attributes on the right. The
// screenshot lands in the test output.
#include "DiagramTestSupport.h"

#include "CVCategoryButtons.h"
#include "FAttrIcon.h"
#include "FAttrTools.h"
#include "FDemo.h"
#include "FDiagram.h"
#include "FExplorer.h"
#include "ORBChildNode.h"
#include "ORBDiagramUI.h"
#include "ORBGraphicFrame.h"
#include "frmMain.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QToolButton>

TEST_F(EditorTest, ShowsTheFourSidePanelsDocked)
{
    TfrmMain *w = CreateMain();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    Spin(300);
    const QRect mainRect = w->rect();
    for (QDockWidget *panel : std::initializer_list<QDockWidget *>{frmExplorer, frmDemo, frmAttrIcon,
                                                                  frmAttrTools}) {
        EXPECT_TRUE(panel->isVisible()) << panel->windowTitle().toStdString();
        EXPECT_FALSE(panel->isFloating());
        EXPECT_TRUE(mainRect.contains(panel->geometry())) << panel->windowTitle().toStdString();
    }
    EXPECT_LT(frmExplorer->geometry().right(), frmAttrIcon->geometry().left());

    // A palette icon on the central topic, as the user adds one.
    TfrmDiagram *map = Windows().first();
    auto *central = static_cast<TORBChildNode *>(map->CurrentFrame()->GetItem(0));
    central->DoClick();
    QTest::mouseClick(frmAttrIcon->cbTools->Button(2, 0), Qt::LeftButton);
    EXPECT_EQ(central->Images().size(), 1);
    Spin(200);

    const QString dir = qEnvironmentVariable("CV_TEST_OUTPUT_DIR", QDir::tempPath());
    QDir().mkpath(dir);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        dir + QStringLiteral("/diagram-side-panels.png")));
}
