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
#include <QProcess>
#include <QTabBar>

namespace {

// Same fixture as EditorTest, under a name of its own for these start cases.
class StartTest : public EditorTest
{
};

} // namespace

TEST_F(StartTest, OpensTheMapNamedOnTheCommandLine)
{
    // The space and the "*" make sure the path reaches the editor as one argument, unchanged.
    const QString map = folder.File(QStringLiteral("计划 a*b.cv"));
    WriteMap(map);
    TDMUI::SetStartArguments({QStringLiteral("Corvanta"), map});
    CreateMain();
    ASSERT_EQ(Windows().size(), 1);
    TfrmDiagram *w = Windows().first();
    EXPECT_EQ(w->windowTitle(), QFileInfo(map).fileName());
    EXPECT_EQ(w->FileName(), map);
    EXPECT_FALSE(w->IsChanged());
    // The written map has two sheets; the editor opens on the first, whose one central topic is
    // checked below.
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
    // The first argument stands for the program, as in argv; the second names a file that does not
    // exist.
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
    // The XML is cut off inside a sheet, so reading it fails; no window is left, and exactly one
    // message is reported.
    const QString broken = WriteFile(QStringLiteral("broken.cv"), "<corvanta name=\"corvanta\"><sheet");
    TDMUI::SetStartArguments({QStringLiteral("Corvanta"), broken});
    CreateMain();
    EXPECT_TRUE(Windows().isEmpty());
    ASSERT_EQ(prompt.exceptions().size(), 1);
    EXPECT_FALSE(prompt.exceptions().first().isEmpty());
}

TEST_F(StartTest, AFileOfAnotherKindIsRefusedWithTheMessage)
{
    const QString other = WriteFile(QStringLiteral("notes.cv"), "<?xml version=\"1.0\"?><notes/>\n");
    const QString freemind = WriteFile(QStringLiteral("plan.mm"), "<?xml version=\"1.0\"?><map version=\"1.0\"/>\n");
    // Each file gets a fresh start; DestroyAll and Spin tear down that start's objects before the
    // next one is made.
    for (const QString &file : {other, freemind}) {
        TDMUI::SetStartArguments({QStringLiteral("Corvanta"), file});
        CreateMain();
        EXPECT_TRUE(Windows().isEmpty());
        CVOwnership::DestroyAll();
        Spin();
    }
    // A ".cv" file with another root gets the general "cannot open" message, while the
    // FreeMind-style ".mm" file gets a message that points to the import command.
    EXPECT_EQ(prompt.exceptions(),
              QStringList({QStringLiteral("无法打开 [ %1 ] 文件，请确认该文件的有效性").arg(other),
                           QStringLiteral("[ %1 ] 是其他思维导图软件的文件，请用“文件 › 导入 › 导入FreeMind文件”把它导入。")
                               .arg(freemind)}));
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
    // "other.cv" has a map root under a ".cv" name, so it is refused just as the FreeMind file is.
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
        // The path is encoded with the local file-name encoding and handed to Begin in the
        // argc/argv form a program's main receives.
        QByteArray program("Corvanta"), argument = QFile::encodeName(map);
        char *argv[] = {program.data(), argument.data(), nullptr};
        CVStartRead::Begin(2, argv);
        TDMUI::SetStartArguments({QStringLiteral("Corvanta"), map});
        // Exceptions pile up across cases, so each case compares against the count taken just
        // before its own start.
        const qsizetype messages = prompt.exceptions().size();
        CreateMain();
        // Whether the read succeeded or failed, nothing is left to adopt afterwards.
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
    // The other map's topic text differs from the default, so the text checked below shows which
    // file the editor read.
    WriteMap(other, QStringLiteral("别的"));
    WriteMap(map);
    QByteArray program("Corvanta"), argument = QFile::encodeName(other);
    char *argv[] = {program.data(), argument.data(), nullptr};
    CVStartRead::Begin(2, argv);
    TDMUI::SetStartArguments({QStringLiteral("Corvanta"), map});
    CreateMain();
    ASSERT_EQ(Windows().size(), 1);
    EXPECT_EQ(Windows().first()->CurrentFrame()->GetItem(0)->Text(), QStringLiteral("计划"));
    // The read begun for the other file is never adopted; after Abandon it is gone as well.
    CVStartRead::Abandon(); // as the module's end does
    EXPECT_FALSE(CVStartRead::Adopt(other).valid());
}

// A module listed before the editor that fails in its entry ends the
// loading: neither the editor's entry nor its exit runs, yet the read of
// the command line's map that the editor began as the program started
// must not keep the real program from ending.
TEST_F(StartTest, TheProgramEndsWhenAModuleBeforeTheEditorFailedAndAMapWasNamed)
{
    const QString map = folder.File(QStringLiteral("计划.cv"));
    WriteMap(map);
    const QString failing = folder.CopyPlugin('A');
    // The failing plugin copy goes in a new first section of CVPlugin.ini, ahead of the sections
    // already there, so it loads before the editor.
    folder.WriteFile(QStringLiteral("CVPlugin.ini"), "[First]\nName=" + failing.toUtf8() + "\nIsPackaged=1\n\n"
                                                         + folder.ReadFile(QStringLiteral("CVPlugin.ini")));
    const QString program = folder.File(QStringLiteral("Corvanta"));
    // A real copy of the program runs in the test folder beside a link to its shared library, so
    // that folder's CVPlugin.ini is the one it uses.
    ASSERT_TRUE(QFile::copy(QStringLiteral(CV_INSTALL_DIR "/Corvanta"), program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QFile::link(QStringLiteral(CV_INSTALL_DIR "/libCVCommon.so"), folder.File(QStringLiteral("libCVCommon.so"))));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The plugin fails in its entry, and the program quits by itself once it runs, so it only ends
    // in time if nothing waits for the map's read.
    env.insert(QStringLiteral("CV_TEST_PLUGIN_FAIL"), QStringLiteral("TestPluginA:init"));
    env.insert(QStringLiteral("CV_TEST_PLUGIN_QUIT"), QStringLiteral("1")); // quits once running
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(program, {map});
    ASSERT_TRUE(run.waitForStarted(10000));
    // If it has not ended within 60 seconds, the process is killed so it does not outlive the
    // test.
    const bool ended = run.waitForFinished(60000);
    if (!ended) {
        run.kill();
        run.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << "the program still waits for the map's read at its end";
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0);
    // The log shows the failing module loaded, prepared with the map, entered, reported and
    // unloaded, and no entry or exit of the editor.
    EXPECT_EQ(folder.Log(),
              QStringList({QStringLiteral("load TestPluginA"), QStringLiteral("prepare TestPluginA ") + map,
                           QStringLiteral("init TestPluginA"),
                           QStringLiteral("error 插件模块 [ libTestPluginA.so ] 初始化失败：模块故障 TestPluginA"),
                           QStringLiteral("uninit TestPluginA services-gone")}));
}
