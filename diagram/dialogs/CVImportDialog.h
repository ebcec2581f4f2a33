#pragma once
// What the two import dialogs have in common: a prompt over a name box with a
// "浏览..." button, an "选项" frame of check boxes, and 确定/取消. 确定 refuses an
// empty name with a tip and otherwise keeps the trimmed name and lets the
// dialog take its options; cancelling, Esc and the close box leave the name
// empty.

#include <QDialog>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TCVImportDialog : public QDialog
{
    Q_OBJECT

public:
    // Empties FileName and shows the dialog modally.
    int Execute();

    QString FileName() const { return FFileName; }

protected:
    enum class TButtonPlace { BesideOptions, BelowOptions };

    // Prompt: the label over the name box; EmptyTip: what 确定 says to a blank name.
    TCVImportDialog(const QString &Name, const QString &Prompt, const QString &EmptyTip,
                    QSize Size, TButtonPlace Place, QWidget *parent);

    // A check box of the options frame at Row, Column of its grid.
    QCheckBox *AddOption(const char *Name, const QString &Caption, bool Checked, int Row, int Column);
    void SetOptionsMargins(int Left, int Top, int Right, int Bottom, int Spacing);

    // The name the user picked through "浏览...", or empty.
    virtual QString Browse() = 0;
    // Called by 确定 once the name is accepted, before the dialog closes.
    virtual void TakeOptions() = 0;

    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *Button1;
    QGroupBox *GroupBox1;
    QPushButton *Button2;
    QPushButton *Button3;
    QString FFileName;

private:
    void Button1Click();
    void Button2Click();

    QString FEmptyTip;
    QGridLayout *FOptions;
};
