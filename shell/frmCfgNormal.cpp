/*
 * Provides the shell's general settings page with three check boxes. Each box mirrors a public
 * bool field that the main window reads. ReadConfig loads a read-only snapshot of the ini file
 * into the fields and then into the boxes. SaveConfig goes the other way and finally applies or
 * removes the file association. The constructor registers the page with the config manager and the
 * skin before its first read, so the fields hold stored values as soon as it returns.
 */
#include "frmCfgNormal.h"

#include "CVFileAssociation.h"
#include "CVIniFile.h"
#include "CVIniSnapshot.h"
#include "ShellPaths.h"

#include <QCheckBox>
#include <QVBoxLayout>

// Set by the main window when it builds the page and cleared in its destructor; readers have to
// check it for null.
TfrmCfgNormal *frmCfgNormal = nullptr;

namespace {
// Section and key names inside Corvanta.ini; renaming one makes the stored value unreachable, so
// the default (on) applies again.
const QString kSection = QStringLiteral("Normal");
const QString kCloseAppTip = QStringLiteral("CloseAppTip");
const QString kCVExt = QStringLiteral("CVExt");
const QString kCVUpdate = QStringLiteral("CVUpdate");
} // namespace

TfrmCfgNormal::TfrmCfgNormal(ICVConfigManager *configs, ICVSkin *skin, QWidget *owner)
    : QWidget(owner)
{
    setObjectName(QStringLiteral("frmCfgNormal"));
    setWindowTitle(QStringLiteral("常规"));
    // Lets a style sheet paint the background of this plain QWidget subclass.
    setAttribute(Qt::WA_StyledBackground);
    // Starts hidden: the page is a child of owner and would otherwise show inside it when the
    // owner is shown.
    hide();

    chkCloseTip = new QCheckBox(QStringLiteral("关闭Corvanta时弹出确定提示"), this);
    chkCloseTip->setObjectName(QStringLiteral("chkCloseTip"));
    chkORBUpdate = new QCheckBox(QStringLiteral("每次启动时检查更新"), this);
    chkORBUpdate->setObjectName(QStringLiteral("chkORBUpdate"));
    chkORBExt = new QCheckBox(QStringLiteral("关联Corvanta格式文件(*.cv)"), this);
    chkORBExt->setObjectName(QStringLiteral("chkORBExt"));
    // The association is kept by the editor at every start; the user never
    // sees or changes this box.
    chkORBExt->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(chkCloseTip);
    layout->addWidget(chkORBUpdate);
    layout->addWidget(chkORBExt);
    layout->addStretch(1);
    // Tab order follows the top-to-bottom layout order.
    setTabOrder(chkCloseTip, chkORBUpdate);
    setTabOrder(chkORBUpdate, chkORBExt);

    // A null manager or skin is tolerated; the page is then just not registered or not skinned.
    if (configs)
        configs->AddConfigItem(this);
    if (skin)
        skin->AddSkin(this);
    // Reading here gives the fields their stored values right away; the main window reads
    // ORBUpdate straight after loading plug-ins.
    ReadConfig();
}

bool TfrmCfgNormal::QueryInterface(const QUuid &iid, void **obj)
{
    // Answers only for ICVConfigItem.
    return cvQueryInterfaces<ICVConfigItem>(this, iid, obj);
}

QString TfrmCfgNormal::SettingsFileName()
{
    // Plain concatenation, so ProgramFolder() must already end with a separator.
    return ShellPaths::ProgramFolder() + QStringLiteral("Corvanta.ini");
}

QString TfrmCfgNormal::GetName()
{
    return QStringLiteral("常规");
}

QString TfrmCfgNormal::GetDescription()
{
    return QStringLiteral("Corvanta 常规相关配置");
}

QWidget *TfrmCfgNormal::GetConfigForm()
{
    return this;
}

void TfrmCfgNormal::ReadConfig()
{
    // A read-only snapshot; each key defaults to true when it is absent.
    const CVIniSnapshot ini(SettingsFileName(), CVIniScope::UserSettings);
    CloseAppTip = ini.ReadBool(kSection, kCloseAppTip, true);
    ORBExt = ini.ReadBool(kSection, kCVExt, true);
    ORBUpdate = ini.ReadBool(kSection, kCVUpdate, true);
    FieldsToControls();
}

void TfrmCfgNormal::SaveConfig()
{
    // The fields are updated before the file is written, so if a write throws they already hold
    // the new values while the association is left unchanged.
    CloseAppTip = chkCloseTip->isChecked();
    ORBExt = chkORBExt->isChecked();
    ORBUpdate = chkORBUpdate->isChecked();
    CVIniFile ini(SettingsFileName(), CVIniScope::UserSettings);
    ini.WriteBool(kSection, kCloseAppTip, CloseAppTip);
    ini.WriteBool(kSection, kCVExt, ORBExt);
    ini.WriteBool(kSection, kCVUpdate, ORBUpdate);
    // Runs on every save, even when the value is unchanged; since the box is hidden, this
    // re-applies whatever value was read.
    AssignORBExt(ORBExt);
}

void TfrmCfgNormal::AssignORBExt(bool isAssign)
{
    // Entries that cannot be written are skipped without a message.
    CVFileAssociation association;
    // Registers the running program file for the extension, or removes the entries when isAssign
    // is false.
    if (isAssign)
        association.Assign(ShellPaths::ProgramFile());
    else
        association.Remove();
}

void TfrmCfgNormal::FieldsToControls()
{
    // Only copies fields into the boxes; the file is not touched.
    chkCloseTip->setChecked(CloseAppTip);
    chkORBExt->setChecked(ORBExt);
    chkORBUpdate->setChecked(ORBUpdate);
}
