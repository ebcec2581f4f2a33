#pragma once
// The folder import's dialog: a folder path and five check boxes (links to
// folders, links to files, sub-folders, file sizes, new document). DMUI keeps
// one for the whole run, so the user's last path and choices come back next
// time. After Execute an empty FileName means cancelled; the options change
// only on 确定.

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
