// Topic editing in the real window, driven through the X server as a user
// drives it (xdotool): Ins, typing, Enter, Del, dragging a topic onto
// another and the hyperlink dialog. Screenshots land in the test output.
#include "DiagramTestSupport.h"

#include "FDiagram.h"
#include "ORBDiagramUI.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "ORBInplaceEdit.h"
#include "ORBScrollBox.h"
#include "frmMain.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

namespace {

class TopicEditScreenTest : public EditorTest
{
protected:
    // Runs xdotool and lets the program take the events it sent.
    static void Xdo(const QStringList &args)
    {
        QProcess xdo;
        xdo.start(QStringLiteral("xdotool"), args);
        ASSERT_TRUE(xdo.waitForStarted(5000));
        QElapsedTimer t;
        t.start();
        while (!xdo.waitForFinished(10) && t.elapsed() < 5000)
            Spin();
        EXPECT_EQ(xdo.state(), QProcess::NotRunning) << args.join(' ').toStdString();
        xdo.kill();
        xdo.waitForFinished(1000);
        Spin(150);
    }
    static QString N(int v) { return QString::number(v); }
    // Screen point of a topic's middle.
    static QPoint At(TfrmDiagram *map, const TORBGraphicNode *node)
    {
        TORBScrollBox *box = map->CurrentBox();
        const QPoint client = box->SheetToClient(
            QPoint(node->Left() + node->Width() / 2, node->Top() + node->Height() / 2));
        return box->viewport()->mapToGlobal(client);
    }
    static void Shot(const QString &name)
    {
        const QString dir = qEnvironmentVariable("CV_TEST_OUTPUT_DIR", QDir::tempPath());
        QDir().mkpath(dir);
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(dir + u'/' + name));
    }
    static TORBGraphicNode *Named(TORBGraphicFrame *frame, const QString &text)
    {
        for (TORBGraphicNode *n : frame->AllNodes())
            if (n->Text() == text)
                return n;
        return nullptr;
    }
};

} // namespace

TEST_F(TopicEditScreenTest, InsTypeEnterDelDragAndHyperlink)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) << "xdotool is missing";
    TfrmMain *w = CreateMain();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    Spin(300);
    TfrmDiagram *map = Windows().first();
    TORBGraphicFrame *frame = map->CurrentFrame();
    TORBGraphicNode *central = frame->GetItem(0);
    Xdo({"windowfocus", "--sync", N(int(w->winId()))});

    // Select the central topic with the mouse, then Ins: a child with its
    // text selected; typing replaces it, Enter names it, Enter adds a sibling.
    const QPoint c = At(map, central);
    Xdo({"mousemove", N(c.x()), N(c.y()), "click", "1"});
    ASSERT_EQ(frame->SelNode(), central);
    Xdo({"key", "Insert"});
    ASSERT_EQ(central->ChildCount(), 1);
    TORBGraphicNode *plan = central->FirstChild();
    EXPECT_EQ(plan->Left(), central->Left() + central->Width() + 50);
    EXPECT_EQ(map->CurrentBox()->Editor()->selectedText(), QStringLiteral("新建标题1"));
    Shot(QStringLiteral("topic-edit-1-ins.png"));
    Xdo({"type", "--delay", "40", "Plan"});
    Xdo({"key", "Return"});
    EXPECT_EQ(plan->Text(), QStringLiteral("Plan"));
    Xdo({"key", "Return"});
    ASSERT_EQ(central->ChildCount(), 2);
    EXPECT_EQ(central->LastChild()->Text(), QStringLiteral("新建标题2"));
    Xdo({"type", "--delay", "40", "Target"});
    Xdo({"key", "Return"});
    TORBGraphicNode *target = central->LastChild();
    EXPECT_EQ(target->Text(), QStringLiteral("Target"));
    Shot(QStringLiteral("topic-edit-2-typed.png"));

    // Del on a topic without children deletes it at once.
    Xdo({"key", "Return"});
    ASSERT_EQ(central->ChildCount(), 3);
    Xdo({"key", "Escape"});
    Xdo({"key", "Delete"});
    EXPECT_EQ(central->ChildCount(), 2);
    EXPECT_TRUE(prompt.requests.isEmpty());

    // Drag "Plan" onto "Target": it becomes Target's child, 50 px right of it.
    const QPoint from = At(map, plan), to = At(map, target);
    Xdo({"mousemove", N(from.x()), N(from.y()), "mousedown", "1"});
    for (int i = 1; i <= 6; ++i)
        Xdo({"mousemove", N(from.x() + (to.x() - from.x()) * i / 6),
             N(from.y() + (to.y() - from.y()) * i / 6 + 1)});
    Shot(QStringLiteral("topic-edit-3-dragging.png"));
    Xdo({"mouseup", "1"});
    EXPECT_EQ(plan->ParentNode(), target);
    EXPECT_EQ(plan->Left(), target->Left() + target->Width() + 50);
    EXPECT_EQ(plan->Top(), target->Top() - 10);
    Shot(QStringLiteral("topic-edit-4-dropped.png"));

    // The hyperlink dialog, shown and typed into for real.
    Xdo({"mousemove", N(At(map, target).x()), N(At(map, target).y()), "click", "1"});
    ASSERT_EQ(frame->SelNode(), target);
    prompt.dialogAnswers.enqueue([&](QDialog *d) {
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        Xdo({"windowfocus", "--sync", N(int(d->winId()))});
        d->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setFocus();
        Spin();
        Xdo({"key", "ctrl+a"});
        Xdo({"type", "--delay", "20", "https://example.org/plan"});
        Shot(QStringLiteral("topic-edit-5-hyperlink.png"));
        Xdo({"key", "Return"});
        QElapsedTimer t;
        t.start();
        while (d->isVisible() && t.elapsed() < 3000)
            Spin(20);
        return d->result();
    });
    DMUI->actAddLink->trigger();
    EXPECT_TRUE(prompt.dialogAnswers.isEmpty());
    EXPECT_EQ(target->Link(), QStringLiteral("https://example.org/plan"));
    Spin(200);
    Shot(QStringLiteral("topic-edit-6-linked.png"));
}
