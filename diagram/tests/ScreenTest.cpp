// The editor in a real window: a new map with its central topic, the
// toolbar and the sheet tabs; the screenshot lands in the test output.
#include "DiagramTestSupport.h"

#include "FDiagram.h"
#include "ORBDiagramUI.h"
#include "ORBDiagramUIForm.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "ORBScrollBox.h"
#include "frmMain.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

TEST_F(EditorTest, ShowsANewMapWithItsCentralTopic)
{
    TfrmMain *w = CreateMain();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    Spin(300);
    ASSERT_EQ(Windows().size(), 1);
    TfrmDiagram *map = Windows().first();
    EXPECT_TRUE(map->isVisible());
    TORBScrollBox *box = map->CurrentBox();
    TORBGraphicNode *topic = map->CurrentFrame()->GetItem(0);
    const QPoint centre = box->SheetToClient(QPoint(topic->Left() + topic->Width() / 2,
                                                    topic->Top() + topic->Height() / 2));
    EXPECT_TRUE(box->viewport()->rect().contains(centre));

    const QString dir = qEnvironmentVariable("CV_TEST_OUTPUT_DIR", QDir::tempPath());
    QDir().mkpath(dir);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/diagram-new-map.png")));
    // The topic is drawn where it stands: not the sheet's white there.
    const QImage sheet = box->viewport()->grab().toImage();
    int ink = 0;
    for (int x = -20; x <= 20; ++x)
        if (sheet.pixelColor(centre + QPoint(x, 0)) != QColor(Qt::white))
            ++ink;
    EXPECT_GT(ink, 0);

    // The button beside the page tabs opens the next map.
    QTest::mouseClick(DMUI->UIRes()->btnAddNewDoc, Qt::LeftButton);
    Spin(200);
    ASSERT_EQ(Windows().size(), 2);
    EXPECT_EQ(Windows().last()->windowTitle(), QStringLiteral("新文档2"));
    EXPECT_EQ(Windows().last()->CurrentFrame()->Count(), 1);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        dir + QStringLiteral("/diagram-second-map.png")));
}
