#include "HttpGet.h"

#include "CVSite.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace {

bool redirectAllowed(CVRedirectRule rule, const QUrl &from, const QUrl &to)
{
    const QString scheme = to.scheme().toLower();
    if (rule == CVRedirectRule::TrustedOnly)
        return CVSite::IsTrustedTransport(to);
    if (rule == CVRedirectRule::NoLowering) {
        if (CVSite::IsTrustedTransport(to))
            return true;
        return scheme == QLatin1String("http") && !CVSite::IsTrustedTransport(from)
               && from.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
               && from.host().compare(to.host(), Qt::CaseInsensitive) == 0;
    }
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    return !(from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
             && scheme == QLatin1String("http"));
}

} // namespace

CVHttpGetResult CVHttpGet(QNetworkAccessManager &manager, const QUrl &url, const CVHttpGetOptions &options)
{
    CVHttpGetResult result;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (options.stallTimeoutMs > 0)
        request.setTransferTimeout(options.stallTimeoutMs);

    QNetworkReply *reply = manager.get(request);
    // Data waits in the socket rather than in the reply until we take it.
    reply->setReadBufferSize(256 * 1024);
    QEventLoop loop;
    QString refusal;
    QUrl current = url;
    bool cancelled = false;

    auto stop = [&](const QString &why) {
        if (refusal.isEmpty())
            refusal = why;
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl &target) {
        if (!redirectAllowed(options.redirects, current, target)) {
            stop(QStringLiteral("redirect to %1 refused").arg(target.toString()));
            return;
        }
        current = target;
        emit reply->redirectAllowed();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (options.maxBytes >= 0 && length.isValid() && length.toLongLong() > options.maxBytes)
            stop(QStringLiteral("announced %1 bytes, more than %2").arg(length.toLongLong()).arg(options.maxBytes));
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        // Bodies of redirects and error pages are not the resource.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200) {
            reply->readAll();
            return;
        }
        const QByteArray piece = reply->readAll();
        result.received += piece.size();
        if (options.maxBytes >= 0 && result.received > options.maxBytes) {
            stop(QStringLiteral("more than %1 bytes").arg(options.maxBytes));
            return;
        }
        if (options.sink && !options.sink(piece)) {
            stop(QStringLiteral("the received bytes could not be stored"));
            return;
        }
        if (options.progress) {
            const qint64 total = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            options.progress(result.received, total > 0 ? total : 0);
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] { stop(QStringLiteral("timed out")); });
    if (options.timeoutMs > 0)
        deadline.start(options.timeoutMs);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, reply, [&] {
        if (options.cancel && options.cancel->load()) {
            cancelled = true;
            stop(QStringLiteral("cancelled"));
        }
    });
    if (options.cancel)
        poll.start(50);

    if (!reply->isFinished())
        loop.exec();
    // Whatever arrived with the end of the transfer.
    if (refusal.isEmpty() && reply->bytesAvailable() > 0)
        emit reply->readyRead();

    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.cancelled = cancelled;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (!refusal.isEmpty())
        result.error = refusal;
    else if (reply->error() != QNetworkReply::NoError)
        result.error = reply->errorString();
    else if (result.status != 200)
        result.error = QStringLiteral("HTTP status %1").arg(result.status);
    else if (length.isValid() && length.toLongLong() != result.received)
        result.error = QStringLiteral("%1 of %2 bytes received").arg(result.received).arg(length.toLongLong());
    result.ok = result.error.isEmpty();
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    reply->deleteLater();
    return result;
}
