#pragma once
// One HTTP GET run to its end in the calling thread's event loop, its body
// handed over piece by piece so that nothing large is held in memory.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>

class QNetworkAccessManager;

enum class CVRedirectRule {
    TrustedOnly, // every hop must be HTTPS, or plain HTTP to this machine
    NoDowngrade, // http or https, never from https down to http
    // Never less safe than the hop before: HTTPS or plain HTTP to this machine
    // anywhere, other plain HTTP only from plain HTTP on the same host.
    NoLowering,
};

struct CVHttpGetOptions
{
    CVRedirectRule redirects = CVRedirectRule::NoDowngrade;
    int timeoutMs = 0;         // the whole transfer; 0: none
    int stallTimeoutMs = 0;    // no bytes for this long; 0: none
    qint64 maxBytes = -1;      // body bytes; -1: no bound
    // Takes each piece of the body; false stops the transfer.
    std::function<bool(const QByteArray &)> sink;
    // Bytes received so far and the announced total (0 when unknown).
    std::function<void(qint64 received, qint64 total)> progress;
    const std::atomic_bool *cancel = nullptr; // polled; set: the transfer stops
};

// Why a transfer did not deliver the resource, so that the user is told the
// true reason.
enum class CVHttpFailure {
    None,
    RedirectRefused, // a redirect led where the rule does not allow
    Status,          // the server answered with a status other than 200
    TooLarge,        // more bytes than allowed
    Incomplete,      // fewer bytes than announced
    Timeout,         // no answer, or none within the time allowed
    Refused,         // the sink did not take the bytes
    Network,         // no connection, name not found, connection broken...
    Cancelled,
};

struct CVHttpGetResult
{
    bool ok = false;      // status 200, every announced byte received, nothing refused
    bool cancelled = false;
    int status = 0;
    qint64 received = 0;
    CVHttpFailure failure = CVHttpFailure::None;
    QUrl url;             // the last address asked (after the redirects allowed)
    QUrl refusedRedirect; // the target of a refused redirect
    QString error;        // for the log
};

CVHttpGetResult CVHttpGet(QNetworkAccessManager &manager, const QUrl &url, const CVHttpGetOptions &options);
