#pragma once
// Asks the folder for a folder-tree import and its five options. One dialog
// serves every folder import of the run, so text and options stay as the
// user left them. The command runs Execute and reads FileName (empty when
// cancelled) and the options, which are taken when the user confirms.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmImportFolder : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmImportFolder(QWidget *parent = nullptr);

    // Empties FileName and shows the dialog modally.
    int Execute();

    QString FileName() const { return FFileName; }
    bool IsAddForderLink() const { return FIsAddForderLink; }
    bool IsAddFileLink() const { return FIsAddFileLink; }
    bool IsFindChildDir() const { return FIsFindChildDir; }
    bool IsAddFileSizeInfo() const { return FIsAddFileSizeInfo; }
    bool IsNewDoc() const { return FIsNewDoc; }

private:
    void Button1Click();
    void Button2Click();
    void Button3Click();

    QString FFileName;
    bool FIsAddForderLink = true;
    bool FIsAddFileLink = true;
    bool FIsFindChildDir = true;
    bool FIsAddFileSizeInfo = false;
    bool FIsNewDoc = true;
    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *Button1;
    QGroupBox *GroupBox1;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox2;
    QCheckBox *CheckBox3;
    QCheckBox *CheckBox4;
    QCheckBox *CheckBox5;
    QPushButton *Button2;
    QPushButton *Button3;
};
