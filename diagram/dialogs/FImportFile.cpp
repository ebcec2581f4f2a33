/*
 * Collects the file to import. It supplies the two hooks of TCVImportDialog: Browse opens
 * CVPrompt's file dialog with the current filter, and TakeOptions copies "创建新文档" when 确定 accepts
 * the name. SetFilter clears the name and options whenever the format changes.
 */
#include "FImportFile.h"

#include "CVPrompt.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>

TfrmImportFile::TfrmImportFile(QWidget *parent)
    : TCVImportDialog(QStringLiteral("frmImportFile"), QStringLiteral("选择要导入的文件："),
                      QStringLiteral("请选择要导入的文件！"), QSize(424, 122), TButtonPlace::BesideOptions,
                      parent)
{
    SetOptionsMargins(8, 2, 8, 2, -1);
    CheckBox1 = AddOption("CheckBox1", QStringLiteral("创建新文档"), true, 0, 0);
}

void TfrmImportFile::SetFilter(const QString &Value)
{
    // The same filter keeps the previous name and options for the next import.
    if (Value == FFilter)
        return;
    Edit1->clear();
    FFileName.clear();
    FIsNewDoc = false;
    // The box goes back to ticked, matching its state when the dialog is built.
    CheckBox1->setChecked(true);
    FFilter = Value;
}

QString TfrmImportFile::Browse()
{
    const QString start = Edit1->text().trimmed();
    const QString name = CVPrompt::GetOpenFileName(
        this, windowTitle(), start.isEmpty() ? QString() : QFileInfo(start).absolutePath(), FFilter);
    // Cancelling the file dialog returns empty, which leaves the name box unchanged.
    return name.isEmpty() ? QString() : QFileInfo(name).absoluteFilePath();
}

void TfrmImportFile::TakeOptions()
{
    FIsNewDoc = CheckBox1->isChecked();
}
