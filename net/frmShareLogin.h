#pragma once
// The sharing service's login dialog "登陆": user name and password go to
// the service's login page; a good answer sets g_UserInfo and closes the
// dialog with FOK true. The request runs in the background: the dialog stays
// responsive with OK disabled until the answer arrives; Cancel aborts it.
// A failure shows its message through the application's error box and leaves
// the dialog open and g_UserInfo as it was.

#include <QByteArray>
#include <QDialog>
#include <QPointer>

class QFrame;
class QLabel;
class QLineEdit;
class QNetworkReply;
class QPushButton;

class TfrmShareLogin : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmShareLogin(QWidget *parent = nullptr);
    ~TfrmShareLogin() override;

    // Set only when the server accepted the login; cancelling leaves it false.
    bool OK() const { return FOK; }
    // Whether a login request is under way.
    bool Waiting() const { return !FReply.isNull(); }
    // How long the transfer may stand still (10 s unless changed).
    void SetTransferTimeout(int msecs) { FTransferTimeout = msecs; }

    // Cancel, Escape and the close button: aborts a request under way.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnOKClick();
    void lblRegClick();
    void Login();
    void ReplyReadyRead();
    void ReplyFinished();
    void Succeed(const QString &key);
    void DropReply();

    QLabel *Label1;
    QLineEdit *edtUser;
    QLabel *Label2;
    QLineEdit *edtPassword;
    QFrame *Bevel1;
    QLabel *lblReg;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    bool FOK = false;
    int FTransferTimeout;
    QPointer<QNetworkReply> FReply;
    QByteArray FBody;
    bool FTooLarge = false;
};
