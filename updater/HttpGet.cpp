/*
 * Runs one GET to its end inside a local event loop. Handlers on the reply check every redirect
 * against the rule, bound the announced and received sizes, and pass each 200 body piece to the
 * sink. Redirect refusals, size bounds, the deadline and cancellation all end the transfer through
 * one stop lambda. That lambda keeps the first reason and aborts the reply. After the loop, one
 * chain of checks turns that reason, the status, the network error and the byte count into a
 * single CVHttpFailure.
 */
#include "HttpGet.h"

#include "CVSite.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace {

// Decides one hop. TrustedOnly and NoLowering rely on CVSite::IsTrustedTransport; every other
// rule, NoDowngrade included, falls through to the scheme test at the end.
bool redirectAllowed(CVRedirectRule rule, const QUrl &from, const QUrl &to)
{
    const QString scheme = to.scheme().toLower();
    if (rule == CVRedirectRule::TrustedOnly)
        return CVSite::IsTrustedTransport(to);
    if (rule == CVRedirectRule::NoLowering) {
        if (CVSite::IsTrustedTransport(to))
            return true;
        // Plain http passes only when the hop before was itself untrusted plain http to the same
        // host, compared without case; from https it never does.
        return scheme == QLatin1String("http") && !CVSite::IsTrustedTransport(from)
               && from.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
               && from.host().compare(to.host(), Qt::CaseInsensitive) == 0;
    }
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    // Of http and https, only https to http is refused: http to http, http to https and https to
    // https all pass.
    return !(from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
             && scheme == QLatin1String("http"));
}

} // namespace

CVHttpGetResult CVHttpGet(QNetworkAccessManager &manager, const QUrl &url, const CVHttpGetOptions &options)
{
    CVHttpGetResult result;
    QNetworkRequest request(url);
    // With this policy Qt follows a redirect only once redirectAllowed is emitted, so the handler
    // below has the say on every hop.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (options.stallTimeoutMs > 0)
        request.setTransferTimeout(options.stallTimeoutMs);

    QNetworkReply *reply = manager.get(request);
    // Data waits in the socket rather than in the reply until we take it.
    reply->setReadBufferSize(256 * 1024);
    QEventLoop loop;
    QString refusal;
    CVHttpFailure refusalKind = CVHttpFailure::None;
    QUrl current = url;
    bool cancelled = false;

    // Only the first reason is kept: aborting can set off further handlers, and a later stop must
    // not overwrite why the transfer ended.
    auto stop = [&](CVHttpFailure kind, const QString &why) {
        if (refusal.isEmpty()) {
            refusal = why;
            refusalKind = kind;
        }
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl &target) {
        if (!redirectAllowed(options.redirects, current, target)) {
            result.refusedRedirect = target;
            stop(CVHttpFailure::RedirectRefused, QStringLiteral("redirect from %1 to %2 refused")
                                                     .arg(current.toString(), target.toString()));
            return;
        }
        current = target;
        // Without this emit the hop is never followed.
        emit reply->redirectAllowed();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // Refuses on the announced Content-Length before any body is read; a maxBytes of -1 skips
        // both size checks.
        if (options.maxBytes >= 0 && length.isValid() && length.toLongLong() > options.maxBytes)
            stop(CVHttpFailure::TooLarge, QStringLiteral("announced %1 bytes, more than %2").arg(length.toLongLong()).arg(options.maxBytes));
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
        // Counted before the sink, so the piece that crosses the bound is never stored.
        if (options.maxBytes >= 0 && result.received > options.maxBytes) {
            stop(CVHttpFailure::TooLarge, QStringLiteral("more than %1 bytes").arg(options.maxBytes));
            return;
        }
        if (options.sink && !options.sink(piece)) {
            stop(CVHttpFailure::Refused, QStringLiteral("the received bytes could not be stored"));
            return;
        }
        if (options.progress) {
            const qint64 total = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            // A missing or nonpositive Content-Length is passed on as 0, meaning unknown.
            options.progress(result.received, total > 0 ? total : 0);
        }
    });
    // An abort also ends in finished, so every stop leaves the loop this way.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] { stop(CVHttpFailure::Timeout, QStringLiteral("timed out")); });
    if (options.timeoutMs > 0)
        deadline.start(options.timeoutMs);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, reply, [&] {
        // An atomic flag sends no signal, so it is read every 50 ms while the loop runs.
        if (options.cancel && options.cancel->load()) {
            cancelled = true;
            stop(CVHttpFailure::Cancelled, QStringLiteral("cancelled"));
        }
    });
    if (options.cancel)
        poll.start(50);

    // A reply that is already finished has emitted finished before, so no quit would come from it.
    if (!reply->isFinished())
        loop.exec();
    // Whatever arrived with the end of the transfer.
    if (refusal.isEmpty() && reply->bytesAvailable() > 0)
        emit reply->readyRead();

    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.cancelled = cancelled;
    result.url = current;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const QNetworkReply::NetworkError error = reply->error();
    // The recorded reason wins: stop aborts the reply, which leaves OperationCanceledError that
    // would otherwise read as a timeout.
    if (!refusal.isEmpty()) {
        result.error = refusal;
        result.failure = refusalKind;
    } else if (result.status >= 300 && result.status < 400) {
        // A redirect the network layer would not follow itself (to another scheme).
        result.refusedRedirect = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        result.error = QStringLiteral("redirect from %1 to %2 not followed")
                           .arg(current.toString(), result.refusedRedirect.toString());
        result.failure = CVHttpFailure::RedirectRefused;
    } else if (result.status != 0 && result.status != 200) {
        // An error status comes with a network error of its own; the status says more.
        result.error = QStringLiteral("HTTP status %1 from %2").arg(result.status).arg(current.toString());
        result.failure = CVHttpFailure::Status;
    } else if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        // The stall timeout aborts the reply with one of these.
        result.error = reply->errorString();
        result.failure = CVHttpFailure::Timeout;
    } else if (result.status == 200 && length.isValid() && length.toLongLong() != result.received) {
        // Broken off in the middle of the body.
        result.error = QStringLiteral("%1 of %2 bytes received (%3)")
                           .arg(result.received).arg(length.toLongLong()).arg(reply->errorString());
        result.failure = CVHttpFailure::Incomplete;
    } else if (error != QNetworkReply::NoError) {
        result.error = reply->errorString();
        result.failure = CVHttpFailure::Network;
    } else if (result.status != 200) {
        // Statuses other than 0 and 200 were caught above, so here no HTTP answer came at all,
        // though no error was reported.
        result.error = QStringLiteral("no HTTP status from %1").arg(current.toString());
        result.failure = CVHttpFailure::Network;
    }
    result.ok = result.failure == CVHttpFailure::None;
    // The handlers capture this function's locals by reference; cutting them off keeps a late
    // signal from touching them after the return.
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    reply->deleteLater();
    return result;
}
