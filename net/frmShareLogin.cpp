#include "frmShareLogin.h"

#include "CVApplication.h"
#include "CVError.h"
#include "CVNetLogin.h"
#include "CVNetUsers.h"
#include "CVPrompt.h"
#include "CVSite.h"
#include "ORBFuncUtils.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

namespace {

// Runs a handler that may fail and shows its failure in the application's
// error box, so that no exception unwinds through Qt's widget or network
// code that called the handler.
template <typename F> void Guarded(F &&handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        CVApplication::HandleException(error);
    }
}

} // namespace

TfrmShareLogin::TfrmShareLogin(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FTransferTimeout(CVNetLogin::TransferTimeoutMs)
{
    setObjectName(QStringLiteral("frmShareLogin"));
    setWindowTitle(QStringLiteral("登陆"));

    Label1 = new QLabel(QStringLiteral("用户："));
    Label1->setObjectName(QStringLiteral("Label1"));
    edtUser = new QLineEdit;
    edtUser->setObjectName(QStringLiteral("edtUser"));
    Label1->setBuddy(edtUser);
    Label2 = new QLabel(QStringLiteral("密码："));
    Label2->setObjectName(QStringLiteral("Label2"));
    edtPassword = new QLineEdit;
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    Label2->setBuddy(edtPassword);

    Bevel1 = new QFrame;
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    lblReg = new QLabel(QStringLiteral("注册用户"));
    lblReg->setObjectName(QStringLiteral("lblReg"));
    QFont linkFont = lblReg->font();
    linkFont.setUnderline(true);
    lblReg->setFont(linkFont);
    QPalette linkPalette = lblReg->palette();
    linkPalette.setColor(QPalette::WindowText, Qt::blue);
    lblReg->setPalette(linkPalette);
    lblReg->setCursor(Qt::PointingHandCursor);
    lblReg->installEventFilter(this);

    btnOK = new QPushButton(QStringLiteral("登陆"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &TfrmShareLogin::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmShareLogin::reject);

    auto *fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(edtUser, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(edtPassword, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblReg);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(Bevel1);
    layout->addLayout(buttons);

    edtUser->setMinimumWidth(200);
    setFixedSize(sizeHint());
}

TfrmShareLogin::~TfrmShareLogin()
{
    DropReply();
}

void TfrmShareLogin::reject()
{
    FOK = false;
    DropReply();
    btnOK->setEnabled(true);
    QDialog::reject();
}

bool TfrmShareLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblReg && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && lblReg->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        lblRegClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmShareLogin::lblRegClick()
{
    OpenWebPage(this, CVSite::Url(CVSite::RegisterPath));
}

void TfrmShareLogin::btnOKClick()
{
    if (Waiting())
        return;
    Guarded([this] { Login(); });
}

void TfrmShareLogin::Login()
{
    const QUrl url(CVSite::Url(CVSite::LoginPath));
    CVNetLogin::CheckTransport(url);

    FBody.clear();
    FTooLarge = false;
    FReply = CVNetLogin::Network()->post(CVNetLogin::Request(url, FTransferTimeout),
                                         CVNetLogin::FormBody(edtUser->text(), edtPassword->text()));
    connect(FReply, &QNetworkReply::readyRead, this, &TfrmShareLogin::ReplyReadyRead);
    // Queued: the outcome, with its message box, is handled from the event
    // loop, not from inside the network code that reports the end.
    connect(FReply, &QNetworkReply::finished, this, &TfrmShareLogin::ReplyFinished, Qt::QueuedConnection);
    btnOK->setEnabled(false);
}

void TfrmShareLogin::ReplyReadyRead()
{
    if (!FReply || FTooLarge || !FReply->isOpen())
        return;
    // One byte more than allowed is enough to know the reply is too large.
    FBody += FReply->read(CVNetLogin::MaxReplySize + 1 - FBody.size());
    if (FBody.size() > CVNetLogin::MaxReplySize) {
        FTooLarge = true;
        FBody.clear();
        FReply->abort(); // finishes the reply
    }
}

void TfrmShareLogin::ReplyFinished()
{
    // A call queued for a reply that Cancel dropped finds another reply,
    // still running, or none.
    QNetworkReply *reply = FReply;
    if (!reply || !reply->isFinished())
        return;
    ReplyReadyRead(); // what arrived with the end
    const bool tooLarge = FTooLarge;
    // Only the transfer timeout cancels a reply that the dialog still
    // listens to: its own aborts (size, Cancel) are known or disconnect first.
    const bool timedOut = !tooLarge
        && (reply->error() == QNetworkReply::OperationCanceledError
            || reply->error() == QNetworkReply::TimeoutError);
    const QByteArray body = FBody;
    // The request is over whatever it brought; the reply itself stays
    // readable until the event loop deletes it.
    DropReply();
    btnOK->setEnabled(true);
    Guarded([&] {
        if (tooLarge)
            throw CVError(QStringLiteral("登陆失败，网站 %1 返回的数据超过 %2 KB，无法读取。")
                              .arg(CVNetLogin::SiteName(reply->url()))
                              .arg(CVNetLogin::MaxReplySize / 1024));
        CVNetLogin::CheckReply(reply, timedOut);
        Succeed(CVNetLogin::ReadKey(body, CVNetLogin::SiteName(reply->url())));
    });
}

void TfrmShareLogin::Succeed(const QString &key)
{
    g_UserInfo.UserKey = key;
    g_UserInfo.IsLogin = true;
    // The key is a secret: the user hears only that the login worked.
    CVPrompt::MessageBox(this, QStringLiteral("登陆成功"), QString(), CVPrompt::MB_OK,
                         CVPrompt::MB_ICONINFORMATION);
    FOK = true;
    accept();
}

void TfrmShareLogin::DropReply()
{
    FBody.clear();
    if (!FReply)
        return;
    QNetworkReply *reply = FReply;
    FReply = nullptr;
    reply->disconnect(this);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
}
