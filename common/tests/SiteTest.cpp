// The maker's web site: addresses follow the base and its override, and the
// rule that decides where a secret may be sent.

#include "CVSite.h"

#include <QUrl>

#include <gtest/gtest.h>

// Each address is the base with its trailing slashes removed, joined to a path. CORVANTA_SITE_URL,
// when set, replaces the compiled CV_SITE_URL.
TEST(SiteAddresses, FollowTheBaseAddressAndItsOverride)
{
    // Unsetting the variable makes the compiled base apply.
    qunsetenv("CORVANTA_SITE_URL");
    QString base = QStringLiteral(CV_SITE_URL);
    // Every trailing slash is chopped, so that joining with "/faq/faq_q1.html" gives a single
    // slash.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    EXPECT_EQ(CVSite::Url(CVSite::FaqPath), base + QStringLiteral("/faq/faq_q1.html"));

    qputenv("CORVANTA_SITE_URL", "http://127.0.0.1:8080/");
    EXPECT_EQ(CVSite::Url(CVSite::HomePath), QStringLiteral("http://127.0.0.1:8080/"));
    EXPECT_EQ(CVSite::Url(CVSite::FaqPath), QStringLiteral("http://127.0.0.1:8080/faq/faq_q1.html"));
    EXPECT_EQ(CVSite::Url(CVSite::UpdateListPath), QStringLiteral("http://127.0.0.1:8080/update.xml"));
    // The variable is cleared again so that the override does not leak into later tests.
    qunsetenv("CORVANTA_SITE_URL");
}

TEST(SiteAddresses, SecretsTravelOnlyOverHttpsOrToThisMachine)
{
    const struct {
        const char *url;
        bool trusted;
    } cases[] = {
        {"https://www.corvanta.example/cvreg.aspx", true},
        {"HTTPS://example.org", true},
        {"http://localhost:8080/x", true},
        {"http://LocalHost/x", true},
        {"http://127.0.0.1:1234/x", true},
        {"http://127.255.3.4/x", true},
        {"http://[::1]:80/x", true},
        {"http://www.corvanta.example/cvreg.aspx", false},
        {"http://0.0.0.0:1234/x", false},
        {"http://128.0.0.1/x", false},
        {"http://127.0.0.1.example.org/x", false},
        {"http://localhost.example.org/x", false},
        {"http://127.1/x", true}, // QUrl spells it out as 127.0.0.1
        {"http://[::2]/x", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    // Each address is parsed from Latin-1, and a failing case prints its address.
    for (const auto &c : cases)
        EXPECT_EQ(CVSite::IsTrustedTransport(QUrl(QString::fromLatin1(c.url))), c.trusted) << c.url;
}
