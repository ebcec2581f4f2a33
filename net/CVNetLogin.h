#pragma once
// The sharing service's login exchange: the form POST to the login page and
// the reading of its XML reply. The dialog drives it; every failure is a
// CVError with the message the user sees.
//
// The password leaves only over HTTPS, or plain HTTP to this machine; the
// POST follows no redirect; the reply is bounded in size and time.

#include <QByteArray>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QUrl;

namespace CVNetLogin {

// A reply larger than this is refused.
inline constexpr qint64 MaxReplySize = 64 * 1024;
// Time the transfer may stand still before it is given up.
inline constexpr int TransferTimeoutMs = 10000;

// The module's one network access, with its cookies, kept for the run.
QNetworkAccessManager *Network();

// The site as the user's messages name it: host, and port when given.
QString SiteName(const QUrl &url);

// Throws unless the password may be sent to url (decided on the address,
// before any connection).
void CheckTransport(const QUrl &url);

// "u=<user>&p=<password>", each value percent-encoded in full as UTF-8.
QByteArray FormBody(const QString &user, const QString &password);

// The login POST's request: form content type, the client's Accept and
// User-Agent headers, no redirects followed, the given transfer timeout.
QNetworkRequest Request(const QUrl &url, int transferTimeoutMs);

// Why a finished reply failed at the transport or HTTP level: throws for an
// HTTP status of 300 or more, a network or TLS error; timedOut: the transfer
// timeout ended it. The message names the site and says in Chinese what
// failed; the server's reason phrase and the network library's text go to
// the log only.
void CheckReply(QNetworkReply *reply, bool timedOut);

// The user key from the reply body; throws for an empty body, a body that
// is not well-formed XML, a root without "name" and a name other than
// "corvanta". A missing logininfo or key answers "". site names the site
// in the message for a body that is not XML.
QString ReadKey(const QByteArray &body, const QString &site = QString());

} // namespace CVNetLogin
