// A swap killed at every kind of point, then Corvanta's or the updater's next
// start: the program folder is exactly the old or exactly the new
// installation, byte for byte with permissions, and nothing else is left.

#include "UpdateTestInstallation.h"
#include "ZipFixture.h"

#include "Installation.h"
#include "SwapJournal.h"
#include "DeferredRemoval.h"
#include "UpdateRecovery.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <set>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Replaces four files (one of them the program), adds seven, some in new
// nested folders.
QByteArray BigPackage()
{
    QVector<RawZipEntry> entries;
    RawZipEntry program = RawFile("Corvanta", StandInWithVersion("2.0.0.0"));
    program.versionMadeBy = 0x0014; // no Unix mode: keeps the old program's
    program.externalAttributes = 0x20;
    entries << program << RawFile("CVPlugin.ini", "[CVEngine]\nName=libCVEngine.so\n; 2\n")
            << RawFile("libCVEngine.so", "engine 2") << RawFile("templates/default.cvt", "template 2")
            << RawFile("templates/deep/a.cvt", "a") << RawFile("templates/deep/b.cvt", "b")
            << RawFile("docs/readme.txt", "readme") << RawFile("docs/more/x.txt", "x")
            << RawFile("docs/more/y.txt", "y") << RawFile("zz-new.bin", QByteArray(70000, 'z'))
            << RawFile("tools/run.sh", "#!/bin/sh\n");
    return BuildZip(entries);
}

struct Prepared
{
    std::unique_ptr<UpdateTestInstallation> installation;
    QString package;
};

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// An installation that already went through one update (its Old_Update must
// survive a rollback and give way on completion).
std::unique_ptr<UpdateTestInstallation> Installed()
{
    auto installation = std::make_unique<UpdateTestInstallation>();
    installation->Write(QStringLiteral("Old_Update/CVPlugin.ini"), "an earlier backup");
    installation->Write(QStringLiteral("secret.key"), "mode 600");
    QFile::setPermissions(installation->Path(QStringLiteral("secret.key")), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(installation->Path(QStringLiteral("CVPlugin.ini")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    return installation;
}

// Stages package (in the work folder, as the updater does) and swaps it, with
// stop as the point where the swapping process is killed (SIGKILL, in a child).
// Answers true when the child died of the kill.
bool SwapKilledAt(const QString &appDir, const QString &package, const CVSwapTransaction::StopPoint &stop)
{
    CVInstallation installation(appDir);
    QString why;
    if (!QDir().mkpath(CVUpdater::WorkDir(appDir)) || !installation.Stage(package, &why)
        || !installation.CheckTargets({}, &why)) {
        ADD_FAILURE() << why.toStdString();
        return false;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        CVUpdateWorkLock lock(appDir); // held when it dies, as the updater holds it
        lock.TryLock();
        installation.SetStopPoint([&stop](CVSwapTransaction::Step step, int done, int planned) {
            if (!stop(step, done, planned))
                ::kill(::getpid(), SIGKILL);
            return true;
        });
        installation.Swap(&why);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

FolderSnapshot UninterruptedResult(const QString &package, int *moves)
{
    auto installation = Installed();
    CVInstallation swap(installation->AppDir());
    swap.SetStopPoint([moves](CVSwapTransaction::Step, int, int planned) {
        *moves = planned;
        return true;
    });
    QString why;
    EXPECT_TRUE(swap.Stage(package, &why) && swap.CheckTargets({}, &why)
                && swap.Swap(&why) == CVInstallation::SwapResult::Done)
        << why.toStdString();
    swap.RemoveWorkFolders();
    return Snapshot(installation->AppDir());
}

} // namespace

TEST(UpdaterSwapRecovery, EveryKillPointEndsExactlyOldOrExactlyNewAtTheNextStartOfEitherProgram)
{
    QTemporaryFile packageFile;
    ASSERT_TRUE(packageFile.open());
    packageFile.write(BigPackage());
    packageFile.close();
    const QString package = packageFile.fileName();

    const FolderSnapshot oldInstallation = Snapshot(Installed()->AppDir());
    int moves = 0;
    const FolderSnapshot newInstallation = UninterruptedResult(package, &moves);
    ASSERT_NE(oldInstallation, newInstallation);
    ASSERT_EQ(moves, 15); // four files into the backup, eleven into place

    using Step = CVSwapTransaction::Step;
    struct KillPoint
    {
        QString name;
        Step step;
        int movesDone;
        bool endsNew;
    };
    QList<KillPoint> points{{QStringLiteral("after the intent record"), Step::AfterIntent, 0, false}};
    std::set<int> tenths;
    for (int tenth = 1; tenth <= 10; ++tenth)
        tenths.insert((moves * tenth + 9) / 10);
    for (int done : tenths)
        // Every new file in place and verified: finished; otherwise undone.
        points.append({QStringLiteral("after move %1 of %2").arg(done).arg(moves), Step::AfterMove, done, done == moves});
    points.append({QStringLiteral("before the record is committed"), Step::BeforeCommit, moves, true});
    points.append({QStringLiteral("before the backup is released"), Step::BeforeRelease, moves, true});

    for (const KillPoint &point : points) {
        for (const bool corvantaFirst : {true, false}) {
            SCOPED_TRACE((point.name + (corvantaFirst ? QStringLiteral(", Corvanta starts first")
                                                      : QStringLiteral(", the updater starts first")))
                             .toStdString());
            auto installation = Installed();
            const QString appDir = installation->AppDir();
            int planned = -1;
            const bool killed = SwapKilledAt(appDir, package, [&](Step step, int done, int total) {
                planned = total;
                return !(step == point.step && done == point.movesDone);
            });
            ASSERT_TRUE(killed);
            // The kill left a half-made update behind.
            EXPECT_TRUE(QFileInfo::exists(CVUpdater::WorkDir(appDir)));

            using CVUpdateRecovery::Outcome;
            const Outcome expected = point.endsNew ? Outcome::Finished : Outcome::RolledBack;
            EXPECT_EQ(CVUpdateRecovery::Recover(appDir, !corvantaFirst), expected);
            // The work folder is gone at once; its files go on a thread of their own.
            EXPECT_FALSE(QFileInfo::exists(CVUpdater::WorkDir(appDir)));
            CVDeferredRemoval::WaitForAll();
            EXPECT_EQ(Snapshot(appDir), point.endsNew ? newInstallation : oldInstallation);
            // The other program's start finds nothing left to do.
            EXPECT_EQ(CVUpdateRecovery::Recover(appDir, corvantaFirst), Outcome::NothingToDo);
            EXPECT_EQ(Snapshot(appDir), point.endsNew ? newInstallation : oldInstallation);

            // And a later update goes through.
            CVInstallation later(appDir);
            QString why;
            EXPECT_TRUE(later.Stage(package, &why) && later.CheckTargets({}, &why)
                        && later.Swap(&why) == CVInstallation::SwapResult::Done)
                << why.toStdString();
            later.RemoveWorkFolders();
            EXPECT_EQ(Snapshot(appDir).value(QStringLiteral("libCVEngine.so")), "644:engine 2");
        }
    }
}

TEST(UpdaterSwapRecovery, DamagedRecordOrLiveUpdateKeepsEverythingLeftOversAreRemoved)
{
    QTemporaryFile packageFile;
    ASSERT_TRUE(packageFile.open());
    packageFile.write(BigPackage());
    packageFile.close();

    // A record cut short (no last line) cannot say what was done: nothing is
    // touched, the backup least of all.
    auto installation = Installed();
    const QString appDir = installation->AppDir();
    ASSERT_TRUE(SwapKilledAt(appDir, packageFile.fileName(), [](CVSwapTransaction::Step, int done, int) {
        return done != 6;
    }));
    const QString journal = CVUpdater::WorkPath(appDir, CVUpdater::JournalInWork);
    QFile record(journal);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QByteArray whole = record.readAll();
    record.close();
    EXPECT_EQ(QFile::permissions(journal), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    WriteFile(journal, whole.left(whole.size() - 4));
    FolderSnapshot halfWay = Snapshot(appDir);
    // The killed swapper's lock is taken over (and let go of again).
    EXPECT_TRUE(halfWay.remove(QLatin1String(CVUpdater::WorkLockName)));
    EXPECT_EQ(CVUpdateRecovery::Recover(appDir, true), CVUpdateRecovery::Outcome::Failed);
    EXPECT_EQ(Snapshot(appDir), halfWay);
    // Mended record: the next start undoes the swap.
    WriteFile(journal, whole);
    EXPECT_EQ(CVUpdateRecovery::Recover(appDir, false), CVUpdateRecovery::Outcome::RolledBack);
    CVDeferredRemoval::WaitForAll();
    EXPECT_EQ(Snapshot(appDir), Snapshot(Installed()->AppDir()));

    // An update at work (its lock held by a live process) is left alone.
    auto busy = Installed();
    QDir().mkpath(CVUpdater::WorkDir(busy->AppDir()) + QStringLiteral("staging"));
    CVUpdateWorkLock lock(busy->AppDir());
    ASSERT_TRUE(lock.TryLock());
    const FolderSnapshot atWork = Snapshot(busy->AppDir());
    // QLockFile's lock is per process: a second process must ask.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(CVUpdateRecovery::Recover(busy->AppDir(), true) == CVUpdateRecovery::Outcome::Busy ? 0 : 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Snapshot(busy->AppDir()), atWork);
    lock.Unlock();

    // Downloads and staging folders of earlier runs go at the updater's start;
    // an older updater's pending backup may hold originals and stays.
    auto leftOvers = Installed();
    const FolderSnapshot clean = Snapshot(leftOvers->AppDir());
    leftOvers->Write(QStringLiteral(".cvupdate-download-Ab12Cd"), "half a package");
    leftOvers->Write(QStringLiteral(".cvupdate-staging/Corvanta"), "staged");
    leftOvers->Write(QStringLiteral(".cvupdate-work/package.zip"), "half a package");
    leftOvers->Write(QStringLiteral(".cvupdate-backup/CVPlugin.ini"), "an original");
    EXPECT_EQ(CVUpdateRecovery::Recover(leftOvers->AppDir(), true), CVUpdateRecovery::Outcome::Cleaned);
    CVDeferredRemoval::WaitForAll();
    FolderSnapshot expected = clean;
    expected.insert(QStringLiteral(".cvupdate-backup/"), QByteArray());
    expected.insert(QStringLiteral(".cvupdate-backup/CVPlugin.ini"), "644:an original");
    EXPECT_EQ(Snapshot(leftOvers->AppDir()), expected);

    // Trash a process had no time to remove (it ended first) goes at the next
    // start of either program: read-only folders included, links not followed.
    auto outside = Installed();
    const FolderSnapshot untouched = Snapshot(outside->AppDir());
    for (const bool updaterStarts : {false, true}) {
        auto trashed = Installed();
        const QString appDir = trashed->AppDir();
        const FolderSnapshot before = Snapshot(appDir);
        trashed->Write(QStringLiteral(".cvupdate-trash-Ab12Cd/backup/lib/libCVEngine.so"), "an original");
        trashed->Write(QStringLiteral(".cvupdate-trash-Ab12Cd/staging/Corvanta"), "staged");
        ASSERT_TRUE(QFile::link(outside->AppDir(), appDir + QStringLiteral(".cvupdate-trash-Ab12Cd/staging/link")));
        ASSERT_TRUE(QFile::setPermissions(appDir + QStringLiteral(".cvupdate-trash-Ab12Cd/backup/lib"),
                                          QFile::ReadOwner | QFile::ExeOwner));
        ASSERT_TRUE(QFile::link(outside->AppDir(), appDir + QStringLiteral(".cvupdate-trash-Ef34Gh")));
        EXPECT_EQ(CVUpdateRecovery::Recover(appDir, updaterStarts), CVUpdateRecovery::Outcome::Cleaned);
        CVDeferredRemoval::WaitForAll();
        EXPECT_EQ(Snapshot(appDir), before);
        EXPECT_EQ(CVUpdateRecovery::Recover(appDir, updaterStarts), CVUpdateRecovery::Outcome::NothingToDo);
    }
    EXPECT_EQ(Snapshot(outside->AppDir()), untouched);
}
