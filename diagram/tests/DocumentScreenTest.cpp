// The editor in a real window: started with a map it shows that map, and
// Ctrl+S typed on the keyboard (through the X server) saves it. The
// photographs land in the test output.
#include "DiagramTestSupport.h"

#include "FDiagram.h"
#include "ORBDiagramUI.h"
#include "ORBFrameManager.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "ORBScrollBox.h"
#include "RealWindowKit.h"
#include "frmMain.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>

namespace {

// Runs xdotool while this program's event loop goes on (the keys it types
// come to this program).
void XdotoolLive(const QStringList &args)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), args);
    ASSERT_TRUE(tool.waitForStarted(5000));
    QElapsedTimer timer;
    timer.start();
    while (tool.state() != QProcess::NotRunning && timer.elapsed() < 10000)
        Spin(20);
}

} // namespace

TEST_F(EditorTest, StartedWithAMapShowsItAndCtrlSSavesIt)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) << "xdotool is missing";
    const QString map = folder.File(QStringLiteral("项目计划.cv"));
    WriteMap(map, QStringLiteral("项目计划"));
    TDMUI::SetStartArguments({QStringLiteral("Corvanta"), map});
    TfrmMain *w = CreateMain();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    Spin(300);

    ASSERT_EQ(Windows().size(), 1);
    TfrmDiagram *doc = Windows().first();
    EXPECT_EQ(doc->windowTitle(), QStringLiteral("项目计划.cv"));
    EXPECT_EQ(doc->tsDoc->tabText(0), QStringLiteral("甲"));
    TORBScrollBox *box = doc->CurrentBox();
    TORBGraphicNode *topic = doc->CurrentFrame()->GetItem(0);
    const QPoint centre = box->SheetToClient(QPoint(topic->Left() + topic->Width() / 2,
                                                    topic->Top() + topic->Height() / 2));
    EXPECT_TRUE(box->viewport()->rect().contains(centre)) << "the central topic is in view";
    SaveScreen(QStringLiteral("diagram-started-with-map.png"));

    // A change, then Ctrl+S from the keyboard: written, the "*" goes.
    doc->btnNewDocClick();
    ASSERT_EQ(doc->windowTitle(), QStringLiteral("项目计划.cv*"));
    const QString id = QString::number(w->winId());
    XdotoolLive({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
    Spin(200);
    XdotoolLive({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+s")});
    QElapsedTimer timer;
    timer.start();
    while (doc->IsChanged() && timer.elapsed() < 5000)
        Spin(50);
    EXPECT_EQ(doc->windowTitle(), QStringLiteral("项目计划.cv"));
    QFile saved(map);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("工作表3")) << "the new sheet is in the file";
    EXPECT_TRUE(prompt.requests.isEmpty()) << "a map with a file is saved without a dialog";
    Spin(200);
    SaveScreen(QStringLiteral("diagram-saved-with-ctrl-s.png"));
}
