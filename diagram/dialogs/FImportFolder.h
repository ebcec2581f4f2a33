#pragma once
// Asks the folder for a folder-tree import and its five options. One dialog
// serves every folder import of the run, so text and options stay as the
// user left them. The command runs Execute and reads FileName (empty when
// cancelled) and the options, which are taken when the user confirms.

#include "CVImportDialog.h"

class TfrmImportFolder : public TCVImportDialog
{
    Q_OBJECT

public:
    explicit TfrmImportFolder(QWidget *parent = nullptr);

    bool IsAddForderLink() const { return FIsAddForderLink; }
    bool IsAddFileLink() const { return FIsAddFileLink; }
    bool IsFindChildDir() const { return FIsFindChildDir; }
    bool IsAddFileSizeInfo() const { return FIsAddFileSizeInfo; }
    bool IsNewDoc() const { return FIsNewDoc; }

private:
    QString Browse() override;
    void TakeOptions() override;

    bool FIsAddForderLink = true;
    bool FIsAddFileLink = true;
    bool FIsFindChildDir = true;
    bool FIsAddFileSizeInfo = false;
    bool FIsNewDoc = true;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox2;
    QCheckBox *CheckBox3;
    QCheckBox *CheckBox4;
    QCheckBox *CheckBox5;
};
