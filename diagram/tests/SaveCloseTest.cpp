// Save, save as and the close question: a name is asked only when the map
// has no file, names and "*" change only once the file is written, two
// windows never share a file, and a refused or failed save keeps the window
// open with its changes, also when quitting and in close all.
#include "DocumentTestSupport.h"

#include "DiagramFileNames.h"
#include "FDiagram.h"
#include "ORBDiagramUI.h"
#include "ORBFrameManager.h"
#include "ORBSDIManager.h"
#include "frmMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>

#include <functional>

namespace {

class SaveCloseTest : public DocumentTest
{
protected:
    // A file where a folder should be: no one can write below it, root
    // included.
    QString Unwritable()
    {
        // Opening for writing creates the file, so the path below it has a file where its folder
        // should be, and nothing can be created there.
        QFile blocker(Path(QStringLiteral("blocker")));
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
        return Path(QStringLiteral("blocker/map.cv"));
    }
    // A new modified map, the current window.
    TfrmDiagram *ChangedMap()
    {
        // The extra sheet marks the map changed; the check that it is current matters because the
        // save and close commands act on the current window.
        TfrmDiagram *w = NewMap();
        w->btnNewDocClick(); // a fourth sheet
        EXPECT_TRUE(w->IsChanged());
        EXPECT_EQ(Current(), w);
        return w;
    }
};

} // namespace

// Seen from these cases, the stem of the name is cut to at most 251 UTF-8 bytes, so with ".cv" the
// name stays within 254 bytes.
TEST(ProposedMapName, IsASafeFileNameOfAtMost254Bytes)
{
    // Each of these characters takes 3 UTF-8 bytes: 83 of them make 249 bytes and 84 would make
    // 252, which is above 251, so 83 remain.
    const QString han(300, QChar(0x6C49));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case
    {
        QString text;
        QString expected;
    };
    // Separators are dropped but dots kept ("a/b/../c" gives "ab..c"); control characters, from
    // NUL to U+0085, are dropped. Text that is empty, or that has nothing left once cleaned, gives
    // an empty name.
    const Case cases[] = {
        {QStringLiteral("计划"), QStringLiteral("计划.cv")},
        {QStringLiteral("a/b/../c"), QStringLiteral("ab..c.cv")},
        {QString::fromUtf16(u"x\0y\n\tz\x7f\x85!", 9), QStringLiteral("xyz!.cv")},
        {QStringLiteral("///"), QString()},
        {QString(), QString()},
        {han, QString(83, QChar(0x6C49)) + QStringLiteral(".cv")}, // 249 bytes: a fourth would pass 251
        {QString(251, u'a') + u'b', QString(251, u'a') + QStringLiteral(".cv")},
        {QString(249, u'a') + emoji, QString(249, u'a') + QStringLiteral(".cv")}, // not cut inside
        {QString(247, u'a') + emoji, QString(247, u'a') + emoji + QStringLiteral(".cv")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        const QString name = DiagramFileNames::ProposedMapName(c.text);
        EXPECT_EQ(name, c.expected);
        EXPECT_LE(name.toUtf8().size(), 254);
    }
}

// Each Run of a save command with no file answer queued counts as a cancelled dialog, so the first
// save here only records the proposed name that came with the request.
TEST_F(SaveCloseTest, SaveAsksOnlyWithoutAFileAndChangesNamesOnlyOnceWritten)
{
    CreateMain();
    TfrmDiagram *w = Windows().first();
    w->SetIsChanged(true);

    // Cancelled: nothing changes.
    Run(DMUI->actSave);
    ASSERT_EQ(prompt.requests.size(), 1);
    // The request's caption carries the full proposed path; only its file name is checked here,
    // and its folder is checked in the last test.
    EXPECT_EQ(QFileInfo(prompt.requests.first().caption).fileName(), QStringLiteral("新主题1.cv"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("新文档1*"));
    EXPECT_TRUE(w->FileName().isEmpty());
    EXPECT_TRUE(w->FrameManager->FileName.isEmpty());

    const QString one = Path(QStringLiteral("one.cv"));
    // The answer has no extension, and the file that appears is one.cv, so the save adds ".cv"
    // itself.
    prompt.fileAnswers.enqueue(Path(QStringLiteral("one")));
    Run(DMUI->actSave);
    EXPECT_TRUE(QFileInfo(one).isFile());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("one.cv"));
    EXPECT_EQ(w->FileName(), one);
    EXPECT_EQ(w->FrameManager->FileName, one);
    EXPECT_EQ(Tip(), QStringLiteral("保存文件成功"));

    // With a file, save writes it without asking.
    w->btnNewDocClick();
    prompt.requests.clear();
    Run(DMUI->actSave);
    EXPECT_TRUE(prompt.requests.isEmpty());
    EXPECT_TRUE(Bytes(one).contains("工作表4"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("one.cv"));

    // Save as: cancelled, then onto a folder that cannot be written.
    w->SetIsChanged(true);
    // The bytes are kept so the end of this block can show that the cancelled and the failed save
    // as both left the old file untouched.
    const QByteArray saved = Bytes(one);
    Run(DMUI->actSaveAs);
    prompt.fileAnswers.enqueue(Unwritable());
    Run(DMUI->actSaveAs);
    // Only one exception for two save-as runs: the cancelled dialog reports nothing, and only the
    // unwritable target does.
    ASSERT_EQ(prompt.exceptions().size(), 1);
    EXPECT_TRUE(prompt.exceptions().first().startsWith(QStringLiteral("无法保存文件 [ ") + Unwritable()));
    // With the target path taken out, no run of two or more Latin letters may be left in the
    // message, so any reason the system gives in English never reaches the user.
    EXPECT_FALSE(QString(prompt.exceptions().first()).remove(Unwritable())
                     .contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))))
        << "the system's English reason stays in the log: " << prompt.exceptions().first().toStdString();
    // A failed save as keeps the old name and the "*" mark, because names change only once a file
    // is written.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("one.cv*"));
    EXPECT_EQ(w->FileName(), one);
    EXPECT_EQ(w->FrameManager->FileName, one);
    EXPECT_EQ(Bytes(one), saved);

    // A file deleted since asks again.
    QFile::remove(one);
    prompt.requests.clear();
    prompt.fileAnswers.enqueue(Path(QStringLiteral("two.cv")));
    Run(DMUI->actSave);
    ASSERT_EQ(prompt.requests.size(), 1);
    EXPECT_EQ(prompt.requests.first().kind, CVScriptedPrompt::SaveFile);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("two.cv"));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("two.cv"))).isFile());
}

// A window may not save onto a file that another window holds, even when the path is written
// differently.
TEST_F(SaveCloseTest, AnotherWindowsFileIsRefusedAsATarget)
{
    CreateMain();
    TfrmDiagram *first = Windows().first();
    const QString shared = Path(QStringLiteral("shared.cv"));
    prompt.fileAnswers.enqueue(shared);
    Run(DMUI->actSave);
    ASSERT_EQ(first->FileName(), shared);
    const QByteArray before = Bytes(shared);

    TfrmDiagram *second = ChangedMap();
    QDir().mkpath(Path(QStringLiteral("d")));
    // "d/../shared.cv" differs from shared.cv as text but is the same file, so the check has to
    // compare resolved paths; "d" is created first so the path can resolve.
    const QString sameFile = Path(QStringLiteral("d/../shared.cv"));
    prompt.requests.clear();
    prompt.fileAnswers.enqueue(sameFile);
    Run(DMUI->actSaveAs);
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages().first(),
              QStringLiteral("文件 [ %1 ] 已在另一个窗口中打开，请换一个文件名。").arg(sameFile));
    // The refusal is shown as a message box, so it is the last request, after the save dialog that
    // was answered with sameFile.
    EXPECT_EQ(prompt.requests.last().caption, QStringLiteral("提示"));
    EXPECT_EQ(Bytes(shared), before);
    EXPECT_TRUE(second->IsChanged());
    EXPECT_TRUE(second->FileName().isEmpty());
}

TEST_F(SaveCloseTest, TheCloseQuestionKeepsTheWindowUnlessTheMapIsSavedOrGivenUp)
{
    CreateMain();
    // Unmodified: no question.
    QPointer<TfrmDiagram> start = Windows().first();
    // A map without changes closes without a question; the QPointer turns null once the window is
    // deleted.
    Run(DMUI->actClose);
    EXPECT_FALSE(start);
    EXPECT_TRUE(prompt.messages().isEmpty());

    // None means no save dialog is reached, Cancelled means a dialog with no answer queued,
    // Written means a writable target, and Fails means the unwritable one.
    enum Save { None, Cancelled, Written, Fails };
    struct Case
    {
        const char *name;
        int answer;
        Save save;
        bool closes;
    };
    const Case cases[] = {
        {"cancel", CVPrompt::IDCANCEL, None, false},
        {"no", CVPrompt::IDNO, None, true},
        {"yes", CVPrompt::IDYES, Written, true},
        {"yes, save dialog cancelled", CVPrompt::IDYES, Cancelled, false},
        {"yes, save fails", CVPrompt::IDYES, Fails, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<TfrmDiagram> w = ChangedMap();
        const QString title = w->Title();
        prompt.requests.clear();
        prompt.messageAnswers.enqueue(c.answer);
        // Each case has its own target name, so only the "yes" case leaves a file behind, which is
        // what the check on the target below expects.
        const QString target = Path(QString::fromLatin1(c.name) + QStringLiteral(".cv"));
        if (c.save == Written)
            prompt.fileAnswers.enqueue(target);
        else if (c.save == Fails)
            prompt.fileAnswers.enqueue(Unwritable());
        Run(DMUI->actClose);

        ASSERT_GE(prompt.requests.size(), 1);
        const CVScriptedPrompt::Request &question = prompt.requests.first();
        EXPECT_EQ(question.text, QStringLiteral("[ %1 ] 已被修改过，是否要保存？").arg(title));
        EXPECT_EQ(question.caption, QStringLiteral("关闭"));
        EXPECT_EQ(question.buttons, int(CVPrompt::MB_YESNOCANCEL));
        EXPECT_EQ(question.icon, int(CVPrompt::MB_ICONQUESTION));
        EXPECT_EQ(bool(w), !c.closes);
        EXPECT_EQ(QFileInfo::exists(target), c.save == Written);
        EXPECT_EQ(prompt.exceptions().size(), c.save == Fails ? 1 : 0);
        // A window that stayed open still has its changes and its "*"; it is marked unchanged and
        // closed so that the next case starts with its own map alone.
        if (w) {
            EXPECT_TRUE(w->IsChanged());
            EXPECT_EQ(w->windowTitle(), title + QLatin1Char('*'));
            w->SetIsChanged(false);
            w->close();
            Spin();
        }
        prompt.requests.clear();
    }
}

TEST_F(SaveCloseTest, QuittingAsksEveryMapAndALaterRefusalKeepsThemAllOpen)
{
    CreateMain();
    Windows().first()->SetIsChanged(true);
    ChangedMap();
    // Asked last to first: No for the second map, Cancel for the first.
    prompt.messageAnswers << CVPrompt::IDNO << CVPrompt::IDCANCEL;
    EXPECT_FALSE(main->close());
    Spin();
    EXPECT_EQ(prompt.messages(), QStringList({"[ 新文档2 ] 已被修改过，是否要保存？",
                                              "[ 新文档1 ] 已被修改过，是否要保存？"}));
    // The No for the second map did not close it either: once one map refuses, the quit is called
    // off as a whole and both maps stay open with their changes.
    ASSERT_EQ(Windows().size(), 2);
    EXPECT_TRUE(Windows().at(0)->IsChanged());
    EXPECT_TRUE(Windows().at(1)->IsChanged());
    EXPECT_TRUE(main->isVisible());

    // Yes with a failing save refuses too.
    prompt.messageAnswers << CVPrompt::IDYES;
    prompt.fileAnswers << Unwritable();
    EXPECT_FALSE(main->close());
    Spin();
    EXPECT_EQ(prompt.exceptions().size(), 1);
    // Two messages from the first attempt plus one here: the Yes for the last map fails to save,
    // and that refusal ends the quit before the first map is asked.
    EXPECT_EQ(prompt.messages().size(), 3) << "the refusal stops the walk: the first map is not asked";
    EXPECT_EQ(Windows().size(), 2);
}

// Unlike quitting, close all goes on after a refusal: the unchanged first map closes without a
// question, Cancel keeps the second, and No closes the third.
TEST_F(SaveCloseTest, CloseAllClosesEveryWindowThatAgrees)
{
    CreateMain();
    QPointer<TfrmDiagram> first = Windows().first();
    QPointer<TfrmDiagram> second = ChangedMap();
    QPointer<TfrmDiagram> third = ChangedMap();
    // The answers are taken first to last: Cancel goes to the second map and No to the third.
    prompt.messageAnswers << CVPrompt::IDCANCEL << CVPrompt::IDNO;
    Run(DMUI->actCloseAll);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    EXPECT_FALSE(third);
    EXPECT_EQ(Windows(), QList<TfrmDiagram *>({second.data()}));
    EXPECT_TRUE(second->IsChanged());
}

TEST_F(SaveCloseTest, TheSaveDialogProposesTheUsersDocumentsNeverTheInstallation)
{
    // The documents folder as the desktop's user folders name it.
    QTemporaryDir home;
    // With XDG_CONFIG_HOME pointed at this folder, Qt reads user-dirs.dirs there, so the user's
    // documents folder becomes this temporary one.
    const QString documents = home.filePath(QStringLiteral("我的文档"));
    QDir().mkpath(documents);
    QDir().mkpath(home.filePath(QStringLiteral("config")));
    QFile dirs(home.filePath(QStringLiteral("config/user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    dirs.close();
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());

    CreateMain();
    // The installation's samples, in a folder of this installation's own.
    QFile::remove(folder.File(QStringLiteral("demo")));
    QDir().mkpath(folder.File(QStringLiteral("demo")));
    const QString sample = folder.File(QStringLiteral("demo/样例.cv"));
    WriteMap(sample);
    QDir().mkpath(Path(QStringLiteral("maps")));
    const QString own = Path(QStringLiteral("maps/plan.cv"));
    WriteMap(own);

    struct Case
    {
        const char *what;
        std::function<TfrmDiagram *()> open;
        QAction *command;
        QString folder; // where the proposed name lies
    };
    // A new map and a copy of a sample are both proposed in the documents folder, never in the
    // installation's demo folder. A map with a file is proposed in its own folder. The sample's
    // copy, opened again after the previous case, is proposed in maps.
    const Case cases[] = {
        {"a new map", [&] { return Windows().first(); }, DMUI->actSave, documents},
        {"a copy of a sample", [&] { DMUI->OpenDocFile(sample, oftCorvanta, true); return Windows().last(); },
         DMUI->actSave, documents},
        {"an own map, saved as", [&] { DMUI->OpenDocFile(own, oftCorvanta, false); return Windows().last(); },
         DMUI->actSaveAs, Path(QStringLiteral("maps"))},
        {"the sample's copy again, after a save elsewhere",
         [&] { DMUI->OpenDocFile(sample, oftCorvanta, true); return Windows().at(DMUI->IsFileOpen(sample)); },
         DMUI->actSave, Path(QStringLiteral("maps"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TfrmDiagram *w = c.open();
        ASSERT_TRUE(w);
        w->SetIsChanged(true);
        // The tab is made current so the command acts on this window and not on the one opened
        // last.
        ORBSDIManager->SetTabIndex(Windows().indexOf(w));
        prompt.requests.clear();
        Run(c.command); // cancelled
        ASSERT_EQ(prompt.requests.size(), 1);
        const QString proposed = prompt.requests.first().caption;
        EXPECT_EQ(QFileInfo(proposed).absolutePath(), c.folder) << proposed.toStdString();
        EXPECT_TRUE(proposed.endsWith(QStringLiteral(".cv")));
    }
    // The earlier value is put back so later tests see the environment they started with.
    qputenv("XDG_CONFIG_HOME", previous);
}
