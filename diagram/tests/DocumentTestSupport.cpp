/*
 * Helpers for the document tests. They read files, look up corpus entries and write ConceptDraw
 * documents. They also queue scripted answers for the import dialog, name the window the commands
 * act on, and check that a map's tabs, sheet entries and sheet boxes agree. SetUp extends the
 * editor setup with a check on the test's own file folder.
 */
#include "DocumentTestSupport.h"

#include "CorpusTestSupport.h"
#include "FDiagram.h"
#include "ORBDiagramUI.h"
#include "ORBGraphicFrame.h"
#include "ORBScrollBox.h"
#include "frmMain.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>

void DocumentTest::SetUp()
{
    EditorTest::SetUp();
    // Stops the test when the temporary file folder could not be created.
    ASSERT_TRUE(files.isValid());
}

QByteArray DocumentTest::Bytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString DocumentTest::Corpus(const QString &relative)
{
    const QString path = CorpusDir() + QLatin1Char('/') + relative;
    // Empty when the corpus has no such regular file, so callers can skip.
    return QFileInfo(path).isFile() ? path : QString();
}

QString DocumentTest::WriteConceptDraw(const QString &name, const QString &mainTopic)
{
    const QString path = Path(name);
    // A failed write fails the test, but the path is still returned.
    EXPECT_TRUE(WriteConceptDrawDocument(path, mainTopic));
    return path;
}

void DocumentTest::AnswerImport(const QString &typed, bool newDoc)
{
    // The answer is queued, so it must be set before the command that opens the dialog. It types
    // the path into Edit1, sets or clears the box labelled 创建新文档, clicks Button2 and returns the
    // dialog's result.
    prompt.dialogAnswers.enqueue([typed, newDoc](QDialog *d) {
        d->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(typed);
        for (QCheckBox *box : d->findChildren<QCheckBox *>())
            if (box->text() == QStringLiteral("创建新文档"))
                box->setChecked(newDoc);
        d->findChild<QPushButton *>(QStringLiteral("Button2"))->click();
        return d->result();
    });
}

TfrmDiagram *DocumentTest::Current()
{
    return DMUI ? DMUI->CurrentWindow() : nullptr;
}

QStringList DocumentTest::Tabs(TfrmDiagram *w)
{
    QStringList tabs;
    for (int i = 0; i < w->tsDoc->count(); ++i)
        tabs << w->tsDoc->tabText(i);
    return tabs;
}

void DocumentTest::ExpectInStep(TfrmDiagram *w)
{
    // An assertion, so the loop below never reads past the frame manager's entries.
    ASSERT_EQ(w->tsDoc->count(), w->FrameManager->Count());
    for (int i = 0; i < w->tsDoc->count(); ++i) {
        EXPECT_EQ(w->tsDoc->tabText(i), w->FrameManager->GetItemText(i)) << "tab " << i;
        EXPECT_EQ(w->FrameManager->GetItem(i)->Caption, w->tsDoc->tabText(i)) << "sheet " << i;
    }
    auto *stack = w->findChild<QStackedWidget *>(QStringLiteral("pnlSheets"));
    EXPECT_EQ(stack->count(), w->tsDoc->count()) << "a sheet box for every tab, no other";
    // The stack's shown page must be the current sheet box.
    EXPECT_EQ(stack->currentWidget(), static_cast<QWidget *>(w->CurrentBox()));
}

QString DocumentTest::Tip() const
{
    QStatusBar *bar = main ? main->statusBar() : nullptr;
    if (!bar)
        return QString();
    // The Panel0 label wins; without it the bar's transient message is used, and without a main
    // window or status bar the result is empty.
    if (auto *panel0 = bar->findChild<QLabel *>(QStringLiteral("Panel0")))
        return panel0->text();
    return bar->currentMessage();
}
