#pragma once
// Delete confirmation for a multi-topic selection or a topic that has
// children. Instance() keeps one dialog for the run so "下次不再提示" keeps its
// tick; confirming with it ticked silences the question until exit. The choice
// is deliberately not saved anywhere.

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

class TfrmDelTip : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmDelTip(QWidget *parent = nullptr);

    // Whether the run's delete command still asks (false at start).
    static bool NotDelTip();
    static void SetNotDelTip(bool value);
    // The run's one instance, made on first use and owned by the application.
    static TfrmDelTip *Instance();

    // True when the delete should go ahead. Shows the dialog only if the
    // caller says the delete is big enough to ask about (askNeeded) and the
    // user has not switched the question off.
    static bool ConfirmDelete(bool askNeeded);

    void SetTip();
    // Shows the question modally; afterwards OK() tells whether "删除" was pressed.
    int Execute();
    bool OK() const { return FOK; }

private:
    void btnOKClick();

    bool FOK = false;
    QLabel *lblTip;
    QLabel *Image1;
    QFrame *Bevel1;
    QPushButton *btnOK;
    QCheckBox *chkNoTip;
    QPushButton *btnCancel;
};
