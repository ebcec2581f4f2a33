// Ending the main program: only processes of exactly that program file, SIGTERM
// first and SIGKILL for those that ignore it.

#include "ProgramEnder.h"
#include "UpdateTestInstallation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString CopyStandIn(const QString &dir)
{
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/Corvanta");
    QFile::copy(QStringLiteral(CV_STANDIN_PROGRAM), path);
    return path;
}

} // namespace

TEST(UpdaterProgramEnder, EndsOnlyTheProgramOfThatPathAndKillsWhatIgnoresSigterm)
{
    QTemporaryDir dir;
    const QString mine = CopyStandIn(dir.filePath(QStringLiteral("app")));
    const QString other = CopyStandIn(dir.filePath(QStringLiteral("elsewhere")));

    QProcess polite, stubborn, stranger;
    polite.start(mine, {});
    stubborn.start(mine, {QStringLiteral("--ignore-term")});
    stranger.start(other, {});
    for (QProcess *p : {&polite, &stubborn, &stranger})
        ASSERT_TRUE(p->waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ProcessesRunning(mine).size() == 2; }, 5000));
    // Give the stubborn one time to install its handler.
    QTest::qWait(100);

    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(EndProcessesOf(mine, 600));
    EXPECT_GE(clock.elapsed(), 500); // waited for the one that ignores SIGTERM
    EXPECT_TRUE(polite.waitForFinished(2000));
    EXPECT_TRUE(stubborn.waitForFinished(2000));
    EXPECT_EQ(polite.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(stubborn.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(stranger.state(), QProcess::Running);
    EXPECT_FALSE(EndProcessesOf(mine, 600)); // nothing left to end
    stranger.kill();
    stranger.waitForFinished();
}

TEST(UpdaterProgramEnder, ProgramWhoseFileWasReplacedCountsAsThatPath)
{
    QTemporaryDir dir;
    const QString mine = CopyStandIn(dir.path());
    QProcess running;
    running.start(mine, {});
    ASSERT_TRUE(running.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ProcessesRunning(mine).size() == 1; }, 5000));
    // Replaced under the running program: its link now ends in " (deleted)".
    QFile::remove(mine);
    QFile::copy(QStringLiteral(CV_STANDIN_PROGRAM), mine);
    EXPECT_EQ(ProcessesRunning(mine).size(), 1);
    EXPECT_TRUE(EndProcessesOf(mine, 2000));
    EXPECT_TRUE(running.waitForFinished(2000));
}
