/*
 * Takes the site's base address from CORVANTA_SITE_URL, or else the built-in default, strips its
 * trailing slashes, and appends the given paths to it.
 */
#include "CVSite.h"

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
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString Url(const char *path)
{
    return BaseUrl() + QString::fromLatin1(path);
}

} // namespace CVSite
