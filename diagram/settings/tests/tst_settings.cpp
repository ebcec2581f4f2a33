// The editor's settings pages inside a real main window whose program folder
// is a temporary one: defaults without "Diagram.ini", OK and Cancel in the
// host's settings dialog, values the file should not hold, the write at
// exit (also when it fails), and the fallback for the default font.

#include "CVIniFile.h"
#include "CVIniLayers.h"
#include "CVIniSnapshot.h"
#include "CVOwnership.h"
#include "CVScriptedPrompt.h"
#include "DiagramSettings.h"
#include "ShellTestSupport.h"
#include "frmCfgNode.h"
#include "frmCfgWin.h"
#include "frmMain.h"
#include "frmSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

class DiagramSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Points the standard user data and config locations into the temporary folder, so nothing
        // a test writes lands in the real home.
        qputenv("XDG_DATA_HOME", folder.File(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", folder.File(QStringLiteral("config")).toUtf8());
        folder.WriteFile(QStringLiteral("CVPlugin.ini"), "");
        folder.WriteQuietSettings();
    }
    void TearDown() override
    {
        // Pages go first, while CVServices is still set, so they leave the registry and the window
        // page writes its values before the remaining owned objects are destroyed.
        DestroyDiagramSettingsPages();
        CVServices = nullptr;
        CVOwnership::DestroyAll();
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
        CVIniLayers::Reset();
    }

    // A main window with the editor's pages, as the module makes them.
    TfrmMain *Start()
    {
        auto *w = new TfrmMain;
        // CVServices must be set before the pages are created, or they are neither registered nor
        // skinned.
        CVServices = w->Services();
        CreateDiagramSettingsPages(w);
        return w;
    }
    void RunSettings(TfrmMain *w, std::function<void(TfrmSettings *)> answer)
    {
        // The answer is queued before the action fires and runs when the settings dialog appears;
        // it drives the dialog through the callback and returns the dialog's result.
        prompt.dialogAnswers.enqueue([answer](QDialog *dialog) {
            auto *settings = qobject_cast<TfrmSettings *>(dialog);
            EXPECT_TRUE(settings);
            if (settings)
                answer(settings);
            return dialog->result();
        });
        w->findChild<QAction *>(QStringLiteral("actSettings"))->trigger();
    }
    static void Click(TfrmSettings *dialog, const char *button)
    {
        dialog->findChild<QPushButton *>(QLatin1String(button))->click();
    }
    QString Ini() const { return folder.File(QStringLiteral("Diagram.ini")); }
    QString Value(const char *section, const char *key) const
    {
        // "(none)" marks a key the file lacks, so it cannot be mistaken for an empty value.
        return CVIniFile(Ini()).ReadString(QLatin1String(section), QLatin1String(key), QStringLiteral("(none)"));
    }
    static QList<QCheckBox *> WindowBoxes()
    {
        // Dereferences frmCfgWin, so call it only after Start.
        return {frmCfgWin->chkExplorer, frmCfgWin->chkIcon, frmCfgWin->chkAttr, frmCfgWin->chkDemo,
                frmCfgWin->chkAutoExpandRemark};
    }

    TempProgramFolder folder;
    CVScriptedPrompt prompt;
};

} // namespace

TEST_F(DiagramSettingsTest, WithoutAFileTheDialogShowsTheDefaultsAndCancelWritesNothing)
{
    TfrmMain *w = Start();
    EXPECT_EQ(DiagramSettingsFileName(), Ini());
    RunSettings(w, [&](TfrmSettings *d) {
        QStringList names;
        for (int i = 0; i < d->ConfigList()->count(); ++i)
            names << d->ConfigList()->item(i)->text();
        // The editor's pages follow the host's own page, graphics before window, in the order
        // CreateDiagramSettingsPages makes them.
        EXPECT_EQ(names, QStringList({"常规", "图形", "窗口"}));
        EXPECT_EQ(frmCfgNode->cbbFonts->currentText(), QStringLiteral("宋体"));
        EXPECT_EQ(frmCfgNode->cbbFontSize->currentText(), QStringLiteral("12"));
        EXPECT_GT(frmCfgNode->cbbFonts->count(), 0); // the installed fonts
        for (QCheckBox *box : WindowBoxes())
            EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
        // For review: both pages as the dialog shows them.
        QDir().mkpath(QStringLiteral(CV_TEST_OUTPUT_DIR));
        // Rows 1 and 2 are the graphics and window pages; returning to row 1 leaves the graphics
        // page current for the change below.
        d->ConfigList()->setCurrentRow(1);
        d->grab().save(QStringLiteral(CV_TEST_OUTPUT_DIR "/settings-graphics.png"));
        d->ConfigList()->setCurrentRow(2);
        d->grab().save(QStringLiteral(CV_TEST_OUTPUT_DIR "/settings-window.png"));
        d->ConfigList()->setCurrentRow(1);
        frmCfgNode->cbbFontSize->setCurrentText(QStringLiteral("16"));
        Click(d, "btnCancel");
    });
    // A change followed by Cancel must leave no file behind.
    EXPECT_FALSE(QFile::exists(Ini()));
    const TCVFont font = DiagramNewTopicFont();
    EXPECT_EQ(font.Name, QStringLiteral("宋体"));
    EXPECT_EQ(font.Size, 12);
    // Without a file every panel flag keeps its default of true.
    for (auto panel : {TDiagramPanel::Explorer, TDiagramPanel::Icon, TDiagramPanel::Attr, TDiagramPanel::Demo})
        EXPECT_TRUE(DiagramShowPanelAtStart(panel));
    EXPECT_TRUE(DiagramExpandRemark());
}

TEST_F(DiagramSettingsTest, OkWritesBothSectionsInKeyOrderAndTheNextTopicGetsTheNewSize)
{
    TfrmMain *w = Start();
    RunSettings(w, [&](TfrmSettings *d) {
        frmCfgNode->cbbFontSize->setCurrentText(QStringLiteral("16"));
        // Looking at the other page first keeps the choice not yet confirmed.
        d->ConfigList()->setCurrentRow(2);
        frmCfgWin->chkDemo->setChecked(false);
        d->ConfigList()->setCurrentRow(1);
        EXPECT_EQ(frmCfgNode->cbbFontSize->currentText(), QStringLiteral("16"));
        Click(d, "btnOK");
    });
    const CVIniFile ini(Ini());
    // Sections and keys are compared as ordered lists, so the write order of both pages is
    // checked, not just the values.
    EXPECT_EQ(ini.ReadSections(), QStringList({"Graphics", "Window"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Graphics")), QStringList({"DefaultFontName", "DefaultFontSize"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Window")),
              QStringList({"IsShowExplorerView", "IsShowIconView", "IsShowAttrView", "IsShowDemoView",
                           "IsExpandRemark"}));
    EXPECT_EQ(Value("Graphics", "DefaultFontName"), QStringLiteral("宋体"));
    EXPECT_EQ(Value("Graphics", "DefaultFontSize"), QStringLiteral("16"));
    // Bools are stored as 0 and 1.
    EXPECT_EQ(Value("Window", "IsShowDemoView"), QStringLiteral("0"));
    EXPECT_EQ(Value("Window", "IsShowIconView"), QStringLiteral("1"));
    // OK updates the fields, so the next topic gets 16 without a restart.
    EXPECT_EQ(DiagramNewTopicFont().Size, 16);
    EXPECT_FALSE(DiagramShowPanelAtStart(TDiagramPanel::Demo));
}

TEST_F(DiagramSettingsTest, ValuesTheFileShouldNotHoldAreReadSafely)
{
    const struct
    {
        const char *file;
        const char *fontName;
        int fontSize;
        const char *sizeShown; // "" for no selection in the list
        bool demo;
        bool expand;
    } cases[] = {
        {"[Graphics]\nDefaultFontSize=abc\n", "宋体", 12, "12", true, true},
        {"[Graphics]\nDefaultFontSize=0\n", "宋体", 12, "12", true, true},
        {"[Graphics]\nDefaultFontSize=-3\n", "宋体", 12, "12", true, true},
        {"[Graphics]\nDefaultFontSize=13\n", "宋体", 13, "", true, true},
        {"[Graphics]\nDefaultFontName=\nDefaultFontSize=16\n", "宋体", 16, "16", true, true},
        {"[Graphics]\nDefaultFontName=No Such Font\n", "No Such Font", 12, "12", true, true},
        {"[Window]\nIsShowDemoView=yes\nIsExpandRemark=0\n", "宋体", 12, "12", true, false},
        {"[window]\nisshowdemoview=0\nIsExpandRemark=2\n", "宋体", 12, "12", false, true},
        {"garbage without sections\n\xff\xfe\n", "宋体", 12, "12", true, true},
    };
    Start();
    // Each case rewrites the file and reads it into the same page instances, so no value from an
    // earlier case may survive a read.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        folder.WriteFile(QStringLiteral("Diagram.ini"), c.file);
        frmCfgNode->ReadConfig();
        frmCfgWin->ReadConfig();
        EXPECT_EQ(frmCfgNode->DefaultFontName, QString::fromUtf8(c.fontName));
        EXPECT_EQ(frmCfgNode->DefaultFontSize, c.fontSize);
        // An empty sizeShown means findText found nothing and the index is -1; for example, 13 is
        // not in FontSizes, so that case shows no selection.
        EXPECT_EQ(frmCfgNode->cbbFontSize->currentText(), QLatin1String(c.sizeShown));
        EXPECT_EQ(frmCfgWin->IsShowDemoView, c.demo);
        EXPECT_EQ(frmCfgWin->chkDemo->isChecked(), c.demo);
        EXPECT_EQ(frmCfgWin->IsExpandRemark, c.expand);
    }
}

TEST_F(DiagramSettingsTest, AStoredSizeOutsideTheListIsKeptWhenSavingWithoutAChoice)
{
    folder.WriteFile(QStringLiteral("Diagram.ini"), "[Graphics]\nDefaultFontName=宋体\nDefaultFontSize=13\n");
    TfrmMain *w = Start();
    RunSettings(w, [&](TfrmSettings *d) {
        // 13 is not among FontSizes, so the list has no selection and SaveConfig keeps the stored
        // size.
        EXPECT_EQ(frmCfgNode->cbbFontSize->currentIndex(), -1);
        // Only the name changes; the editable box accepts any text, not just an installed family.
        frmCfgNode->cbbFonts->setEditText(QStringLiteral("Noto Sans CJK SC"));
        Click(d, "btnOK");
    });
    EXPECT_EQ(Value("Graphics", "DefaultFontSize"), QStringLiteral("13"));
    EXPECT_EQ(Value("Graphics", "DefaultFontName"), QStringLiteral("Noto Sans CJK SC"));
    EXPECT_EQ(DiagramNewTopicFont().Size, 13);
}

TEST_F(DiagramSettingsTest, ExitWritesThePanelFlagsTheViewCommandsSetUnlessTheDialogReadTheFileAgain)
{
    TfrmMain *w = Start();
    // Changed only through the accessor, as a view command would do.
    DiagramSetPanelShown(TDiagramPanel::Demo, false);
    DestroyDiagramSettingsPages();
    EXPECT_EQ(frmCfgWin, nullptr);
    EXPECT_EQ(frmCfgNode, nullptr);
    EXPECT_EQ(Value("Window", "IsShowDemoView"), QStringLiteral("0"));
    // The graphics page has no write at exit, so its key is still absent.
    EXPECT_EQ(Value("Graphics", "DefaultFontSize"), QStringLiteral("(none)")); // only on OK
    // The pages left the dialog's list with their module.
    RunSettings(w, [&](TfrmSettings *d) {
        // Only the host's own page is left once the editor's pages are unregistered.
        EXPECT_EQ(d->ConfigList()->count(), 1);
        Click(d, "btnCancel");
    });

    CreateDiagramSettingsPages(w);
    // The recreated window page read the file, where Demo was written as 0.
    EXPECT_FALSE(DiagramShowPanelAtStart(TDiagramPanel::Demo));
    DiagramSetPanelShown(TDiagramPanel::Demo, true);
    DiagramSetPanelShown(TDiagramPanel::Icon, false);
    // Opening the dialog runs ReadConfig, which replaces both runtime changes with the file's
    // values, so the exit below writes Demo 0 and Icon 1 again.
    RunSettings(w, [&](TfrmSettings *d) { Click(d, "btnCancel"); });
    DestroyDiagramSettingsPages();
    EXPECT_EQ(Value("Window", "IsShowDemoView"), QStringLiteral("0"));
    EXPECT_EQ(Value("Window", "IsShowIconView"), QStringLiteral("1"));
    // No write failed anywhere along the way.
    EXPECT_TRUE(prompt.exceptions().isEmpty());
}

TEST_F(DiagramSettingsTest, PagesFreedWithTheMainWindowWriteTheirValuesAndLeaveNoDanglingPage)
{
    TfrmMain *w = Start();
    DiagramSetPanelShown(TDiagramPanel::Attr, false);
    CVServices = nullptr;
    // The pages are children of the main window, so deleting it runs their destructors: the
    // globals clear and the window page writes Attr.
    delete w;
    EXPECT_EQ(frmCfgNode, nullptr);
    EXPECT_EQ(frmCfgWin, nullptr);
    EXPECT_EQ(Value("Window", "IsShowAttrView"), QStringLiteral("0"));
    // With both globals null, the exit call has nothing to remove or delete.
    EXPECT_NO_THROW(DestroyDiagramSettingsPages());
    EXPECT_TRUE(DiagramShowPanelAtStart(TDiagramPanel::Attr)); // no page: the default
}

TEST_F(DiagramSettingsTest, AFailedWriteGoesToTheUserFolderOrIsShownAndNeverLeavesTheExit)
{
    TfrmMain *w = Start();
    // A folder where the file should be: no save can replace it, and the
    // user's configuration takes the settings.
    ASSERT_TRUE(QDir().mkpath(Ini()));
    // The location the ini layers use for the user's copy of this file.
    const QString userFile = CVIniLayers::UserFile(Ini());
    frmCfgWin->chkDemo->setChecked(false);
    // The save succeeds by writing to the user's file instead of throwing.
    EXPECT_NO_THROW(frmCfgWin->SaveConfig());
    EXPECT_FALSE(CVIniSnapshot(userFile).ReadBool(QStringLiteral("Window"), QStringLiteral("IsShowDemoView"), true))
        << "the user's configuration takes it";
    frmCfgWin->ReadConfig();
    EXPECT_FALSE(frmCfgWin->chkDemo->isChecked()) << "read back from the user's file";

    // Neither place can take them.
    QFile::remove(userFile);
    QDir(QFileInfo(userFile).absolutePath()).removeRecursively();
    {
        // A plain file where the user file's folder should be blocks that second location too.
        QFile blocker(QFileInfo(userFile).absolutePath());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    frmCfgWin->chkDemo->setChecked(true);
    // With both locations blocked, the failure reaches the caller of SaveConfig.
    EXPECT_ANY_THROW(frmCfgWin->SaveConfig());
    EXPECT_TRUE(frmCfgWin->IsShowDemoView); // the field keeps the new value
    RunSettings(w, [&](TfrmSettings *d) { Click(d, "btnOK"); });
    // Pressing OK in the dialog reports the failure through the prompt instead of letting it
    // escape the dialog.
    const int shownBeforeExit = int(prompt.exceptions().size());
    EXPECT_GE(shownBeforeExit, 1);
    EXPECT_NO_THROW(DestroyDiagramSettingsPages());
    // The write at exit fails once more and adds exactly one report.
    EXPECT_EQ(prompt.exceptions().size(), shownBeforeExit + 1);
    EXPECT_EQ(frmCfgWin, nullptr);
}

TEST_F(DiagramSettingsTest, TheDefaultFontNameStaysStoredAndIsDrawnWithAnInstalledChineseFont)
{
    Start();
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    // Without any Simplified Chinese family the fallback installs nothing to check.
    if (chinese.isEmpty())
        GTEST_SKIP() << "no Chinese font installed";
    // QFontInfo gives the family actually matched, which must be one of the Chinese families while
    // the stored name stays the default.
    const QString family = QFontInfo(DiagramNewTopicFont().ToQFont()).family();
    EXPECT_TRUE(chinese.contains(family)) << family.toStdString();
    EXPECT_EQ(DiagramNewTopicFont().Name, QStringLiteral("宋体"));
}
