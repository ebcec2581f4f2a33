/*
 * Builds the window settings page: five check boxes mirroring five bool fields, each stored under
 * its own key in section [Window]. ReadConfig fills the fields from the file and then the boxes;
 * SaveConfig copies the boxes into the fields and then calls Save, which writes the fields. The
 * fields also change from outside through the DiagramSettings accessors, so the destructor writes
 * whatever they hold at exit and catches any failure. The global frmCfgWin names the page, and the
 * destructor clears it while it still points here.
 */
#include "frmCfgWin.h"

#include "CVApplication.h"
#include "CVIniFile.h"
#include "CVIniSnapshot.h"
#include "DiagramSettings.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include <exception>

TfrmCfgWin *frmCfgWin = nullptr;

namespace {
const QString kSection = QStringLiteral("Window");
const QString kExplorer = QStringLiteral("IsShowExplorerView");
const QString kIcon = QStringLiteral("IsShowIconView");
const QString kAttr = QStringLiteral("IsShowAttrView");
const QString kDemo = QStringLiteral("IsShowDemoView");
const QString kExpandRemark = QStringLiteral("IsExpandRemark");

// Parents the box to owner and gives it an object name, so findChild can locate it.
QCheckBox *newCheckBox(const char *name, const QString &text, QWidget *owner)
{
    auto *box = new QCheckBox(text, owner);
    box->setObjectName(QLatin1String(name));
    return box;
}
} // namespace

TfrmCfgWin::TfrmCfgWin(ICVConfigManager *configs, ICVSkin *skin, QWidget *owner)
    : TCVConfigPage(QStringLiteral("frmCfgWin"), QStringLiteral("窗口"),
                    QStringLiteral("窗口相关配置(某些设置需要下次启动时有效)"), owner)
{
    chkExplorer = newCheckBox("chkExplorer", QStringLiteral("启动后显示资源管理器窗口"), this);
    chkIcon = newCheckBox("chkIcon", QStringLiteral("启动后显示图标窗口"), this);
    chkAttr = newCheckBox("chkAttr", QStringLiteral("启动后显示属性窗口"), this);
    chkDemo = newCheckBox("chkDemo", QStringLiteral("启动后显示样例库窗口"), this);
    chkAutoExpandRemark = newCheckBox("chkAutoExpandRemark", QStringLiteral("自动展开备注窗口"), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    for (QCheckBox *box : {chkExplorer, chkIcon, chkAttr, chkDemo, chkAutoExpandRemark})
        layout->addWidget(box);
    layout->addStretch(1);

    Register(configs, skin);
    // Read last, so the boxes it checks already exist.
    ReadConfig();
}

TfrmCfgWin::~TfrmCfgWin()
{
    // Cleared before the write, so nothing reaches the page through the global while it is torn
    // down.
    if (frmCfgWin == this)
        frmCfgWin = nullptr;
    // The editor exits while the application goes on closing: a full disk
    // or a read-only folder is reported, and the exit continues.
    try {
        Save();
    } catch (const std::exception &error) {
        // Failures derived from std::exception are reported; anything else is dropped without a
        // report, so the destructor never throws.
        CVIniFile::ReportWriteFailure(error);
    } catch (...) {
    }
}

void TfrmCfgWin::ReadConfig()
{
    const CVIniSnapshot ini(DiagramSettingsFileName(), CVIniScope::UserSettings);
    // Each key defaults to true, so a missing file or key leaves every panel shown and the notes
    // pane open.
    IsShowExplorerView = ini.ReadBool(kSection, kExplorer, true);
    IsShowIconView = ini.ReadBool(kSection, kIcon, true);
    IsShowAttrView = ini.ReadBool(kSection, kAttr, true);
    IsShowDemoView = ini.ReadBool(kSection, kDemo, true);
    IsExpandRemark = ini.ReadBool(kSection, kExpandRemark, true);
    // The boxes follow the fields, so a panel change made earlier through DiagramSetPanelShown is
    // overwritten whenever this runs.
    chkExplorer->setChecked(IsShowExplorerView);
    chkIcon->setChecked(IsShowIconView);
    chkAttr->setChecked(IsShowAttrView);
    chkDemo->setChecked(IsShowDemoView);
    chkAutoExpandRemark->setChecked(IsExpandRemark);
}

void TfrmCfgWin::SaveConfig()
{
    IsShowExplorerView = chkExplorer->isChecked();
    IsShowIconView = chkIcon->isChecked();
    IsShowAttrView = chkAttr->isChecked();
    IsShowDemoView = chkDemo->isChecked();
    IsExpandRemark = chkAutoExpandRemark->isChecked();
    // The fields are set before Save, so a write that throws still leaves them holding the new
    // choices.
    Save();
}

void TfrmCfgWin::Save()
{
    CVIniFile ini(DiagramSettingsFileName(), CVIniScope::UserSettings);
    // Keys are written in the same order ReadConfig reads them; any write failure propagates to
    // the caller, which is why the destructor wraps this call.
    ini.WriteBool(kSection, kExplorer, IsShowExplorerView);
    ini.WriteBool(kSection, kIcon, IsShowIconView);
    ini.WriteBool(kSection, kAttr, IsShowAttrView);
    ini.WriteBool(kSection, kDemo, IsShowDemoView);
    ini.WriteBool(kSection, kExpandRemark, IsExpandRemark);
}
