/*
 * Tests the link dialog's three pages (web address, file or folder, topic) against real files in a
 * temporary folder and three sheets. On the file page the header shows a warning when the file is
 * missing, or when the path is relative and the map was never saved. Relative paths resolve
 * against the saved map's folder, and a browsed file becomes relative only when it lies below that
 * folder. Result answers 1 for confirm, 2 for remove and 0 for cancel or close.
 */
#include "DialogTestSupport.h"

#include "CVLinkTopicModel.h"
#include "CVScriptedPrompt.h"
#include "FModifyLink.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

const QString kDefault = QStringLiteral("请在左侧选择超链接类型，在右侧输入链接内容。");
const QString kMissing = QStringLiteral("文件或文件夹不存在！");
const QString kUnsaved = QStringLiteral("　　当前工作簿在添加相对链接之前还没有保存。");

// A saved map "maps/plan.cv" with "maps/docs/a.txt" beside it and
// "other/b.txt" elsewhere, in a temporary folder.
class LinkFiles
{
public:
    LinkFiles()
    {
        // The files are created empty; the tests only need them to exist.
        QDir(dir.path()).mkpath("maps/docs");
        QDir(dir.path()).mkpath("other");
        for (const char *name : {"maps/plan.cv", "maps/docs/a.txt", "other/b.txt"}) {
            QFile f(Path(name));
            f.open(QIODevice::WriteOnly);
        }
    }
    QString Path(const QString &name) const { return dir.path() + u'/' + name; }
    QString Map() const { return Path("maps/plan.cv"); }

private:
    QTemporaryDir dir;
};

class ModifyLink : public ::testing::Test
{
protected:
    ModifyLink()
    {
        m1 = AddMain(sheet1, "Plan", 1000, 500);
        t1 = AddTopic(m1, "Task", 1200, 500);
        t2 = AddTopic(t1, "Step", 1400, 500);
        m2 = AddMain(sheet2, "Other", 1000, 500);
    }
    // Fills the dialog as the add-link command does.
    void Open(const QString &link, int kind, const QString &fileName = QString())
    {
        // The third sheet has no topics, for the cases about a sheet without a central topic.
        dialog.SetDocument({&sheet1, &sheet2, &empty}, {"画布 1", "画布 2", "空"}, fileName);
        dialog.SetLink(link);
        dialog.SetLinkType(kind);
    }
    template <class T> T *Get(const char *name) { return Find<T>(&dialog, name); }
    QString Edit2() { return Get<QLineEdit>("Edit2")->text(); }
    bool Relative() { return Get<QRadioButton>("rButton2")->isChecked(); }

    TORBFrameEx sheet1, sheet2, empty;
    TORBMainNode *m1, *m2;
    TORBChildNode *t1, *t2;
    TfrmModifyLink dialog;
    CVScriptedPrompt prompt;
};

} // namespace

TEST_F(ModifyLink, NoLinkOpensOnTheWebPageAndConfirmsTheDefaultAddress)
{
    Open(QString(), 0);
    EXPECT_EQ(Get<QStackedWidget>("PageControl1")->currentIndex(), 0);
    EXPECT_EQ(Get<QListWidget>("ListBox1")->currentRow(), 0);
    EXPECT_EQ(Get<QLineEdit>("Edit1")->text(), QStringLiteral("http://"));
    EXPECT_EQ(dialog.HeaderText(), kDefault);
    // The first request is the dialog itself, titled 修改超链接.
    prompt.dialogAnswers.enqueue(Press("Button2"));
    dialog.Execute();
    EXPECT_EQ(prompt.requests.at(0).text, QStringLiteral("修改超链接"));
    EXPECT_EQ(dialog.Result(), 1);
    EXPECT_EQ(dialog.LinkType(), 0);
    EXPECT_EQ(dialog.Link(), QStringLiteral("http://"));
}

TEST_F(ModifyLink, ButtonsAndEditLimits)
{
    EXPECT_EQ(Get<QPushButton>("Button3")->text(), QStringLiteral("取消(&C)"));
    EXPECT_TRUE(Get<QPushButton>("Button2")->isDefault());
    // A stored address or path longer than 200 characters is kept whole.
    const QString longUrl = QStringLiteral("https://example.org/") + QString(400, u'x');
    Open(longUrl, 0);
    EXPECT_EQ(Get<QLineEdit>("Edit1")->text(), longUrl);
    EXPECT_EQ(Get<QLineEdit>("Edit1")->maxLength(), 4096);
    EXPECT_EQ(Get<QLineEdit>("Edit2")->maxLength(), 4096);

    struct Case
    {
        const char *name;
        std::function<int(QDialog *)> answer;
        int result;
    };
    // Result 2 on either page shows that removal ignores which page is current; cancelling
    // discards even an edited address.
    const Case cases[] = {
        {"remove on the web page", Press("Button1"), 2},
        {"remove on the topic page",
         Press("Button1", [](QDialog *d) { Find<QListWidget>(d, "ListBox1")->setCurrentRow(2); }), 2},
        {"cancel", Press("Button3", [](QDialog *d) { Find<QLineEdit>(d, "Edit1")->setText("x"); }), 0},
        {"Esc or close box", Dismiss(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh dialog for each case, so edits from one case cannot carry into the next.
        TfrmModifyLink d;
        d.SetLink(longUrl);
        d.SetLinkType(0);
        prompt.dialogAnswers.enqueue(c.answer);
        d.Execute();
        EXPECT_EQ(d.Result(), c.result);
        EXPECT_EQ(d.Link(), longUrl) << "only confirming changes the link";
    }
}

TEST_F(ModifyLink, FileLinkOpensWithItsPathKindAndHeader)
{
    LinkFiles files;
    struct Case
    {
        QString link;
        bool saved;
        bool relative;
        QString header;
    };
    // The temporary path, a drive path and a UNC path are absolute; the last two do not exist and
    // give the missing warning. docs/a.txt resolves below the maps folder only once the map is
    // saved; unsaved, it shows the unsaved warning instead. A backslash separator resolves the
    // same way, and the docs folder counts as existing.
    const Case cases[] = {
        {files.Path("other/b.txt"), true, false, kDefault},
        {files.Path("other/none.txt"), true, false, kMissing},
        {"C:\\docs\\a.txt", true, false, kMissing},
        {"\\\\server\\share\\a.txt", false, false, kMissing},
        {"docs/a.txt", false, true, kUnsaved},
        {"docs/a.txt", true, true, kDefault},
        {"docs\\a.txt", true, true, kDefault},
        {"docs/none.txt", true, true, kMissing},
        {"docs", true, true, kDefault},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.link + (c.saved ? " saved" : " unsaved")).toStdString());
        TfrmModifyLink d;
        d.SetDocument({&sheet1}, {"画布 1"}, c.saved ? files.Map() : QString());
        d.SetLink(c.link);
        d.SetLinkType(1);
        EXPECT_EQ(Find<QRadioButton>(&d, "rButton2")->isChecked(), c.relative);
        EXPECT_EQ(d.HeaderText(), c.header);
        // The warning shows exactly when the header differs from the default text.
        EXPECT_EQ(d.WarningShown(), c.header != kDefault);
        prompt.dialogAnswers.enqueue(Press("Button2"));
        d.Execute();
        EXPECT_EQ(d.LinkType(), 1);
        EXPECT_EQ(d.Link(), c.link) << "stored as typed";
    }
}

TEST_F(ModifyLink, ChosenFileIsRelativeOnlyBelowTheMapsFolder)
{
    LinkFiles files;
    struct Case
    {
        const char *name;
        QString chosen;
        bool saved;
        bool relativeBefore;
        QString text;
        bool relativeAfter;
    };
    const QString elsewhere = files.Path("other/maps/docs/a.txt"); // holds the map's folder, later
    // Only the first case, a file below the saved map's folder with the relative option on, yields
    // a relative text and keeps that option. Every other case stores the absolute path and
    // switches the option to absolute. The /x prefix puts the map's folder inside the path but not
    // at its start.
    const Case cases[] = {
        {"below the map", files.Path("maps/docs/a.txt"), true, true, "docs/a.txt", true},
        {"elsewhere", files.Path("other/b.txt"), true, true, files.Path("other/b.txt"), false},
        {"map folder inside the path", QStringLiteral("/x") + files.Path("maps/docs/a.txt"), true, true,
         QStringLiteral("/x") + files.Path("maps/docs/a.txt"), false},
        {"never saved", files.Path("maps/docs/a.txt"), false, true, files.Path("maps/docs/a.txt"), false},
        {"absolute option", files.Path("maps/docs/a.txt"), true, false, files.Path("maps/docs/a.txt"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmModifyLink d;
        d.SetDocument({&sheet1}, {"画布 1"}, c.saved ? files.Map() : QString());
        d.SetLink(QString());
        d.SetLinkType(1);
        // The option is set before browsing because it decides whether the chosen file may be made
        // relative.
        Find<QRadioButton>(&d, c.relativeBefore ? "rButton2" : "rButton1")->setChecked(true);
        prompt.fileAnswers.enqueue(c.chosen);
        prompt.dialogAnswers.enqueue(Press("Button4"));
        d.Execute();
        // A file browse asks with the all-files filter.
        EXPECT_EQ(prompt.requests.last().filter, QStringLiteral("所有文件(*.*)|*.*"));
        EXPECT_EQ(Find<QLineEdit>(&d, "Edit2")->text(), c.text);
        EXPECT_EQ(Find<QRadioButton>(&d, "rButton2")->isChecked(), c.relativeAfter);
    }
}

TEST_F(ModifyLink, FolderBrowseAndTypingCheckTheFile)
{
    LinkFiles files;
    // Opens an empty link on the file page of a saved map, where the relative option is already
    // ticked.
    Open(QString(), 1, files.Map());
    prompt.fileAnswers.enqueue(files.Path("other"));
    prompt.dialogAnswers.enqueue(Press("Button5"));
    dialog.Execute();
    EXPECT_EQ(prompt.requests.at(1).kind, CVScriptedPrompt::Directory);
    EXPECT_EQ(prompt.requests.at(1).text, QStringLiteral("请选择一个文件夹。"));
    EXPECT_EQ(Edit2(), files.Path("other"));
    EXPECT_TRUE(Relative()) << "the option is not changed";
    EXPECT_EQ(dialog.HeaderText(), kDefault);

    auto *edit = Get<QLineEdit>("Edit2");
    // The header is rechecked on each edit: nothing/here resolves below the maps folder and does
    // not exist there.
    edit->setText("nothing/here");
    EXPECT_EQ(dialog.HeaderText(), kMissing);
    EXPECT_TRUE(dialog.WarningShown());
    edit->clear();
    EXPECT_EQ(dialog.HeaderText(), kMissing) << "clearing leaves the header";

    // Another page shows its own header; coming back shows the warning again.
    Get<QListWidget>("ListBox1")->setCurrentRow(0);
    EXPECT_EQ(dialog.HeaderText(), kDefault);
    EXPECT_FALSE(dialog.WarningShown());
    Get<QListWidget>("ListBox1")->setCurrentRow(1);
    EXPECT_EQ(dialog.HeaderText(), kMissing);
    EXPECT_TRUE(dialog.WarningShown());
    // docs/a.txt resolves below the maps folder and exists, so the default header returns.
    edit->setText("docs/a.txt");
    EXPECT_EQ(dialog.HeaderText(), kDefault);
    EXPECT_FALSE(dialog.WarningShown());

    // The option decides what a relative text names.
    Get<QRadioButton>("rButton1")->setChecked(true);
    // With the absolute option the same text is no longer resolved against the map's folder, so
    // the file is reported missing.
    EXPECT_EQ(dialog.HeaderText(), kMissing);
    Get<QRadioButton>("rButton2")->setChecked(true);
    EXPECT_EQ(dialog.HeaderText(), kDefault);
}

TEST_F(ModifyLink, TopicTreeShowsEverySheetExpandedWithTheLinkedTopicSelected)
{
    // Opens the topic page with t2's identifier as the link.
    Open(t2->Identifier(), 2);
    auto *tree = dialog.TopicTree();
    TCVLinkTopicModel *model = dialog.TopicModel();
    QStringList rows;
    // Walks the tree row by row. indexBelow visits only expanded children, so the list proves
    // every sheet is expanded. Each row is its text, prefixed with + when it has a parent and
    // followed by its image number: 0 for sheets, 1 for central topics, 2 for other topics.
    for (QModelIndex i = model->index(0, 0); i.isValid(); i = tree->indexBelow(i))
        rows << QString(model->parent(i).isValid() ? "+" : "") + i.data().toString()
                    + QString::number(i.data(TCVLinkTopicModel::ImageRole).toInt());
    // The empty sheet appears as a row with no children.
    EXPECT_EQ(rows, (QStringList{"画布 10", "+Plan1", "+Task2", "+Step2", "画布 20", "+Other1", "空0"}));
    EXPECT_EQ(model->TopicOf(tree->currentIndex()), t2);
    EXPECT_EQ(model->parent(model->IndexOf(t1)), model->IndexOf(m1));
    // A central topic's parent is its sheet's row.
    EXPECT_EQ(model->parent(model->IndexOf(m2)), model->index(1, 0));
}

TEST_F(ModifyLink, ConfirmingTheTopicPage)
{
    struct Case
    {
        const char *name;
        int row;         // sheet row chosen, or -1 for a topic
        QString linked;  // identifier stored; empty: refused
    };
    // Choosing a sheet links its first central topic. A sheet with no central topic, or no current
    // row, is refused with a message and the dialog stays open. The starting link is no topic's
    // identifier, so nothing starts selected.
    const Case cases[] = {
        {"a topic", -1, t1->Identifier()},
        {"a sheet: its first central topic", 1, m2->Identifier()},
        {"a sheet without central topic", 2, QString()},
        {"nothing", -2, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmModifyLink d;
        d.SetDocument({&sheet1, &sheet2, &empty}, {"画布 1", "画布 2", "空"}, QString());
        d.SetLink(QStringLiteral("not a number"));
        d.SetLinkType(2);
        prompt.requests.clear();
        prompt.dialogAnswers.enqueue(Press("Button2", [&](QDialog *) {
            TCVLinkTopicModel *model = d.TopicModel();
            // Row -1 selects t1, and -2 leaves the tree as it opened.
            if (c.row == -1)
                d.TopicTree()->setCurrentIndex(model->IndexOf(t1));
            else if (c.row >= 0)
                d.TopicTree()->setCurrentIndex(model->index(c.row, 0));
        }));
        d.Execute();
        if (c.linked.isEmpty()) {
            EXPECT_EQ(d.Result(), 0) << "the dialog stays open";
            EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("请选择要链接的主题")});
            EXPECT_EQ(prompt.requests.last().caption, QStringLiteral("提示"));
        } else {
            EXPECT_EQ(d.Result(), 1);
            EXPECT_EQ(d.LinkType(), 2);
            EXPECT_EQ(d.Link(), c.linked);
        }
    }
}

TEST(ModifyLinkPaths, AbsoluteForms)
{
    // Absolute: a leading slash, a drive letter and colon followed by either separator or nothing,
    // or a leading double backslash.
    for (const char *p : {"/a", "C:\\a", "c:/a", "\\\\srv\\a", "Z:"})
        EXPECT_TRUE(TfrmModifyLink::IsAbsolutePath(p)) << p;
    // Not absolute: plain or dotted relative paths, a digit before the colon, two letters before
    // it, and the empty string.
    for (const char *p : {"a", "a/b", "a\\b", "./a", "..\\a", "1:a", "ab:c", ""})
        EXPECT_FALSE(TfrmModifyLink::IsAbsolutePath(p)) << p;
}
