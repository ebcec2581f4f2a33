/*
 * Builds site addresses from a base taken from CORVANTA_SITE_URL, or else from CV_SITE_URL. It
 * also decides from a URL's scheme and host alone whether IsTrustedTransport accepts it.
 */
#include "CVSite.h"

#include <QStringList>
#include <QUrl>
#include <QtGlobal>

#ifndef CV_SITE_URL
#define CV_SITE_URL "https://www.corvanta.example"
#endif

namespace CVSite {

QString BaseUrl()
{
    QString base = qEnvironmentVariable("CORVANTA_SITE_URL").trimmed();
    if (base.isEmpty())
        base = QStringLiteral(CV_SITE_URL);
    // Every trailing slash goes, so a path starting with "/" joins the base with exactly one.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString Url(const char *path)
{
    return BaseUrl() + QString::fromLatin1(path);
}

static bool IsLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || host == QLatin1String("::1"))
        return true;
    // Only the full dotted form counts: 127.0.0.0/8.
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 10);
        if (!ok || part.isEmpty() || part.size() > 3 || value > 255)
            return false;
    }
    return parts.first().toUInt() == 127;
}

bool IsTrustedTransport(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    // Any scheme other than https or http is refused.
    return scheme == QLatin1String("http") && IsLoopbackHost(url.host());
}

} // namespace CVSite
