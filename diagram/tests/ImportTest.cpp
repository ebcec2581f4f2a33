// Every import kind, both into a new untitled window (saving asks for a
// name) and as an extra sheet of the active map, plus when the import dialogs
// remember their choices and when they start over.
#include "DocumentTestSupport.h"

#include "CVFolderFrameManager.h"
#include "CVImportLimits.h"
#include "CorpusTestSupport.h"
#include "DiagramFileNames.h"
#include "FDiagram.h"
#include "ORBDiagramUI.h"
#include "ORBFrameManager.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "ORBSDIManager.h"
#include "frmMain.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <functional>

namespace {

// Drives each import command through scripted dialog answers and checks the windows, sheets and
// saved files that result. TearDown puts the topic limit back to kCVImportMaxTopics, because tests
// lower it through the static TCVImportCounter::SetMaxTopics and that setting outlives the test.
// WriteFolder builds a small folder for the folder import, and Peek queues a dialog answer that
// records the dialog's path text and new-document box, then rejects it so nothing is imported.
// Kind ties a source name to the action that imports it and the caption its dialog is expected to
// carry.
class ImportTest : public DocumentTest
{
protected:
    void TearDown() override
    {
        TCVImportCounter::SetMaxTopics(kCVImportMaxTopics);
        DocumentTest::TearDown();
    }
    // Makes name with an empty subfolder and a ten-byte text file, which is where the 10 Bytes
    // description looked for later comes from; returns the folder's path.
    QString WriteFolder(const QString &name)
    {
        QDir().mkpath(Path(name + QStringLiteral("/子目录")));
        QFile file(Path(name + QStringLiteral("/说明.txt")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0123456789");
        return Path(name);
    }
    // Reads what the next dialog shows and cancels it.
    void Peek(QString *edit, bool *newDoc)
    {
        prompt.dialogAnswers.enqueue([edit, newDoc](QDialog *d) {
            *edit = d->findChild<QLineEdit *>(QStringLiteral("Edit1"))->text();
            for (QCheckBox *box : d->findChildren<QCheckBox *>())
                if (box->text() == QStringLiteral("创建新文档"))
                    *newDoc = box->isChecked();
            return int(QDialog::Rejected);
        });
    }
};

struct Kind
{
    const char *name;
    // Pointer to the TDMUI member holding the action, applied to DMUI with ->* so one loop covers
    // every kind.
    QAction *TDMUI::*action;
    QString caption;
    QString filter;
};

} // namespace

TEST_F(ImportTest, EachKindOpensATabThatAsksForANameAtTheFirstSave)
{
    CreateMain();
    const Kind kinds[] = {
        {"freemind/fm100-testmap-small.mm", &TDMUI::actImportFreeMind, "导入 FreeMind文件", "FreeMind文件(*.mm)|*.mm"},
        {"xmind/x8-r377-pro-features.xmind", &TDMUI::actImportXMind, "导入 XMind文件", "XMind文件(*.xmind)|*.xmind"},
        {"mindmanager/mm23-test-dom.mmap", &TDMUI::actImportMindManager, "导入 MindManager文件",
         "MindManager(.mmap)|*.mmap"},
        {"plan.cdmz", &TDMUI::actImportConceptDrawMind, "导入 ConceptDraw MINDMAP文件",
         "ConceptDraw MINDMAP(.cdmz)|*.cdmz"},
        {"资料", &TDMUI::actImportFolder, "导入文件夹", QString()},
    };
    int saved = 0;
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        QString path;
        const QString name = QString::fromUtf8(kind.name);
        // ConceptDraw and folder sources are generated here; the other kinds come from the test
        // corpus.
        if (kind.action == &TDMUI::actImportConceptDrawMind)
            path = WriteConceptDraw(name, QStringLiteral("路线/图\t计划"));
        else if (kind.action == &TDMUI::actImportFolder)
            path = WriteFolder(name);
        else
            path = Corpus(name);
        // Corpus yields an empty path when the file is absent, and the kind is passed over.
        if (path.isEmpty())
            continue; // the corpus does not hold the file here
        prompt.requests.clear();
        const int before = Windows().size();
        // With no second argument the import goes to a new window, as the window count check below
        // shows.
        AnswerImport(path);
        Run(DMUI->*kind.action);
        ASSERT_EQ(Windows().size(), before + 1) << prompt.exceptions().join('\n').toStdString();
        TfrmDiagram *w = Windows().last();
        EXPECT_EQ(prompt.requests.first().text, kind.caption);
        EXPECT_EQ(w->windowTitle(), QFileInfo(path).fileName() + QLatin1Char('*'));
        EXPECT_TRUE(w->IsChanged());
        // The window reports the imported file as its name while the frame manager has none, which
        // is why the first save must ask.
        EXPECT_EQ(w->FileName(), path);
        EXPECT_TRUE(w->FrameManager->FileName.isEmpty());
        EXPECT_EQ(w->tsDoc->currentIndex(), 0);
        EXPECT_EQ(Current(), w);
        ExpectInStep(w);
        ASSERT_GT(w->SheetCount(), 0);
        EXPECT_GT(w->FrameManager->GetItem(0)->Count(), 0);

        // Importing it again selects its page.
        main->findChild<QTabWidget *>()->setCurrentIndex(0);
        AnswerImport(path);
        Run(DMUI->*kind.action);
        EXPECT_EQ(Windows().size(), before + 1);
        EXPECT_EQ(Current(), w);

        // The first save asks, proposing the first topic as a safe name.
        prompt.requests.clear();
        const QString target = Path(QStringLiteral("saved%1").arg(++saved));
        prompt.fileAnswers.enqueue(target);
        Run(DMUI->actSave);
        ASSERT_EQ(prompt.requests.size(), 1);
        const CVScriptedPrompt::Request &ask = prompt.requests.first();
        EXPECT_EQ(ask.kind, CVScriptedPrompt::SaveFile);
        EXPECT_EQ(ask.filter, QStringLiteral("*.cv|*.cv"));
        EXPECT_EQ(ask.suffix, QStringLiteral("cv"));
        // The proposal is the first topic's text made into a file name: for the generated
        // ConceptDraw map the topic 路线/图\t计划 loses its slash and tab to give 路线图计划.cv.
        EXPECT_EQ(QFileInfo(ask.caption).fileName(), DiagramFileNames::ProposedMapName(w->GetFirstDocName()));
        if (kind.action == &TDMUI::actImportConceptDrawMind) {
            EXPECT_EQ(QFileInfo(ask.caption).fileName(), QStringLiteral("路线图计划.cv"));
        }
        // The save appends the cv suffix to the typed saved1, saved2 and so on, and the star goes
        // with the changes.
        EXPECT_EQ(w->windowTitle(), QFileInfo(target).fileName() + QStringLiteral(".cv"));
        EXPECT_EQ(Tip(), QStringLiteral("保存文件成功"));

        // Reopened, it is the same map.
        const QStringList tabs = Tabs(w);
        const QString first = w->GetFirstDocName();
        const int topics = w->FrameManager->GetItem(0)->Count();
        Run(DMUI->actClose);
        EXPECT_EQ(Windows().size(), before);
        // Reopened by the name the save really wrote, suffix included.
        prompt.fileAnswers.enqueue(target + QStringLiteral(".cv"));
        Run(DMUI->actOpen);
        ASSERT_EQ(Windows().size(), before + 1);
        EXPECT_EQ(Tabs(Windows().last()), tabs);
        EXPECT_EQ(Windows().last()->GetFirstDocName(), first);
        EXPECT_EQ(Windows().last()->FrameManager->GetItem(0)->Count(), topics);
        EXPECT_FALSE(Windows().last()->IsChanged());
        EXPECT_TRUE(prompt.exceptions().isEmpty()) << prompt.exceptions().join('\n').toStdString();
    }
    // The kinds read from the real maps were passed over without them.
    CV_REQUIRE_CORPUS();
}

TEST_F(ImportTest, ClearingNewDocumentAddsASheetToTheCurrentMap)
{
    CV_REQUIRE_CORPUS();
    const QString mm = Corpus(QStringLiteral("freemind/fm100-testmap-small.mm"));
    if (mm.isEmpty())
        GTEST_SKIP() << "no FreeMind file in the corpus";
    CreateMain();
    TfrmDiagram *w = Windows().first();
    ASSERT_FALSE(w->IsChanged());
    for (int i = 1; i <= 2; ++i) {
        AnswerImport(mm, false);
        Run(DMUI->actImportFreeMind);
        ASSERT_EQ(Windows().size(), 1);
        // The start map has three sheets, so the first import makes four and puts the new tab,
        // named after the file's base name, at index 3; the second makes five.
        ASSERT_EQ(w->SheetCount(), 3 + i);
        EXPECT_EQ(w->tsDoc->tabText(2 + i), QStringLiteral("fm100-testmap-small"));
        EXPECT_EQ(w->tsDoc->currentIndex(), 2 + i);
        EXPECT_GT(w->CurrentFrame()->Count(), 0);
        ExpectInStep(w);
        EXPECT_TRUE(w->IsChanged());
    }

    // A folder brings the dialog's options along: here file sizes.
    const QString folder = WriteFolder(QStringLiteral("docs"));
    // Fills the path, ticks CheckBox4 and clears CheckBox5, then clicks Button2 and hands back the
    // result that click leaves on the dialog.
    prompt.dialogAnswers.enqueue([folder](QDialog *d) {
        d->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(folder);
        d->findChild<QCheckBox *>(QStringLiteral("CheckBox4"))->setChecked(true);
        d->findChild<QCheckBox *>(QStringLiteral("CheckBox5"))->setChecked(false);
        d->findChild<QPushButton *>(QStringLiteral("Button2"))->click();
        return d->result();
    });
    Run(DMUI->actImportFolder);
    // Three start sheets, two FreeMind sheets and the folder's.
    ASSERT_EQ(w->SheetCount(), 6);
    EXPECT_EQ(w->tsDoc->tabText(5), QStringLiteral("docs"));
    bool sized = false;
    // Walks every topic and its children recursively, since the size text can sit at any depth.
    std::function<void(TORBGraphicNode *)> walk = [&](TORBGraphicNode *n) {
        sized = sized || n->Description().contains(QStringLiteral("10 Bytes"));
        for (int i = 0; i < n->ChildCount(); ++i)
            walk(n->GetChildItem(i));
    };
    for (int i = 0; i < w->CurrentFrame()->Count(); ++i)
        walk(w->CurrentFrame()->GetItem(i));
    EXPECT_TRUE(sized);
    EXPECT_TRUE(prompt.exceptions().isEmpty()) << prompt.exceptions().join('\n').toStdString();
}

TEST_F(ImportTest, AFailingImportLeavesNoTabNoSheetAndTheModifiedStateAsItWas)
{
    CreateMain();
    TfrmDiagram *w = Windows().first();
    const QString cdmz = WriteConceptDraw(QStringLiteral("big.cdmz"), QStringLiteral("中心"));
    TCVImportCounter::SetMaxTopics(0); // the task below the main topic fails the import

    AnswerImport(cdmz, false);
    Run(DMUI->actImportConceptDrawMind);
    // Exactly one reported failure; the tab list, current tab and modified flag match the
    // untouched start map.
    ASSERT_EQ(prompt.exceptions().size(), 1);
    EXPECT_EQ(Tabs(w), QStringList({"工作表1", "工作表2", "工作表3"}));
    EXPECT_EQ(w->tsDoc->currentIndex(), 0);
    ExpectInStep(w);
    EXPECT_FALSE(w->IsChanged());

    // Into a window of its own: no window is left holding half the map.
    AnswerImport(cdmz, true);
    Run(DMUI->actImportConceptDrawMind);
    EXPECT_EQ(prompt.exceptions().size(), 2);
    EXPECT_EQ(Windows().size(), 1);
    // -1: no window is registered for the source file.
    EXPECT_EQ(DMUI->IsFileOpen(cdmz), -1);
}

// A file past what an import takes is whole: the message gives the limit
// and names the file, and does not send the user to a backup.
TEST_F(ImportTest, AnImportPastALimitSaysSoWithoutBlamingTheFile)
{
    CreateMain();
    const QString workbook = Path(QStringLiteral("many.xmind"));
    // One sheet past the limit, so the XMind case trips on sheets while the topic limit stays at
    // its usual value.
    ASSERT_TRUE(WriteXmindWorkbook(workbook, kCVImportMaxSheets + 1));
    const QString cdmz = WriteConceptDraw(QStringLiteral("big.cdmz"), QStringLiteral("中心"));
    const struct
    {
        QString path;
        QAction *TDMUI::*action;
        int maxTopics;
        QString limit;
    } cases[] = {
        {workbook, &TDMUI::actImportXMind, kCVImportMaxTopics,
         QStringLiteral("要导入的工作表太多（超过 %1 个），无法导入").arg(kCVImportMaxSheets)},
        {cdmz, &TDMUI::actImportConceptDrawMind, 0, QStringLiteral("要导入的主题太多（超过 0 个），导入已停止")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        TCVImportCounter::SetMaxTopics(c.maxTopics);
        prompt.requests.clear();
        AnswerImport(c.path, true);
        Run(DMUI->*c.action);
        EXPECT_EQ(Windows().size(), 1) << "no window holds part of the file";
        // The whole message list is compared, so exactly one message with the native path and the
        // limit text passes.
        EXPECT_EQ(prompt.exceptions(),
                  QStringList(QStringLiteral("无法打开文件 [ %1 ]：%2。").arg(QDir::toNativeSeparators(c.path), c.limit)));
    }
}

TEST_F(ImportTest, WithoutAnActivePageAnImportOpensAWindow)
{
    const QString cdmz = WriteConceptDraw(QStringLiteral("plan.cdmz"), QStringLiteral("中心"));
    CreateMain();
    Run(DMUI->actClose); // the start map is unmodified: it closes without a question
    ASSERT_TRUE(Windows().isEmpty());
    EXPECT_TRUE(prompt.messages().isEmpty());
    // The new-document box is cleared, yet with no window to take a sheet the import opens one,
    // titled with the file name and a star.
    AnswerImport(cdmz, false);
    Run(DMUI->actImportConceptDrawMind);
    ASSERT_EQ(Windows().size(), 1);
    EXPECT_EQ(Windows().first()->windowTitle(), QStringLiteral("plan.cdmz*"));
}

TEST_F(ImportTest, DialogsKeepTheirChoicesUntilAnotherFormatOrTheOpenCommand)
{
    const QString a = WriteConceptDraw(QStringLiteral("a.cdmz"), QStringLiteral("甲"));
    CreateMain();
    // A padded name is imported trimmed; a blank one is refused in the dialog.
    AnswerImport(QStringLiteral("   "));
    Run(DMUI->actImportConceptDrawMind);
    // A blank path is answered with a message and no window or sheet appears.
    EXPECT_EQ(prompt.messages(), QStringList({"请选择要导入的文件！"}));
    EXPECT_EQ(Windows().size(), 1);
    AnswerImport(QStringLiteral("  ") + a + QStringLiteral("  "), false);
    Run(DMUI->actImportConceptDrawMind);
    // The trimmed path imports as a fourth sheet of the start map.
    EXPECT_EQ(Windows().first()->SheetCount(), 4);

    QString edit;
    bool newDoc = true;
    Peek(&edit, &newDoc);
    Run(DMUI->actImportConceptDrawMind); // same format: the last choice is shown again
    // The padded text comes back as typed; trimming happens only on import.
    EXPECT_EQ(edit, QStringLiteral("  ") + a + QStringLiteral("  "));
    EXPECT_FALSE(newDoc);
    Peek(&edit, &newDoc);
    Run(DMUI->actImportFreeMind); // another format starts over
    EXPECT_EQ(edit, QString());
    EXPECT_TRUE(newDoc);
    EXPECT_EQ(Windows().first()->SheetCount(), 4) << "a cancelled dialog imports nothing";

    AnswerImport(a, false);
    Run(DMUI->actImportConceptDrawMind);
    // No file answer is queued, so the open dialog is cancelled; that alone resets the import
    // dialog shown next.
    Run(DMUI->actOpen); // cancelled, but the file dialog is made anew
    Peek(&edit, &newDoc);
    Run(DMUI->actImportConceptDrawMind);
    EXPECT_EQ(edit, QString());
    EXPECT_TRUE(newDoc);

    // The folder dialog keeps text and options for the next folder import.
    const QString folder = WriteFolder(QStringLiteral("docs"));
    prompt.dialogAnswers.enqueue([folder](QDialog *d) {
        d->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(folder);
        // CheckBox3 cleared and CheckBox4 ticked; the reader's flags below show they map to child
        // folders and file sizes.
        d->findChild<QCheckBox *>(QStringLiteral("CheckBox3"))->setChecked(false);
        d->findChild<QCheckBox *>(QStringLiteral("CheckBox4"))->setChecked(true);
        d->findChild<QPushButton *>(QStringLiteral("Button2"))->click();
        return d->result();
    });
    Run(DMUI->actImportFolder);
    ASSERT_EQ(Windows().size(), 2);
    // The new window's frame manager is the folder reader, so its options can be read back.
    auto *reader = dynamic_cast<TCVFolderFrameManager *>(Windows().last()->FrameManager);
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->IsFindChildDir());
    EXPECT_TRUE(reader->IsAddFileSizeInfo());
    // The folder link option is on though this answer never touched it.
    EXPECT_TRUE(reader->IsAddFolderLink());
    bool findChildren = true, sizes = false;
    prompt.dialogAnswers.enqueue([&](QDialog *d) {
        edit = d->findChild<QLineEdit *>(QStringLiteral("Edit1"))->text();
        findChildren = d->findChild<QCheckBox *>(QStringLiteral("CheckBox3"))->isChecked();
        sizes = d->findChild<QCheckBox *>(QStringLiteral("CheckBox4"))->isChecked();
        return int(QDialog::Rejected);
    });
    Run(DMUI->actImportFolder);
    // The second dialog opens with the last folder and both options as they were left.
    EXPECT_EQ(edit, folder);
    EXPECT_FALSE(findChildren);
    EXPECT_TRUE(sizes);
    EXPECT_TRUE(prompt.exceptions().isEmpty()) << prompt.exceptions().join('\n').toStdString();
}
