/*
 * Tests the file and folder import dialogs through scripted answers queued in the order the
 * dialogs and browse requests occur. Typed names are trimmed, and blank ones are refused with a
 * message. Cancel or Esc empties the chosen name. The file dialog keeps its last name only while
 * its filter stays the same. Browsing fills the edit, and the folder options take effect only on
 * confirm.
 */
#include "DialogTestSupport.h"

#include "CVScriptedPrompt.h"
#include "FImportFile.h"
#include "FImportFolder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

std::function<void(QDialog *)> Type(const QString &text)
{
    return [text](QDialog *d) { Find<QLineEdit>(d, "Edit1")->setText(text); };
}

QString EditText(QDialog *d)
{
    return Find<QLineEdit>(d, "Edit1")->text();
}

// Filters are description|pattern strings, as the dialogs take them.
const QString kFreeMind = QStringLiteral("FreeMind文件(*.mm)|*.mm");
const QString kXMind = QStringLiteral("XMind文件(*.xmind)|*.xmind");

} // namespace

TEST(ImportDialogs, NamesAreTrimmedAndBlankOnesRefused)
{
    struct Case
    {
        const char *typed;
        QString fileName;    // after confirming
        bool refused;        // the "提示" box, dialog left open
    };
    // The blank and whitespace-only cases are both refused, so the check runs on trimmed text; the
    // first case shows outer spaces are removed and inner ones kept.
    const Case cases[] = {
        {"  /maps/a.mm  ", "/maps/a.mm", false},
        {"/maps/b c.mm", "/maps/b c.mm", false},
        {"   ", "", true},
        {"", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        CVScriptedPrompt prompt;
        TfrmImportFile file;
        file.SetFilter(kFreeMind);
        TfrmImportFolder folder;
        // Two answers, one for each dialog below, both typing the same text and confirming with
        // Button2.
        prompt.dialogAnswers.enqueue(Press("Button2", Type(c.typed)));
        prompt.dialogAnswers.enqueue(Press("Button2", Type(c.typed)));
        EXPECT_EQ(file.Execute(), c.refused ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(folder.Execute(), c.refused ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(file.FileName(), c.fileName);
        EXPECT_EQ(folder.FileName(), c.fileName);
        if (c.refused) {
            // The refusal box has the caption 提示 and the information icon, and the typed text
            // stays in the edit for correction.
            EXPECT_EQ(prompt.messages(), (QStringList{"请选择要导入的文件！", "请选择要导入的文件夹！"}));
            EXPECT_EQ(prompt.requests.at(1).caption, QStringLiteral("提示"));
            EXPECT_EQ(prompt.requests.at(1).icon, int(CVPrompt::MB_ICONINFORMATION));
            EXPECT_EQ(EditText(&file), QString::fromUtf8(c.typed)) << "input kept";
        }
    }
}

TEST(ImportDialogs, CancelEscAndCloseLeaveTheNameEmpty)
{
    CVScriptedPrompt prompt;
    TfrmImportFile file;
    TfrmImportFolder folder;
    // Four answers in call order: confirm /a.mm, cancel /b.mm, confirm /f, then close the folder
    // dialog.
    prompt.dialogAnswers.enqueue(Press("Button2", Type("/a.mm")));
    prompt.dialogAnswers.enqueue(Press("Button3", Type("/b.mm")));
    prompt.dialogAnswers.enqueue(Press("Button2", Type("/f")));
    prompt.dialogAnswers.enqueue(Dismiss(Type("/g")));
    file.Execute();
    ASSERT_EQ(file.FileName(), QStringLiteral("/a.mm"));
    // Cancelling after a confirmed run empties the name instead of keeping /a.mm.
    EXPECT_EQ(file.Execute(), QDialog::Rejected);
    EXPECT_TRUE(file.FileName().isEmpty());
    folder.Execute();
    ASSERT_EQ(folder.FileName(), QStringLiteral("/f"));
    EXPECT_EQ(folder.Execute(), QDialog::Rejected);
    EXPECT_TRUE(folder.FileName().isEmpty());
    EXPECT_EQ(Find<QPushButton>(&file, "Button3")->text(), QStringLiteral("取消(&C)"));
    EXPECT_TRUE(Find<QPushButton>(&file, "Button2")->isDefault());
}

TEST(ImportDialogs, SameFilterKeepsTheLastNameAnotherStartsOver)
{
    CVScriptedPrompt prompt;
    TfrmImportFile file;
    // A fresh file dialog has the all-files filter and the new-document box ticked.
    EXPECT_EQ(file.Filter(), QStringLiteral("*.*|*.*")) << "a fresh dialog";
    EXPECT_TRUE(Find<QCheckBox>(&file, "CheckBox1")->isChecked());
    file.SetFilter(kFreeMind);
    prompt.dialogAnswers.enqueue(Press("Button2", [](QDialog *d) {
        Find<QLineEdit>(d, "Edit1")->setText("/maps/a.mm");
        Find<QCheckBox>(d, "CheckBox1")->setChecked(false);
    }));
    file.Execute();
    EXPECT_FALSE(file.IsNewDoc());

    // Setting the same filter again keeps both the edit text and the confirmed name.
    file.SetFilter(kFreeMind);
    EXPECT_EQ(EditText(&file), QStringLiteral("/maps/a.mm"));
    EXPECT_EQ(file.FileName(), QStringLiteral("/maps/a.mm"));

    // A different filter clears the edit and the name and ticks the box again, while IsNewDoc
    // still reports the value taken on the last confirm.
    file.SetFilter(kXMind);
    EXPECT_TRUE(EditText(&file).isEmpty());
    EXPECT_TRUE(file.FileName().isEmpty());
    EXPECT_FALSE(file.IsNewDoc());
    EXPECT_TRUE(Find<QCheckBox>(&file, "CheckBox1")->isChecked());
    EXPECT_EQ(file.Filter(), kXMind);
}

TEST(ImportDialogs, BrowseFillsTheEditWithTheChosenPath)
{
    CVScriptedPrompt prompt;
    TfrmImportFile file;
    file.SetFilter(kXMind);
    TfrmImportFolder folder;
    // File answers in order: a chosen file, a cancelled file browse, a chosen folder and a
    // cancelled folder browse, with the empty strings as the cancels.
    prompt.fileAnswers << "/maps/x.xmind" << "" << "/data/tree" << "";
    prompt.dialogAnswers.enqueue(Press("Button1"));
    prompt.dialogAnswers.enqueue(Press("Button1"));
    prompt.dialogAnswers.enqueue(Press("Button1"));
    prompt.dialogAnswers.enqueue(Press("Button1"));
    file.Execute();
    // The file browse request passes the dialog's filter unchanged.
    EXPECT_EQ(prompt.requests.at(1).filter, kXMind);
    EXPECT_EQ(EditText(&file), QStringLiteral("/maps/x.xmind"));
    file.Execute(); // cancelled browse keeps the text
    EXPECT_EQ(EditText(&file), QStringLiteral("/maps/x.xmind"));
    folder.Execute();
    EXPECT_EQ(EditText(&folder), QStringLiteral("/data/tree"));
    folder.Execute();
    EXPECT_EQ(EditText(&folder), QStringLiteral("/data/tree"));
    EXPECT_EQ(prompt.requests.at(5).kind, CVScriptedPrompt::Directory);
    EXPECT_EQ(prompt.requests.at(5).text, QStringLiteral("请选择要导入的文件夹："));
}

TEST(ImportDialogs, FolderOptionsTakenOnConfirmAndKeptForTheNextImport)
{
    CVScriptedPrompt prompt;
    TfrmImportFolder folder;
    // By default every option is on except adding the file size.
    EXPECT_TRUE(folder.IsAddForderLink() && folder.IsAddFileLink() && folder.IsFindChildDir()
                && folder.IsNewDoc());
    EXPECT_FALSE(folder.IsAddFileSizeInfo());
    const char *boxes[] = {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5"};
    auto flip = [&](QDialog *d) {
        Find<QLineEdit>(d, "Edit1")->setText("/data");
        for (const char *b : boxes)
            Find<QCheckBox>(d, b)->toggle();
    };
    // Cancelled: the options read back are still the confirmed ones.
    prompt.dialogAnswers.enqueue(Press("Button3", flip));
    folder.Execute();
    EXPECT_TRUE(folder.IsAddForderLink());
    EXPECT_FALSE(folder.IsAddFileSizeInfo());
    // Confirming with no further changes takes the path and boxes left by the cancelled run, since
    // cancelling does not reset the controls.
    prompt.dialogAnswers.enqueue(Press("Button2"));
    folder.Execute();
    EXPECT_EQ(folder.FileName(), QStringLiteral("/data"));
    EXPECT_FALSE(folder.IsAddForderLink() || folder.IsAddFileLink() || folder.IsFindChildDir()
                 || folder.IsNewDoc());
    EXPECT_TRUE(folder.IsAddFileSizeInfo());
    // The boxes are not reset after confirming, so the next showing starts from these values.
    EXPECT_FALSE(Find<QCheckBox>(&folder, "CheckBox5")->isChecked()) << "kept for the next import";
}
