// The start step: the command-line map, a missing one, a broken one.
#include "DiagramTestSupport.h"

#include "CVFileAssociation.h"
#include "CVOwnership.h"
#include "CVStartRead.h"
#include "FDiagram.h"
#include "ORBDiagramUI.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "ORBScrollBox.h"

#include <QDir>
#include <QFileInfo>
#include <QTabBar>

namespace {

class StartTest : public EditorTest
{
};

} // namespace

TEST_F(StartTest, OpensTheMapNamedOnTheCommandLine)
{
    const QString map = folder.File(QStringLiteral("计划 a*b.cv"));
    WriteMap(map);
    TDMUI::SetStartArguments({QStringLiteral("Corvanta"), map});
    CreateMain();
    ASSERT_EQ(Windows().size(), 1);
    TfrmDiagram *w = Windows().first();
    EXPECT_EQ(w->windowTitle(), QFileInfo(map).fileName());
    EXPECT_EQ(w->FileName(), map);
    EXPECT_FALSE(w->IsChanged());
    ASSERT_EQ(w->tsDoc->count(), 2);
    EXPECT_EQ(w->tsDoc->tabText(1), QStringLiteral("乙"));
    EXPECT_EQ(w->tsDoc->currentIndex(), 0);
    ASSERT_EQ(w->CurrentFrame()->Count(), 1);
    EXPECT_EQ(w->CurrentFrame()->GetItem(0)->Text(), QStringLiteral("计划"));
    // The sheet shows its first central topic.
    TORBGraphicNode *topic = w->CurrentFrame()->GetItem(0);
    EXPECT_TRUE(w->CurrentBox()->viewport()->rect().contains(
        w->CurrentBox()->SheetToClient(QPoint(topic->Left(), topic->Top()))));
    EXPECT_TRUE(prompt.exceptions().isEmpty());
}

TEST_F(StartTest, AMissingMapGivesANewMap)
{
    TDMUI::SetStartArguments({QStringLiteral("Corvanta"), folder.File(QStringLiteral("none.cv"))});
    CreateMain();
    ASSERT_EQ(Windows().size(), 1);
    EXPECT_EQ(Windows().first()->windowTitle(), QStringLiteral("新文档1"));
    EXPECT_TRUE(prompt.exceptions().isEmpty());
    // Every start writes the map-file association (here into the test's
    // own data folder).
    EXPECT_TRUE(CVFileAssociation(dataHome.path()).IsAssigned());
}

TEST_F(StartTest, ABrokenMapGivesTheMessageAndNoWindow)
{
    const QString broken = WriteFile(QStringLiteral("broken.cv"), "<corvanta name=\"corvanta\"><sheet");
    TDMUI::SetStartArguments({QStringLiteral("Corvanta"), broken});
    CreateMain();
    EXPECT_TRUE(Windows().isEmpty());
    ASSERT_EQ(prompt.exceptions().size(), 1);
    EXPECT_FALSE(prompt.exceptions().first().isEmpty());
}

TEST_F(StartTest, AFileOfAnotherKindIsRefusedWithTheMessage)
{
    const QString other = WriteFile(QStringLiteral("notes.cv"), "<?xml version=\"1.0\"?><map version=\"1.0\"/>\n");
    TDMUI::SetStartArguments({QStringLiteral("Corvanta"), other});
    CreateMain();
    EXPECT_TRUE(Windows().isEmpty());
    EXPECT_EQ(prompt.exceptions(),
              QStringList({QStringLiteral("无法打开 [ %1 ] 文件，请确认该文件的有效性").arg(other)}));
}

// The program begins reading the command line's map before its window
// exists; the editor takes that read over with the same outcomes.
TEST_F(StartTest, AReadBegunAtTheProgramsStartEndsAsTheEditorsOwnWould)
{
    struct TCase
    {
        const char *name;
        QByteArray content; // empty: a good map
        bool opens;
    };
    const TCase cases[] = {
        {"good.cv", QByteArray(), true},
        {"broken.cv", "<corvanta name=\"corvanta\"><sheet", false},
        {"other.cv", "<?xml version=\"1.0\"?><map version=\"1.0\"/>\n", false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        QString map = folder.File(QString::fromLatin1(c.name));
        if (c.content.isEmpty())
            WriteMap(map);
        else
            map = WriteFile(QString::fromLatin1(c.name), c.content);
        QByteArray program("Corvanta"), argument = QFile::encodeName(map);
        char *argv[] = {program.data(), argument.data(), nullptr};
        CVStartRead::Begin(2, argv);
        TDMUI::SetStartArguments({QStringLiteral("Corvanta"), map});
        const qsizetype messages = prompt.exceptions().size();
        CreateMain();
        EXPECT_FALSE(CVStartRead::Adopt(map).valid()) << "the editor took the read over";
        if (c.opens) {
            ASSERT_EQ(Windows().size(), 1);
            EXPECT_EQ(Windows().first()->FileName(), map);
            EXPECT_EQ(Windows().first()->CurrentFrame()->GetItem(0)->Text(), QStringLiteral("计划"));
            EXPECT_EQ(prompt.exceptions().size(), messages);
        } else {
            EXPECT_TRUE(Windows().isEmpty());
            EXPECT_EQ(prompt.exceptions().size(), messages + 1);
        }
        CVOwnership::DestroyAll();
        Spin();
    }
}

TEST_F(StartTest, AReadBegunForAnotherFileIsLeftAndTheEditorReadsItsOwn)
{
    const QString other = folder.File(QStringLiteral("other.cv"));
    const QString map = folder.File(QStringLiteral("map.cv"));
    WriteMap(other, QStringLiteral("别的"));
    WriteMap(map);
    QByteArray program("Corvanta"), argument = QFile::encodeName(other);
    char *argv[] = {program.data(), argument.data(), nullptr};
    CVStartRead::Begin(2, argv);
    TDMUI::SetStartArguments({QStringLiteral("Corvanta"), map});
    CreateMain();
    ASSERT_EQ(Windows().size(), 1);
    EXPECT_EQ(Windows().first()->CurrentFrame()->GetItem(0)->Text(), QStringLiteral("计划"));
    CVStartRead::Abandon(); // as the module's end does
    EXPECT_FALSE(CVStartRead::Adopt(other).valid());
}
