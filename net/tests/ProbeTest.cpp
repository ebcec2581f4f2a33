// The login probe program against a recording server of the test's own.

#include "LoginServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Starts the probe with the site address and the offscreen platform, passes a user and a password
// full of reserved characters, and returns the single JSON line it prints. A missing or extra line
// fails the test.
QJsonObject RunProbe(const LoginServer &server, const QString &base)
{
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CORVANTA_SITE_URL"), base);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(CV_PROBE_PROGRAM), {QStringLiteral("张三"), QStringLiteral("p&=+ 中文")});
    // The server lives in this process: keep its events running meanwhile.
    (void)QTest::qWaitFor([&] { return probe.state() == QProcess::NotRunning; }, 20000);
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    // Trimming drops the final newline, which would otherwise split off an empty second line.
    const QList<QByteArray> lines = probe.readAllStandardOutput().trimmed().split('\n');
    EXPECT_EQ(lines.size(), 1);
    // Without output, value(0) is empty and the result is an empty object, so every field check
    // fails.
    return QJsonDocument::fromJson(lines.value(0)).object();
}

} // namespace

TEST(LoginProbe, PrintsOneLineForASuccessAnErrorStatusAndARefusal)
{
    LoginServer server;
    const QByteArray key = "0123456789abcdef";
    // A 16-byte key, so key_length can be compared with the output without the key itself
    // appearing there.
    server.answers.enqueue(LoginServer::Response(
        200, "OK", "<reply name=\"corvanta\"><logininfo><key>" + key + "</key></logininfo></reply>"));
    QJsonObject good = RunProbe(server, server.Base());
    EXPECT_TRUE(good.value(QStringLiteral("ok")).toBool());
    EXPECT_TRUE(good.value(QStringLiteral("is_login")).toBool());
    EXPECT_EQ(good.value(QStringLiteral("key_length")).toInt(), key.size());
    EXPECT_EQ(good.value(QStringLiteral("messages")).toArray(), QJsonArray{QStringLiteral("登陆成功")});
    EXPECT_TRUE(good.value(QStringLiteral("errors")).toArray().isEmpty());
    // The key must not appear anywhere in the printed JSON.
    EXPECT_FALSE(QJsonDocument(good).toJson().contains(key));
    ASSERT_EQ(server.requests.size(), 1);
    // Only the password needs escapes for &, = and +; the user is plain UTF-8 percent-encoding.
    EXPECT_EQ(server.requests.first().body, "u=%E5%BC%A0%E4%B8%89&p=p%26%3D%2B%20%E4%B8%AD%E6%96%87");

    server.answers.enqueue(LoginServer::Response(503, "Service Unavailable", "<reply name=\"corvanta\"/>"));
    QJsonObject failed = RunProbe(server, server.Base());
    EXPECT_FALSE(failed.value(QStringLiteral("ok")).toBool());
    EXPECT_FALSE(failed.value(QStringLiteral("is_login")).toBool());
    // The 503 text has a second line advising to try again later.
    EXPECT_EQ(failed.value(QStringLiteral("errors")).toArray(),
              QJsonArray{QStringLiteral("登陆失败，网站 127.0.0.1:%1 暂时停止服务（HTTP 503）。\n"
                                        "请稍后再试；如果问题一直存在，请联系网站。")
                             .arg(server.Port())});

    QJsonObject refused = RunProbe(server, QStringLiteral("http://0.0.0.0:%1").arg(server.Port()));
    EXPECT_FALSE(refused.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(refused.value(QStringLiteral("errors")).toArray(),
              QJsonArray{QStringLiteral("登陆失败，网站 0.0.0.0:%1 的地址没有加密（不是 HTTPS），不能通过它发送密码。")
                             .arg(server.Port())});
    // Two requests, from the first two runs only.
    EXPECT_EQ(server.requests.size(), 2);
}
