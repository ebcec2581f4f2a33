// The settings dialog and the general page against a temporary program
// folder, the ".cv" association they keep, and the about box.

#include "CVError.h"
#include "CVFileAssociation.h"
#include "CVIniFile.h"
#include "CVOwnership.h"
#include "CVScriptedPrompt.h"
#include "ORBFuncUtils.h"
#include "ORBConfigManager.h"
#include "ShellTestSupport.h"
#include "frmAbout.h"
#include "frmCfgNormal.h"
#include "frmMain.h"
#include "frmSettings.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A plug-in's settings page: logs its reads and saves, can fail to save.
class PluginPage : public QWidget, public ICVConfigItem
{
public:
    // The page is a child of owner and so is destroyed with it; m_log is the folder whose log
    // records each read and save.
    PluginPage(const QString &name, QWidget *owner, const TempProgramFolder *log)
        : QWidget(owner), m_name(name), m_log(log)
    {
        hide();
    }
    CV_NOT_REFCOUNTED_IMPL
    bool QueryInterface(const QUuid &iid, void **obj) override
    {
        return cvQueryInterfaces<ICVConfigItem>(this, iid, obj);
    }
    QString GetName() override { return m_name; }
    QString GetDescription() override { return m_name + QStringLiteral(" 的设置"); }
    QWidget *GetConfigForm() override { return this; }
    // Logs before it fails, so a failing read still shows in the log.
    void ReadConfig() override
    {
        m_log->AppendLog(QStringLiteral("read ") + m_name);
        if (failRead)
            throw CVError(QStringLiteral("无法读取 ") + m_name);
    }
    void SaveConfig() override
    {
        m_log->AppendLog(QStringLiteral("save ") + m_name);
        if (failSave)
            throw CVError(QStringLiteral("无法保存 ") + m_name);
    }
    // Public so a test can set it before the dialog is built or OK is clicked.
    bool failSave = false;
    bool failRead = false;

private:
    QString m_name;
    // Not owned; it points at the fixture's folder, which outlives the pages made in each test.
    const TempProgramFolder *m_log;
};

// Each test gets a fresh program folder and a scripted prompt that answers modal dialogs and
// records shown errors.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", folder.File(QStringLiteral("data")).toUtf8());
        // An empty list lets the main window start with no modules and no missing-list error.
        folder.WriteFile(QStringLiteral("CVPlugin.ini"), "");
    }
    void TearDown() override
    {
        // The tests create TfrmMain with new and never delete it; DestroyAll runs before the data
        // folder variable is cleared.
        CVOwnership::DestroyAll();
        qunsetenv("XDG_DATA_HOME");
    }

    // Looks the box up on the general page by object name, so renaming a checkbox in the form
    // breaks these tests.
    QCheckBox *Box(const char *name) { return frmCfgNormal->findChild<QCheckBox *>(QLatin1String(name)); }

    // Runs the settings command; answer acts on the dialog instead of the user.
    void RunSettings(TfrmMain *w, std::function<void(TfrmSettings *)> answer)
    {
        // Queued before the trigger because the action runs the dialog modally; the prompt hands
        // the dialog to this answer, and its result (Accepted after btnOK, Rejected after
        // btnCancel) becomes the dialog's outcome.
        prompt.dialogAnswers.enqueue([answer](QDialog *dialog) {
            auto *settings = qobject_cast<TfrmSettings *>(dialog);
            // Checked rather than asserted so a wrong dialog type fails the test without calling
            // answer on null.
            EXPECT_TRUE(settings);
            if (settings)
                answer(settings);
            return dialog->result();
        });
        // The trigger is synchronous: when it returns, the answer has run and the dialog is gone.
        w->findChild<QAction *>(QStringLiteral("actSettings"))->trigger();
    }
    // A real click, so the dialog's own button handler runs, saving or cancelling as the user
    // would.
    static void Click(TfrmSettings *dialog, const char *button)
    {
        dialog->findChild<QPushButton *>(QLatin1String(button))->click();
    }

    TempProgramFolder folder;
    CVScriptedPrompt prompt;
};

} // namespace

TEST_F(SettingsTest, FirstOkCreatesTheSettingsFileWithTheThreeSwitchesAndTheAssociation)
{
    auto *w = new TfrmMain;
    // Before any settings file exists, all three switches start on.
    EXPECT_TRUE(frmCfgNormal->CloseAppTip && frmCfgNormal->ORBExt && frmCfgNormal->ORBUpdate);
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("Corvanta.ini"))));

    RunSettings(w, [](TfrmSettings *d) { Click(d, "btnOK"); });
    const CVIniFile ini(folder.File(QStringLiteral("Corvanta.ini")));
    // Exactly these three keys, in this order, in the Normal section.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Normal")), QStringList({"CloseAppTip", "CVExt", "CVUpdate"}));
    for (const char *key : {"CloseAppTip", "CVExt", "CVUpdate"})
        EXPECT_EQ(ini.ReadString(QStringLiteral("Normal"), QLatin1String(key)), QStringLiteral("1")) << key;

    const CVFileAssociation association(folder.File(QStringLiteral("data")));
    const QString program = folder.File(QStringLiteral("Corvanta"));
    EXPECT_EQ(association.ReadValue(QStringLiteral(".cv")), QStringLiteral("cvfile"));
    // For a program at path P the open command is "P" "%1", both quoted so paths with spaces
    // survive.
    EXPECT_EQ(association.ReadValue(QStringLiteral("cvfile\\shell\\open\\command")),
              QStringLiteral("\"%1\" \"%2\"").arg(program, QStringLiteral("%1")));
    EXPECT_EQ(association.ReadValue(QStringLiteral("cvfile\\DefaultIcon")), program + QStringLiteral(",0"));
    // The icon value is marked expandable rather than stored as a plain string.
    EXPECT_TRUE(association.IsExpandable(QStringLiteral("cvfile\\DefaultIcon")));
    EXPECT_TRUE(QFile::exists(association.MimeFile()));
    EXPECT_TRUE(QFile::exists(association.DesktopFile()));
}

TEST_F(SettingsTest, CancelLeavesTheFileByteForByteAndTheBoxesShowTheStoredValues)
{
    // A comment line, CRLF endings, a blank line, an unknown key and a foreign section: any
    // rewrite on Cancel would change these bytes.
    const QByteArray stored = "; kept by hand\r\n[Normal]\r\nExplorerPath=/home/someone/maps\r\nCloseAppTip=0\r\n"
                              "CVUpdate=7\r\n\r\n[Other]\r\nKey=Value\r\n";
    folder.WriteFile(QStringLiteral("Corvanta.ini"), stored);
    auto *w = new TfrmMain;
    RunSettings(w, [this](TfrmSettings *d) {
        // CloseAppTip=0 shows unchecked and CVUpdate=7 shows checked, so any non-zero value counts
        // as on.
        EXPECT_FALSE(Box("chkCloseTip")->isChecked());
        EXPECT_TRUE(Box("chkORBUpdate")->isChecked());
        Box("chkCloseTip")->setChecked(true);
        Box("chkORBUpdate")->setChecked(false);
        Click(d, "btnCancel");
    });
    EXPECT_EQ(folder.ReadFile(QStringLiteral("Corvanta.ini")), stored);
    // The flag follows the stored file, not the box edited before Cancel.
    EXPECT_FALSE(frmCfgNormal->CloseAppTip);

    // The second opening shows the stored values again; the edits cancelled above do not carry
    // over.
    RunSettings(w, [this](TfrmSettings *d) {
        EXPECT_FALSE(Box("chkCloseTip")->isChecked());
        EXPECT_TRUE(Box("chkORBUpdate")->isChecked());
        Click(d, "btnCancel");
    });
    EXPECT_EQ(folder.ReadFile(QStringLiteral("Corvanta.ini")), stored);
}

TEST_F(SettingsTest, OkKeepsAnotherModulesKeyAndRemovesOnlyOurAssociation)
{
    folder.WriteFile(QStringLiteral("Corvanta.ini"),
                     "[Normal]\nExplorerPath=/home/someone/maps\nCVExt=1\n[Window]\nLeft=10\n");
    auto *w = new TfrmMain;
    // The first OK, with CVExt=1 in the file, registers the association.
    RunSettings(w, [](TfrmSettings *d) { Click(d, "btnOK"); });
    CVFileAssociation association(folder.File(QStringLiteral("data")));
    ASSERT_TRUE(association.IsAssigned());

    // Another program has taken ".cv" since, and has a desktop entry of its own.
    association.WriteValue(QStringLiteral(".cv"), QStringLiteral("otherfile"));
    association.WriteValue(QStringLiteral("otherfile\\shell\\open\\command"), QStringLiteral("other \"%1\""));
    const QString foreignEntry = folder.File(QStringLiteral("data/applications/other.desktop"));
    folder.WriteFile(QStringLiteral("data/applications/other.desktop"),
                     "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\n");

    // The hidden box follows the file: CVExt=0 makes every OK remove ours.
    CVIniFile(folder.File(QStringLiteral("Corvanta.ini"))).WriteString(QStringLiteral("Normal"), QStringLiteral("CVExt"), QStringLiteral("0"));
    RunSettings(w, [this](TfrmSettings *d) {
        EXPECT_FALSE(Box("chkORBExt")->isChecked());
        // isVisibleTo the page, so the box counts as hidden whatever the dialog's own visibility.
        EXPECT_FALSE(Box("chkORBExt")->isVisibleTo(frmCfgNormal));
        Box("chkCloseTip")->setChecked(false);
        Click(d, "btnOK");
    });

    const CVIniFile ini(folder.File(QStringLiteral("Corvanta.ini")));
    // Keys the dialog does not manage, in its own section and in another, survive the save.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Normal"), QStringLiteral("ExplorerPath")), QStringLiteral("/home/someone/maps"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Normal"), QStringLiteral("CloseAppTip")), QStringLiteral("0"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Normal"), QStringLiteral("CVExt")), QStringLiteral("0"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Window"), QStringLiteral("Left")), QStringLiteral("10"));
    EXPECT_FALSE(frmCfgNormal->CloseAppTip);

    EXPECT_FALSE(association.KeyExists(QStringLiteral("cvfile")));
    EXPECT_FALSE(association.KeyExists(QStringLiteral("cvfile\\shell\\open\\command")));
    // ".cv" now points at the other program and is left alone; only the cvfile keys were ours to
    // remove.
    EXPECT_EQ(association.ReadValue(QStringLiteral(".cv")), QStringLiteral("otherfile"));
    EXPECT_TRUE(association.KeyExists(QStringLiteral("otherfile\\shell\\open\\command")));
    EXPECT_FALSE(QFile::exists(association.DesktopFile()));
    EXPECT_FALSE(QFile::exists(association.MimeFile()));
    // Only our own desktop entry goes; another file in the same applications folder stays.
    EXPECT_TRUE(QFile::exists(foreignEntry));
}

TEST_F(SettingsTest, ListsThePagesInOrderWithTheGeneralPageSelectedAndHandsThemBack)
{
    auto *w = new TfrmMain;
    auto *graphics = new PluginPage(QStringLiteral("图形"), w, &folder);
    auto *window = new PluginPage(QStringLiteral("窗口"), w, &folder);
    w->ConfigManager()->AddConfigItem(graphics);
    w->ConfigManager()->AddConfigItem(window);

    {
        // On the stack inside a block, so its destructor runs without the dialog being closed (see
        // the comment at its end).
        TfrmSettings dialog(w->ConfigManager(), w);
        QListWidget *list = dialog.ConfigList();
        // Three rows: the general page first, then the plug-in pages in the order they were added.
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("常规"));
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("图形"));
        EXPECT_EQ(list->item(2)->text(), QStringLiteral("窗口"));
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblTip"))->toolTip(),
                  QStringLiteral("Corvanta 常规相关配置"));
        // The constructor reads each plug-in page once, in list order.
        EXPECT_EQ(folder.Log(), QStringList({"read 图形", "read 窗口"}));

        dialog.show();
        // Lets the show take effect before visibility is checked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(frmCfgNormal->isVisible());
        // Selecting row 2 swaps the shown page and updates the tip from that page's description.
        list->setCurrentRow(2);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(frmCfgNormal->isVisible());
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblTip"))->toolTip(), QStringLiteral("窗口 的设置"));

        // The owner-drawn list: the selected entry on light blue with its
        // mark, the others on white.
        const QImage image = list->viewport()->grab().toImage();
        const QRect selected = list->visualItemRect(list->item(2));
        const QRect plain = list->visualItemRect(list->item(0));
        // Each row is drawn 32 pixels high.
        EXPECT_EQ(selected.height(), 32);
        // Three pixels in from the row's top right corner lies only background: light blue when
        // selected, white otherwise.
        EXPECT_EQ(QColor(image.pixel(selected.right() - 3, selected.top() + 3)), QColor(0xA6, 0xCA, 0xF0));
        EXPECT_EQ(QColor(image.pixel(plain.right() - 3, plain.top() + 3)), QColor(Qt::white));
        // This point at the row's left lies inside the mark, so it differs from the selection
        // background.
        EXPECT_NE(QColor(image.pixel(selected.left() + 2 + 8, selected.top() + 8 + 8)), QColor(0xA6, 0xCA, 0xF0));
        // The dialog goes without closing: the pages still go back.
    }
    // After the dialog is destroyed, every page is back with the main window, and the selected one
    // is hidden again.
    EXPECT_EQ(frmCfgNormal->parentWidget(), w);
    EXPECT_EQ(graphics->parentWidget(), w);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->parentWidget(), w);
}

TEST_F(SettingsTest, ALongDescriptionEndsInAnEllipsisWithinTheTipsWidth)
{
    // The page selected while the dialog is being built, before its layout
    // has given the tip its width.
    QWidget owner;
    // owner is declared first, so it is destroyed last, after the dialog and the registry have
    // finished with the page.
    auto *page = new PluginPage(QStringLiteral("很长的页面名称").repeated(12), &owner, &folder);
    CVPtr<TORBConfigManager> configs(new TORBConfigManager);
    configs->AddConfigItem(page);

    TfrmSettings dialog(configs.get(), nullptr);
    dialog.show();
    auto *tip = dialog.findChild<QLabel *>(QStringLiteral("lblTip"));
    EXPECT_EQ(tip->toolTip(), page->GetDescription());
    // U+2026 is the single-character ellipsis, so the label holds a shortened text while its
    // tooltip keeps the full description.
    EXPECT_TRUE(tip->text().endsWith(QChar(0x2026))) << tip->text().toStdString();
    // The shortened text must fit the width the label got from the layout, not the width it had
    // when it was first filled in.
    EXPECT_LE(tip->fontMetrics().horizontalAdvance(tip->text()), tip->width());
    // Closed explicitly so the page goes back before owner and the registry are destroyed.
    dialog.reject();
}

TEST_F(SettingsTest, OkStopsAtAPageThatCannotSaveAndStaysOpen)
{
    auto *w = new TfrmMain;
    auto *graphics = new PluginPage(QStringLiteral("图形"), w, &folder);
    auto *window = new PluginPage(QStringLiteral("窗口"), w, &folder);
    graphics->failSave = true;
    w->ConfigManager()->AddConfigItem(graphics);
    w->ConfigManager()->AddConfigItem(window);

    RunSettings(w, [](TfrmSettings *d) {
        Click(d, "btnOK");
        // The failed save leaves the dialog unaccepted.
        EXPECT_EQ(d->result(), int(QDialog::Rejected));
        // The general page still sits in the dialog's panel, which shows the dialog stayed open
        // rather than handing its pages back.
        EXPECT_EQ(frmCfgNormal->parentWidget()->objectName(), QStringLiteral("pnlConfig"));
        d->reject();
    });
    // The save error is shown to the user through the prompt instead of escaping the click.
    EXPECT_EQ(prompt.exceptions(), QStringList({"无法保存 图形"}));
    // Saving stops at the failing page: the page after it is never saved.
    EXPECT_EQ(folder.Log(), QStringList({"read 图形", "read 窗口", "save 图形"}));
    EXPECT_TRUE(QFile::exists(folder.File(QStringLiteral("Corvanta.ini")))); // the general page came first
    EXPECT_EQ(frmCfgNormal->parentWidget(), w);
}

TEST_F(SettingsTest, APageThatCannotReadEndsTheDialogAndEveryPageGoesBack)
{
    auto *w = new TfrmMain;
    auto *graphics = new PluginPage(QStringLiteral("图形"), w, &folder);
    auto *broken = new PluginPage(QStringLiteral("窗口"), w, &folder);
    broken->failRead = true;
    w->ConfigManager()->AddConfigItem(graphics);
    w->ConfigManager()->AddConfigItem(graphics); // listed twice: borrowed once
    w->ConfigManager()->AddConfigItem(broken);
    // QPointer turns null if the widget is deleted, so the checks below catch a failed dialog that
    // destroyed a page it had taken.
    const QPointer<QWidget> general = frmCfgNormal;
    const QPointer<QWidget> graphicsAlive = graphics;

    try {
        // A constructor that throws never runs its destructor, so the pages have to go back on the
        // constructor's own failure path.
        TfrmSettings dialog(w->ConfigManager(), w);
        FAIL() << "the dialog opened";
    } catch (const CVError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("无法读取 窗口"));
    }
    // The half-built dialog took none of the pages along.
    ASSERT_TRUE(general);
    ASSERT_TRUE(graphicsAlive);
    EXPECT_EQ(general->parentWidget(), w);
    EXPECT_EQ(graphics->parentWidget(), w);
    EXPECT_EQ(broken->parentWidget(), w);
    // Four entries: the general page, graphics twice and the page that cannot read.
    EXPECT_EQ(w->ConfigManager()->GetCount(), 4);

    // Once the page reads again, the dialog opens with all of them.
    broken->failRead = false;
    TfrmSettings dialog(w->ConfigManager(), w);
    // With reading fixed, every registered entry is listed, the duplicate included.
    EXPECT_EQ(dialog.ConfigList()->count(), 4);
    dialog.reject();
    // The page listed twice still goes back to the main window once the dialog closes.
    EXPECT_EQ(graphics->parentWidget(), w);
}

TEST_F(SettingsTest, AboutBoxShowsTheVersionAndOneRowPerListedModule)
{
    folder.CopyPlugin('A');
    folder.WriteBrokenModule();
    // A plain module that loads, a missing file, and a package (no IsPackaged key) that cannot be
    // loaded.
    folder.WriteFile(QStringLiteral("CVPlugin.ini"),
                     "[Engine]\nName=libTestPluginA.so\nIsPackaged=0\nDescription=测试模块 A\n"
                     "[Gone]\nName=libMissing.so\nDescription=不存在\n"
                     "[Broken]\nName=libBroken.so\nDescription=无法加载\n");
    // Copies the installed program into the folder so the dialog can find a version record beside
    // it.
    QFile::copy(QStringLiteral(CV_INSTALL_DIR "/Corvanta"), folder.File(QStringLiteral("Corvanta")));
    auto *w = new TfrmMain;
    // Building the main window loads the list; the failing package is reported through the prompt
    // rather than thrown.
    ASSERT_EQ(prompt.exceptions().size(), 1); // the package that failed

    // Proves the answer actually ran, meaning the action opened a dialog.
    bool shown = false;
    prompt.dialogAnswers.enqueue([&shown](QDialog *dialog) {
        auto *about = qobject_cast<TfrmAbout *>(dialog);
        EXPECT_TRUE(about);
        if (!about)
            return int(QDialog::Rejected);
        shown = true;
        EXPECT_EQ(about->windowTitle(), QStringLiteral("关于 Corvanta"));
        const QString version = GetVerInfo(QStringLiteral(CV_INSTALL_DIR "/Corvanta"), QStringLiteral("FileVersion"));
        EXPECT_FALSE(version.isEmpty());
        // The version text is the fixed prefix followed by the version read from the installed
        // program.
        EXPECT_EQ(about->VersionText(), QStringLiteral("Version ") + version);
        QTreeWidget *list = about->PluginList();
        EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("模块名"));
        EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("描述"));
        // Two rows: the loaded module and the failed package are listed, while the missing file is
        // not.
        EXPECT_EQ(list->topLevelItemCount(), 2);
        if (list->topLevelItemCount() == 2) {
            EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("libTestPluginA.so"));
            EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("测试模块 A"));
            EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("libBroken.so"));
            EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("无法加载"));
        }
        return int(QDialog::Accepted);
    });
    w->findChild<QAction *>(QStringLiteral("actAbout"))->trigger();
    EXPECT_TRUE(shown);
}

TEST_F(SettingsTest, AboutBoxWithoutModulesOrVersionRecord)
{
    auto *w = new TfrmMain;
    // Built directly from the main window's plug-in manager, so no prompt answer is needed.
    TfrmAbout about(w->PluginManager(), w);
    EXPECT_EQ(about.PluginList()->topLevelItemCount(), 0);
    // With no program copied into the folder, nothing follows the prefix.
    EXPECT_EQ(about.VersionText(), QStringLiteral("Version "));
}
