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

void CheckTransport(const QUrl &url)
{
    if (!CVSite::IsTrustedTransport(url))
        throw CVError(QStringLiteral("登陆失败，不能通过未加密的连接发送密码"));
}

QByteArray FormBody(const QString &user, const QString &password)
{
    // Everything but the unreserved characters is escaped, so "&", "=", "+"
    // and Chinese text reach the server as typed.
    return "u=" + QUrl::toPercentEncoding(user) + "&p=" + QUrl::toPercentEncoding(password);
}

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

void CheckReply(QNetworkReply *reply, bool timedOut)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.isValid() ? status.toInt() : 0;
    if (code >= 300 && code < 400)
        throw CVError(QStringLiteral("登陆失败，服务器要求转到别的地址（HTTP %1），没有跟随").arg(code));
    if (code >= 400) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        throw CVError(QStringLiteral("登陆失败，服务器返回错误：HTTP %1 %2").arg(code).arg(reason).trimmed());
    }
    if (timedOut)
        throw CVError(QStringLiteral("登陆失败，服务器没有及时应答（超时）"));
    if (reply->error() != QNetworkReply::NoError)
        throw CVError(QStringLiteral("登陆失败，网络错误：") + reply->errorString());
}

QString ReadKey(const QByteArray &body)
{
    if (body.isEmpty())
        throw CVError(QStringLiteral("登陆失败，请核实用户或密码正确"));

    // The whole document is read first: one that is not well-formed fails
    // before any of its values count. Qt's reader expands no external
    // entities and limits the expansion of internal ones.
    QXmlStreamReader xml(body);
    xml.setNamespaceProcessing(false);
    int depth = 0;
    bool hasName = false;
    QString name;
    QString key;
    enum { BeforeLoginInfo, InLoginInfo, Done } state = BeforeLoginInfo;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (depth == 1) {
                hasName = xml.attributes().hasAttribute(QLatin1String("name"));
                name = xml.attributes().value(QLatin1String("name")).toString();
            } else if (depth == 2 && state == BeforeLoginInfo && xml.name() == QLatin1String("logininfo")) {
                state = InLoginInfo;
            } else if (depth == 3 && state == InLoginInfo && xml.name() == QLatin1String("key")) {
                key = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                state = Done;
                --depth; // the reader stands on the key's end now
            }
        } else if (xml.isEndElement()) {
            if (depth == 2 && state == InLoginInfo)
                state = Done; // only the first logininfo counts
            --depth;
        }
    }
    if (xml.hasError())
        throw CVError(QStringLiteral("登陆失败，服务器返回的数据不是合法的 XML：") + xml.errorString());

    if (!hasName)
        throw CVError(QStringLiteral("登陆失败，数据格式不合法"));
    if (name != QLatin1String("corvanta"))
        throw CVError(QStringLiteral("登陆失败，无法正常解析数据"));
    return key;
}

} // namespace CVNetLogin
