/*
 * Collects a folder and five import options. SelFolder serves as the browse hook. TakeOptions
 * copies every check box into its field only when 确定 accepts the name, so a cancelled run keeps
 * the previous values. The boxes themselves keep the user's last ticks between runs.
 */
#include "FImportFolder.h"

#include "ORBFuncUtils.h"

#include <QCheckBox>

TfrmImportFolder::TfrmImportFolder(QWidget *parent)
    : TCVImportDialog(QStringLiteral("frmImportFolder"), QStringLiteral("选择要导入的文件夹："),
                      QStringLiteral("请选择要导入的文件夹！"), QSize(426, 164), TButtonPlace::BelowOptions,
                      parent)
{
    setWindowTitle(QStringLiteral("导入文件夹"));
    SetOptionsMargins(8, 4, 8, 4, 6);
    // The boxes fill grid row 0, columns 0 to 2, then row 1, columns 0 and 1. Their starting ticks
    // match the field defaults.
    CheckBox1 = AddOption("CheckBox1", QStringLiteral("文件夹 增加超链接"), true, 0, 0);
    CheckBox2 = AddOption("CheckBox2", QStringLiteral("文件 增加超链接"), true, 0, 1);
    CheckBox3 = AddOption("CheckBox3", QStringLiteral("导入子文件夹"), true, 0, 2);
    CheckBox4 = AddOption("CheckBox4", QStringLiteral("增加文件大小信息"), false, 1, 0);
    CheckBox5 = AddOption("CheckBox5", QStringLiteral("创建新文档"), true, 1, 1);
}

QString TfrmImportFolder::Browse()
{
    return SelFolder(this, QStringLiteral("请选择要导入的文件夹："), false);
}

void TfrmImportFolder::TakeOptions()
{
    FIsAddForderLink = CheckBox1->isChecked();
    FIsAddFileLink = CheckBox2->isChecked();
    FIsFindChildDir = CheckBox3->isChecked();
    FIsAddFileSizeInfo = CheckBox4->isChecked();
    FIsNewDoc = CheckBox5->isChecked();
}
