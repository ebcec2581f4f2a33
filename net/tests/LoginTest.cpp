// The login dialog against a server of the test's own on 127.0.0.1: what the
// server sees, how each kind of reply ends, and what never leaves the machine.

#include "CVNetLogin.h"
#include "CVNetUsers.h"
#include "CVScriptedPrompt.h"
#include "LoginServer.h"
#include "NetTestSupport.h"
#include "UrlRecorder.h"
#include "frmShareLogin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The key mixes ASCII, CJK and digits, so the reply's UTF-8 decoding is checked end to end; later
// checks also use it to prove the key never appears in any shown text.
const QString kKey = QStringLiteral("K3y-秘密-42");
// A well-formed reply with root name "corvanta" and the key under logininfo/key; its UTF-8 byte
// size is what GoodReplyOfSize pads from.
const QByteArray kGoodReply = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                             "<reply name=\"corvanta\"><logininfo><key>%1</key></logininfo></reply>")
                                  .arg(kKey)
                                  .toUtf8();

// Shorthand for a complete 200 response, with the Content-Length and Connection: close that
// Response adds.
QByteArray Ok(const QByteArray &body)
{
    return LoginServer::Response(200, "OK", body);
}

// A good reply padded with a comment to exactly size bytes.
QByteArray GoodReplyOfSize(qsizetype size)
{
    // The comment goes after the root element, so the XML stays valid and the key is unchanged.
    const QByteArray open = "<!--", close = "-->";
    // The padding is size minus the reply and the 7 marker bytes; for size 65536 and a reply of N
    // bytes, that is 65536 − N − 7 'x' characters, and the result is exactly 65536 bytes.
    const qsizetype padding = size - kGoodReply.size() - open.size() - close.size();
    return kGoodReply + open + QByteArray(padding, 'x') + close;
}

// Informational messages come first, then error boxes; each case expects exactly one text per
// login.
QStringList AllTexts(const CVScriptedPrompt &prompt)
{
    return prompt.messages() + prompt.exceptions();
}

} // namespace

// One server serves every case in turn: each case scripts one answer, picks an address, logs in
// with a short transfer timeout, then checks the request count, the login state, the global user
// info, the dialog's visibility and the single text shown.
TEST(ShareLogin, EachKindOfReplyEndsAsItShould)
{
    LoginServer server;
    const QString closedPort = QStringLiteral("http://127.0.0.1:%1").arg(ClosedPort());
    const QString success = QStringLiteral("登陆成功");
    struct Case
    {
        const char *title;
        QByteArray answer; // empty: the server stays silent
        QString base;      // "%1" stands for the server's port; empty: the server
        // Expected for both dialog.OK() and g_UserInfo.IsLogin; on false the global key must stay
        // "earlier".
        bool loggedIn;
        QString key;
        QString message; // the box shown ("%1": the site); a failure's text may go on after it
        // Zero when the exchange never reaches HTTP: a refused connection, or a TLS handshake
        // against this plain server.
        int requests;
    };
    // The 302 answer points Location at this same server, so a followed redirect would show up as
    // a second request. The 64 KiB pair makes the limit inclusive: MaxReplySize bytes log in, one
    // more byte fails.
    const Case cases[] = {
        {"good reply", Ok(kGoodReply), {}, true, kKey, success, 1},
        {"name compared case-sensitively", Ok("<r name=\"Corvanta\"/>"), {}, false, {},
         QStringLiteral("登陆失败，无法正常解析数据"), 1},
        {"root without name", Ok("<r><logininfo><key>abc</key></logininfo></r>"), {}, false, {},
         QStringLiteral("登陆失败，数据格式不合法"), 1},
        {"empty body", Ok(""), {}, false, {}, QStringLiteral("登陆失败，请核实用户或密码正确"), 1},
        {"no logininfo: logged in with an empty key", Ok("<r name=\"corvanta\"/>"), {}, true, QString(),
         success, 1},
        {"not XML", Ok("<r name=\"corvanta\"><logininfo><key>abc</key></r>"), {}, false, {},
         QStringLiteral("登陆失败，网站 %1 返回的数据不是合法的 XML，无法读取。"), 1},
        {"server error with a good body", LoginServer::Response(500, "Internal Server Error", kGoodReply), {},
         false, {}, QStringLiteral("登陆失败，网站 %1 内部出错（HTTP 500）。"), 1},
        {"not found", LoginServer::Response(404, "Not Found", kGoodReply), {}, false, {},
         QStringLiteral("登陆失败，网站 %1 上找不到登陆页面（HTTP 404）。"), 1},
        {"redirect not followed",
         LoginServer::Response(302, "Found", kGoodReply,
                               "Location: " + server.Base().toUtf8() + "/elsewhere.aspx\r\n"),
         {}, false, {}, QStringLiteral("登陆失败，网站 %1 要求转到别的地址（HTTP 302），为保护密码没有跟随。"), 1},
        {"exactly 64 KiB", Ok(GoodReplyOfSize(CVNetLogin::MaxReplySize)), {}, true, kKey, success, 1},
        {"over 64 KiB", Ok(GoodReplyOfSize(CVNetLogin::MaxReplySize + 1)), {}, false, {},
         QStringLiteral("登陆失败，网站 %1 返回的数据超过 64 KB，无法读取。"), 1},
        {"no answer in time", QByteArray(), {}, false, {},
         QStringLiteral("登陆失败，网站 %1 没有及时应答（超时）。"), 1},
        {"connection refused", QByteArray(), closedPort, false, {},
         QStringLiteral("登陆失败，无法连接到网站 %1（对方拒绝了连接）。"), 0},
        {"TLS handshake fails", Ok(kGoodReply), QStringLiteral("https://127.0.0.1:%1"), false, {},
         QStringLiteral("登陆失败，无法与网站 %1 建立安全连接（TLS）。"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // Reset per case, because the refused and TLS cases never consume their queued answer, and
        // a leftover answer or request would leak into the next case.
        server.requests.clear();
        server.answers.clear();
        server.answers.enqueue(c.answer);
        const QString base = c.base.isEmpty() ? server.Base()
                             : c.base.contains(QLatin1String("%1")) ? c.base.arg(server.Port()) : c.base;
        SiteAddress site(base);
        // A logged-out state with key "earlier", so a failure that touched the key is caught.
        g_UserInfo = {false, QStringLiteral("earlier")};
        CVScriptedPrompt prompt;
        TfrmShareLogin dialog;
        // 400 ms ends the silent-server case by timeout well inside LogIn's default 5000 ms wait.
        dialog.SetTransferTimeout(400);

        LogIn(dialog, QStringLiteral("user"), QStringLiteral("secret"));

        // This holds for every case, the timeout included, so every case ended within LogIn's
        // wait.
        EXPECT_FALSE(dialog.Waiting());
        EXPECT_EQ(server.requests.size(), c.requests);
        EXPECT_EQ(dialog.OK(), c.loggedIn);
        EXPECT_EQ(g_UserInfo.IsLogin, c.loggedIn);
        // On success the key is the reply's own; it is empty when logininfo is missing.
        EXPECT_EQ(g_UserInfo.UserKey, c.loggedIn ? c.key : QStringLiteral("earlier"));
        // The dialog closes only on success; after a failure it stays open for another try.
        EXPECT_EQ(dialog.isVisible(), !c.loggedIn) << "closed exactly after a login";
        // OK must be enabled again once the request ends, whatever the outcome.
        EXPECT_EQ(dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->isEnabled(), true);
        const QStringList shown = AllTexts(prompt);
        ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
        const QString siteName = QUrl(base).host() + u':' + QString::number(QUrl(base).port());
        // The expected text is a prefix, because a failure may add detail after it.
        const QString message = c.message.contains(QLatin1String("%1")) ? c.message.arg(siteName) : c.message;
        EXPECT_TRUE(shown.first().startsWith(message)) << shown.first().toStdString();
        // The server's reason phrase and the TLS library's text stay in the log.
        EXPECT_FALSE(QString(shown.first()).remove(siteName).remove(QRegularExpression(QStringLiteral("HTTPS?|TLS|XML|KB")))
                         .contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))))
            << shown.first().toStdString();
        // With exactly one text shown, this tells which box it was: a success is a message, a
        // failure an error.
        EXPECT_EQ(prompt.messages().size(), c.loggedIn ? 1 : 0) << "failures go to the error box";
        EXPECT_FALSE(shown.first().contains(kKey)) << "the key is never shown";
    }
}

// The first answer sets a cookie; the second serves the later dialog.
TEST(ShareLogin, ServerSeesTheFormPostWithItsHeadersAndKeepsItsCookieForTheRun)
{
    LoginServer server;
    SiteAddress site(server.Base());
    server.answers.enqueue(LoginServer::Response(200, "OK", kGoodReply, "Set-Cookie: session=abc123; Path=/\r\n"));
    server.answers.enqueue(Ok(kGoodReply));
    CVScriptedPrompt prompt;
    {
        TfrmShareLogin dialog;
        // The inputs hold &, =, +, spaces, CJK and ü, so the body below proves the encoding: UTF-8
        // percent-escapes, a space as %20 rather than +, and ~ left as it is.
        LogIn(dialog, QStringLiteral("张三&=+ 中文"), QStringLiteral("p&=+ 中文 ü~"));
        EXPECT_TRUE(dialog.OK());
    }
    // The inner block has already destroyed the first dialog, so only its one request exists so
    // far.
    ASSERT_EQ(server.requests.size(), 1);
    const LoginServer::Request &request = server.requests.first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/cvreg.aspx");
    EXPECT_EQ(request.Header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.Header("accept"), "text/html, */*");
    EXPECT_EQ(request.Header("user-agent"), "Mozilla/3.0 (compatible; Indy Library)");
    // For example, 张 becomes %E5%BC%A0, & becomes %26, = becomes %3D and + becomes %2B.
    EXPECT_EQ(request.body, "u=%E5%BC%A0%E4%B8%89%26%3D%2B%20%E4%B8%AD%E6%96%87"
                            "&p=p%26%3D%2B%20%E4%B8%AD%E6%96%87%20%C3%BC~");
    EXPECT_TRUE(request.Header("cookie").isEmpty());

    // A later dialog of the same run sends the cookie back.
    TfrmShareLogin again;
    // A new dialog in the same process sends back the cookie set for the first one, so the cookie
    // outlives the dialog that received it.
    LogIn(again, QStringLiteral("u"), QStringLiteral("p"));
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_EQ(server.requests.last().Header("cookie"), "session=abc123");
}

TEST(ShareLogin, PasswordNeverTravelsUnencryptedToAnAddressOutsideThisMachine)
{
    LoginServer server;
    CVScriptedPrompt prompt;
    g_UserInfo = {false, QString()};
    {
        // 0.0.0.0 is no loopback address, yet Linux routes it to this
        // machine: a missing refusal would show as a request here.
        SiteAddress site(QStringLiteral("http://0.0.0.0:%1").arg(server.Port()));
        // Queued so that a request that slipped through would succeed visibly; it is never
        // consumed here and serves the localhost part below.
        server.answers.enqueue(Ok(kGoodReply));
        TfrmShareLogin dialog;
        LogIn(dialog, QStringLiteral("user"), QStringLiteral("secret"));
        EXPECT_FALSE(dialog.Waiting());
        // The extra 300 ms lets a late connection reach the server before the counts are read.
        QTest::qWait(300);
        EXPECT_EQ(server.connections, 0);
        EXPECT_TRUE(server.requests.isEmpty());
        EXPECT_EQ(prompt.exceptions(),
                  QStringList{QStringLiteral("登陆失败，网站 0.0.0.0:%1 的地址没有加密（不是 HTTPS），不能通过它发送密码。")
                                  .arg(server.Port())});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.OK());
        EXPECT_FALSE(g_UserInfo.IsLogin);
    }
    // Cleared so the second part's single success message is checked on its own.
    prompt.requests.clear();
    {
        // The name localhost is accepted over plain HTTP; its request takes the answer queued
        // above.
        SiteAddress site(QStringLiteral("http://localhost:%1").arg(server.Port()));
        TfrmShareLogin dialog;
        LogIn(dialog, QStringLiteral("user"), QStringLiteral("secret"));
        EXPECT_EQ(server.requests.size(), 1);
        EXPECT_TRUE(dialog.OK());
        EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("登陆成功")});
    }
}

TEST(ShareLogin, WaitsWithOkDisabledAndCancelAbortsTheRequest)
{
    LoginServer server;
    SiteAddress site(server.Base());
    // The server reads the request but never replies, and keeps the connection open.
    server.answers.enqueue(QByteArray()); // never answers
    CVScriptedPrompt prompt;
    g_UserInfo = {false, QString()};
    TfrmShareLogin dialog;
    auto *btnOK = dialog.findChild<QPushButton *>(QStringLiteral("btnOK"));
    // The short wait returns while the request is still pending.
    LogIn(dialog, QStringLiteral("user"), QStringLiteral("secret"), 300);
    ASSERT_TRUE(dialog.Waiting());
    EXPECT_FALSE(btnOK->isEnabled());
    EXPECT_EQ(server.requests.size(), 1);

    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.Waiting());
    EXPECT_FALSE(dialog.OK());
    // closedByClient reaching 1 shows the cancel dropped the open connection rather than leaving
    // it to time out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.closedByClient == 1; }, 3000)) << "the connection is dropped";
    // This gives a late completion time to show a box before the check.
    QTest::qWait(100);
    EXPECT_TRUE(prompt.requests.isEmpty()) << "a cancelled login shows nothing";
    EXPECT_FALSE(g_UserInfo.IsLogin);
}

TEST(ShareLoginDialog, FixedCaptionedDialogWithHiddenPasswordAndARegisterLink)
{
    SiteAddress site(QStringLiteral("https://site.test.invalid"));
    // desktop.opened collects the http and https addresses handed to the desktop.
    UrlRecorder desktop({"http", "https"});
    TfrmShareLogin dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("登陆"));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("edtPassword"))->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->isDefault());
    EXPECT_EQ(dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"))->text(), QStringLiteral("取消"));

    auto *lblReg = dialog.findChild<QLabel *>(QStringLiteral("lblReg"));
    ASSERT_TRUE(lblReg);
    EXPECT_EQ(lblReg->text(), QStringLiteral("注册用户"));
    EXPECT_TRUE(lblReg->font().underline());
    EXPECT_EQ(lblReg->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(lblReg, Qt::LeftButton);
    // The register link is the site address followed by /cvclientlogin.aspx.
    EXPECT_EQ(desktop.opened, QStringList{QStringLiteral("https://site.test.invalid/cvclientlogin.aspx")});
}
