/*
 * Helpers for the dialog's login exchange: a shared network manager that follows no redirects, the
 * transport check made before the password is sent, the percent-encoded form body and the request
 * headers. Once the reply has finished, CheckReply turns the HTTP status, a timeout or a transport
 * error into a CVError, checked in that order. ReadKey then parses the body as XML and takes the
 * key from it. Every failure throws a CVError with a Chinese message that names the site.
 */
#include "CVNetLogin.h"

#include "CVError.h"
#include "CVSite.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <QXmlStreamReader>

namespace CVNetLogin {

// The manager is made on the first call, and each later call returns the same one; the QPointer
// lets a new one be made if the application object has already deleted the old one.
QNetworkAccessManager *Network()
{
    // Owned by the application object, so its cookie jar lasts the run and
    // goes before Qt does.
    static QPointer<QNetworkAccessManager> network;
    if (!network) {
        network = new QNetworkAccessManager(QCoreApplication::instance());
        network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return network;
}

QString SiteName(const QUrl &url)
{
    const QString host = url.host();
    return url.port() >= 0 ? host + u':' + QString::number(url.port()) : host;
}

void CheckTransport(const QUrl &url)
{
    // The throw leaves the caller before any request is built, so nothing is posted to an address
    // that fails this check.
    if (!CVSite::IsTrustedTransport(url))
        throw CVError(QStringLiteral("登陆失败，网站 %1 的地址没有加密（不是 HTTPS），不能通过它发送密码。")
                          .arg(SiteName(url)));
}

// Example: user "a&b" and password "x y" give "u=a%26b&p=x%20y".
QByteArray FormBody(const QString &user, const QString &password)
{
    // Everything but the unreserved characters is escaped, so "&", "=", "+"
    // and Chinese text reach the server as typed.
    return "u=" + QUrl::toPercentEncoding(user) + "&p=" + QUrl::toPercentEncoding(password);
}

// The redirect attribute set on the request overrides the policy of whichever manager posts it; a
// timeout of 0 turns Qt's transfer timeout off.
QNetworkRequest Request(const QUrl &url, int transferTimeoutMs)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    // A redirect could carry the password somewhere else: the POST follows none.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    return request;
}

namespace {

// What an HTTP error status means to the user.
QString StatusMeaning(int code)
{
    // Each phrase completes "网站 <site> …" in CheckReply's message; unlisted codes of 500 and above
    // get a generic server-error phrase, and every other code gets the generic refusal, e.g. 418.
    switch (code) {
    case 400: return QStringLiteral("不接受这次登陆请求");
    case 401:
    case 403: return QStringLiteral("拒绝了登陆请求");
    case 404:
    case 410: return QStringLiteral("上找不到登陆页面");
    case 408:
    case 429: return QStringLiteral("现在太忙，没有处理登陆请求");
    case 502:
    case 504: return QStringLiteral("的上游服务器没有应答");
    case 503: return QStringLiteral("暂时停止服务");
    default: return code >= 500 ? QStringLiteral("内部出错") : QStringLiteral("拒绝处理登陆请求");
    }
}

// What a transport failure means to the user.
QString NetworkMeaning(QNetworkReply::NetworkError error)
{
    // Each text keeps a %1 that CheckReply fills with the site; all the proxy errors share one
    // text, and unlisted errors get a generic one.
    switch (error) {
    case QNetworkReply::ConnectionRefusedError: return QStringLiteral("无法连接到网站 %1（对方拒绝了连接）");
    case QNetworkReply::RemoteHostClosedError: return QStringLiteral("网站 %1 中途断开了连接");
    case QNetworkReply::HostNotFoundError: return QStringLiteral("找不到网站 %1 的服务器");
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("无法与网站 %1 建立安全连接（TLS）");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("与网站 %1 的网络连接中断");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("经代理服务器连接网站 %1 失败");
    default: return QStringLiteral("与网站 %1 通信时出错");
    }
}

} // namespace

void CheckReply(QNetworkReply *reply, bool timedOut)
{
    const QString site = SiteName(reply->url());
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A reply with no HTTP status, for example when no connection was ever made, counts as code 0,
    // so only the timeout and network-error checks can apply to it.
    const int code = status.isValid() ? status.toInt() : 0;
    // A timed-out reply with no status is not logged, but any status of 300 or more is logged,
    // even after a timeout.
    if (code >= 300 || (!timedOut && reply->error() != QNetworkReply::NoError)) {
        // The server's and the network library's own words are for the log.
        qWarning("Corvanta: login at %s failed: HTTP %d %s; %s", qPrintable(reply->url().toString()), code,
                 qPrintable(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()),
                 qPrintable(reply->errorString()));
    }
    // The status is checked before the timeout and the network error, so a 503 whose transfer then
    // stood still is still reported as 503.
    if (code >= 300 && code < 400)
        throw CVError(QStringLiteral("登陆失败，网站 %1 要求转到别的地址（HTTP %2），为保护密码没有跟随。\n"
                                     "请稍后再试；如果问题一直存在，请联系网站。")
                          .arg(site)
                          .arg(code));
    if (code >= 400)
        throw CVError(QStringLiteral("登陆失败，网站 %1 %2（HTTP %3）。\n请稍后再试；如果问题一直存在，请联系网站。")
                          .arg(site, StatusMeaning(code))
                          .arg(code));
    // This is checked before reply->error(), because the aborted transfer also leaves an error
    // there that would otherwise pick the wrong message.
    if (timedOut)
        throw CVError(QStringLiteral("登陆失败，网站 %1 没有及时应答（超时）。\n请检查网络连接后再试。").arg(site));
    if (reply->error() != QNetworkReply::NoError)
        throw CVError(QStringLiteral("登陆失败，") + NetworkMeaning(reply->error()).arg(site)
                      + QStringLiteral("。\n请检查网络连接和代理设置后再试。"));
}

QString ReadKey(const QByteArray &body, const QString &site)
{
    // An empty body is reported as wrong credentials, not as malformed data.
    if (body.isEmpty())
        throw CVError(QStringLiteral("登陆失败，请核实用户或密码正确"));

    // The whole document is read first: one that is not well-formed fails
    // before any of its values count. Qt's reader expands no external
    // entities and limits the expansion of internal ones.
    QXmlStreamReader xml(body);
    xml.setNamespaceProcessing(false);
    // depth counts the open elements: 1 is the root, 2 its children and 3 their children.
    int depth = 0;
    bool hasName = false;
    QString name;
    QString key;
    // The key is taken only from a key element directly inside the first logininfo directly under
    // the root.
    enum { BeforeLoginInfo, InLoginInfo, Done } state = BeforeLoginInfo;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (depth == 1) {
                // Only the root's attribute is read; hasName tells a missing attribute apart from
                // an empty one.
                hasName = xml.attributes().hasAttribute(QLatin1String("name"));
                name = xml.attributes().value(QLatin1String("name")).toString();
            } else if (depth == 2 && state == BeforeLoginInfo && xml.name() == QLatin1String("logininfo")) {
                state = InLoginInfo;
            } else if (depth == 3 && state == InLoginInfo && xml.name() == QLatin1String("key")) {
                // IncludeChildElements joins the text of any nested elements, and the read
                // consumes the key's end tag, so no EndElement event follows for it.
                key = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                // Done keeps any later logininfo or key from replacing this value.
                state = Done;
                --depth; // the reader stands on the key's end now
            }
        } else if (xml.isEndElement()) {
            // Leaving the first logininfo without meeting a key also ends the search, so the
            // result is "".
            if (depth == 2 && state == InLoginInfo)
                state = Done; // only the first logininfo counts
            --depth;
        }
    }
    // Example: a body containing a key whose root element is never closed still throws here, and
    // the key already read is discarded.
    if (xml.hasError())
        throw CVError((site.isEmpty() ? QStringLiteral("登陆失败，服务器返回的数据不是合法的 XML，无法读取。\n请稍后再试。")
                                      : QStringLiteral("登陆失败，网站 %1 返回的数据不是合法的 XML，无法读取。\n请稍后再试。")
                                            .arg(site)),
                      xml.errorString());

    // The name checks come after the XML check, so a broken document reports the XML error first.
    if (!hasName)
        throw CVError(QStringLiteral("登陆失败，数据格式不合法"));
    // The comparison is exact and case-sensitive.
    if (name != QLatin1String("corvanta"))
        throw CVError(QStringLiteral("登陆失败，无法正常解析数据"));
    // This may be empty when there was no logininfo or no key.
    return key;
}

} // namespace CVNetLogin
