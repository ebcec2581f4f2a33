// One updater per user and installed version, with two real processes: the
// second start wakes the first and ends; a lock left by a dead updater is
// taken over.

#include "UpdateTestInstallation.h"
#include "UpdateTestServer.h"

#include "SingleInstance.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool Listening(const QString &key)
{
    QLocalSocket socket;
    socket.connectToServer(key);
    return socket.waitForConnected(200);
}

} // namespace

TEST(UpdaterSingleInstance, SecondStartWakesTheFirstAndEnds)
{
    UpdateTestInstallation installation;
    const QString updater = installation.Path(QStringLiteral("CVUpdate"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CV_UPDATER_PROGRAM), updater));
    QTemporaryDir runtime;
    // The list never comes, so the first updater keeps waiting.
    UpdateTestServer server;
    TestRoute stall;
    stall.behaviour = TestRoute::Stall;
    server.Set(QStringLiteral("/update.xml"), stall);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("CORVANTA_SITE_URL"), server.Url(QString()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    auto start = [&](QProcess &p) {
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(updater, {});
        return p.waitForStarted();
    };
    const QString key = CVSingleInstance(StandInVersion()).Key();

    QProcess first;
    ASSERT_TRUE(start(first));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Listening(key); }, 10000));

    QProcess second;
    ASSERT_TRUE(start(second));
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    // The output may come in pieces: what has come so far is looked at whole.
    QByteArray said;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        said += first.readAll();
        return said.contains("a second start asked this updater to show itself");
    }, 5000)) << said.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    // A lock whose updater died is taken over by the next start.
    first.kill();
    first.waitForFinished();
    QProcess third;
    ASSERT_TRUE(start(third));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Listening(key); }, 10000));
    EXPECT_FALSE(third.waitForFinished(300));
    third.kill();
    third.waitForFinished();
}

TEST(UpdaterSingleInstance, KeyHoldsTheUserAndAFileNameSafeVersion)
{
    const QString key = CVSingleInstance(QStringLiteral("2.0 beta/1")).Key();
    EXPECT_TRUE(key.endsWith(QStringLiteral("-2.0_beta_1"))) << key.toStdString();
    EXPECT_NE(key, CVSingleInstance(QStringLiteral("2.0.0.1")).Key());
}
