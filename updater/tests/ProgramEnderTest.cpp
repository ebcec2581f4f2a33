// The running main program: only processes of exactly that program file, and
// never one that could not be asked to close.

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

TEST(UpdaterProgramEnder, ProgramThatCannotBeAskedIsNeverEnded)
{
    QTemporaryDir dir;
    const QString mine = CopyStandIn(dir.filePath(QStringLiteral("app")));
    const QString other = CopyStandIn(dir.filePath(QStringLiteral("elsewhere")));

    // The stand-in takes no close request, like a Corvanta whose listener is gone.
    QProcess running, stranger;
    running.start(mine, {});
    stranger.start(other, {});
    for (QProcess *p : {&running, &stranger})
        ASSERT_TRUE(p->waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ProcessesRunning(mine).size() == 1; }, 5000));
    EXPECT_EQ(FindCloseServer(running.processId()), QString());

    EXPECT_EQ(CloseProcessesOf(mine, 600), CVEndResult::Unreachable);
    QTest::qWait(200);
    EXPECT_EQ(running.state(), QProcess::Running);
    EXPECT_EQ(stranger.state(), QProcess::Running);
    EXPECT_EQ(CloseProcessesOf(dir.filePath(QStringLiteral("none/Corvanta")), 600), CVEndResult::NotRunning);
    for (QProcess *p : {&running, &stranger}) {
        p->kill();
        p->waitForFinished();
    }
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
    EXPECT_EQ(ProcessesRunning(mine), QList<qint64>({running.processId()}));
    running.kill();
    running.waitForFinished();
}
