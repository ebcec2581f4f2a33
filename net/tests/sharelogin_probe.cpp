// sharelogin_probe USER PASSWORD: logs in through the real login dialog,
// offscreen, at the site that CVSite names (CORVANTA_SITE_URL points it
// anywhere). Every prompt is answered by a script; at most 15 s later one
// JSON line tells the outcome:
//   {"ok":..,"is_login":..,"key_length":..,"messages":[..],"errors":[..]}
// "messages" are the message boxes shown, "errors" the error boxes. The key
// itself is never printed.

#include "CVApplication.h"
#include "CVNetUsers.h"
#include "CVScriptedPrompt.h"
#include "frmShareLogin.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CVApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: sharelogin_probe USER PASSWORD\n");
        return 2;
    }

    CVScriptedPrompt prompt;
    TfrmShareLogin dialog;
    dialog.show();
    dialog.findChild<QLineEdit *>(QStringLiteral("edtUser"))->setText(args.at(1));
    dialog.findChild<QLineEdit *>(QStringLiteral("edtPassword"))->setText(args.at(2));
    dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();

    const QDeadlineTimer deadline(15000);
    while (dialog.Waiting() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }

    const QJsonObject result{
        {QStringLiteral("ok"), dialog.OK()},
        {QStringLiteral("is_login"), g_UserInfo.IsLogin},
        {QStringLiteral("key_length"), int(g_UserInfo.UserKey.size())},
        {QStringLiteral("messages"), QJsonArray::fromStringList(prompt.messages())},
        {QStringLiteral("errors"), QJsonArray::fromStringList(prompt.exceptions())},
    };
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    return 0;
}
