#pragma once
// Addresses on the maker's web site. The base address is a build setting
// (CV_SITE_URL) that the environment variable CORVANTA_SITE_URL overrides, so
// a test or a private installation can point every page at another server.

#include <QString>

class QUrl;

namespace CVSite {
inline constexpr char HomePath[] = "/";
inline constexpr char FaqPath[] = "/faq/faq_q1.html";
inline constexpr char SharePath[] = "/share.aspx";
inline constexpr char RegisterPath[] = "/cvclientlogin.aspx";
inline constexpr char LoginPath[] = "/cvreg.aspx";
inline constexpr char UpdateListPath[] = "/update.xml";

// The site's base address without a trailing "/".
QString BaseUrl();
// The base address followed by path (which starts with "/").
QString Url(const char *path);

// Whether a secret (a password, or the list that vouches for a package) may
// travel to url: HTTPS to any host, plain HTTP only to this machine
// ("localhost", 127.0.0.0/8 or ::1). Decided on the address alone, before any
// connection is made.
bool IsTrustedTransport(const QUrl &url);
} // namespace CVSite
