// The editor's settings pages as the running editor registers them: the
// host's 工具 › 选项 lists them after "常规", a confirmed size reaches the
// next central topic, and the window page's value governs the notes pane.
#include "DiagramTestSupport.h"

#include "CVIniFile.h"
#include "FDiagram.h"
#include "ORBDiagramUI.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "frmCfgNode.h"
#include "frmCfgWin.h"
#include "frmMain.h"
#include "frmSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

class SettingsPagesTest : public EditorTest
{
protected:
    // Runs 工具 › 选项 from the host's menu; answer acts in the dialog.
    void RunOptions(std::function<void(TfrmSettings *)> answer)
    {
        prompt.dialogAnswers.enqueue([answer](QDialog *dialog) {
            auto *settings = qobject_cast<TfrmSettings *>(dialog);
            EXPECT_NE(settings, nullptr);
            if (settings)
                answer(settings);
            return dialog->result();
        });
        QAction *options = nullptr;
        for (QAction *menu : main->menuBar()->actions())
            if (menu->menu() && menu->menu()->objectName() == QLatin1String("mnuTools"))
                for (QAction *a : menu->menu()->actions())
                    if (a->text() == QStringLiteral("选项(&O)..."))
                        options = a;
        ASSERT_NE(options, nullptr);
        options->trigger();
    }
    static void Click(TfrmSettings *dialog, const char *button)
    {
        dialog->findChild<QPushButton *>(QLatin1String(button))->click();
    }
};

} // namespace

TEST_F(SettingsPagesTest, OptionsListTheEditorPagesAndSize16ReachesTheNextCentralTopic)
{
    CreateMain();
    ASSERT_EQ(Windows().size(), 1);
    TfrmDiagram *first = Windows().first();
    EXPECT_EQ(first->CurrentFrame()->GetItem(0)->Font().Size, 12);

    RunOptions([&](TfrmSettings *d) {
        QStringList names;
        for (int i = 0; i < d->ConfigList()->count(); ++i)
            names << d->ConfigList()->item(i)->text();
        EXPECT_EQ(names, QStringList({"常规", "图形", "窗口"}));
        d->ConfigList()->setCurrentRow(1);
        frmCfgNode->cbbFontSize->setCurrentText(QStringLiteral("16"));
        Click(d, "btnOK");
    });
    EXPECT_EQ(CVIniFile(folder.File(QStringLiteral("Diagram.ini")))
                  .ReadString(QStringLiteral("Graphics"), QStringLiteral("DefaultFontSize")),
              QStringLiteral("16"));

    // The next central topic, on a new sheet and in a new map, is 16 points;
    // the topics already there keep theirs.
    first->btnNewDocClick();
    EXPECT_EQ(first->CurrentFrame()->GetItem(0)->Font().Size, 16);
    EXPECT_EQ(first->FrameManager->GetItem(0)->GetItem(0)->Font().Size, 12);
    TfrmDiagram *second = NewMap();
    EXPECT_EQ(second->CurrentFrame()->GetItem(0)->Font().Size, 16);
    EXPECT_EQ(second->CurrentFrame()->GetItem(0)->Font().Name, QStringLiteral("宋体"));

    // Cancel keeps what was confirmed.
    RunOptions([&](TfrmSettings *d) {
        d->ConfigList()->setCurrentRow(1);
        frmCfgNode->cbbFontSize->setCurrentText(QStringLiteral("20"));
        Click(d, "btnCancel");
    });
    first->btnNewDocClick();
    EXPECT_EQ(first->CurrentFrame()->GetItem(0)->Font().Size, 16);
}

TEST_F(SettingsPagesTest, TheWindowPageDecidesWhetherANewWindowsNotesPaneStaysOpen)
{
    CreateMain();
    RunOptions([&](TfrmSettings *d) {
        d->ConfigList()->setCurrentRow(2);
        frmCfgWin->chkAutoExpandRemark->setChecked(false);
        Click(d, "btnOK");
    });
    EXPECT_TRUE(Windows().first()->IsRemarksOpen()) << "a window already shown keeps its pane";
    EXPECT_FALSE(NewMap()->IsRemarksOpen());
}

TEST_F(SettingsPagesTest, TheEditorsExitWritesTheWindowPageAndTakesThePagesOutOfTheDialog)
{
    CreateMain();
    frmCfgWin->IsShowDemoView = false; // as the sample library's view command leaves it
    qDeleteAll(Windows());
    delete DMUI;
    EXPECT_EQ(frmCfgNode, nullptr);
    EXPECT_EQ(frmCfgWin, nullptr);
    EXPECT_EQ(CVIniFile(folder.File(QStringLiteral("Diagram.ini")))
                  .ReadString(QStringLiteral("Window"), QStringLiteral("IsShowDemoView")),
              QStringLiteral("0"));
    RunOptions([&](TfrmSettings *d) {
        EXPECT_EQ(d->ConfigList()->count(), 1);
        Click(d, "btnCancel");
    });
}
