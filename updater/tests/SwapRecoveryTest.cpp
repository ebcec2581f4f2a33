// A swap killed at every kind of step, then Corvanta's or the updater's next
// start: at the kill every installed path holds a whole file (old or new) and
// the program runs; after the start the folder is exactly the old or exactly
// the new installation, byte for byte with permissions, nothing else is left,
// and a later update goes through. Records that are damaged, missing or
// misdescribe their swap are never acted on, and the originals stay.

#include "UpdateTestInstallation.h"
#include "ZipFixture.h"

#include "DeferredRemoval.h"
#include "Installation.h"
#include "SwapJournal.h"
#include "UpdateRecovery.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cerrno>

#include <functional>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Step = CVSwapTransaction::Step;
using CVUpdateRecovery::Outcome;

// Replaces the program, a library and two data files; adds seven files, some
// in new nested folders.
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

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// An installation that already went through one update (its Old_Update must
// survive a rollback and give way on completion).
std::unique_ptr<UpdateTestInstallation> Installed()
{
    auto installation = std::make_unique<UpdateTestInstallation>();
    installation->Write(QStringLiteral("Old_Update/CVPlugin.ini"), "an earlier backup");
    installation->Write(QStringLiteral("secret.key"), "mode 600");
    // Larger than one piece of a copy into the backup.
    installation->Write(QStringLiteral("templates/default.cvt"), "template 1" + QByteArray(150 * 1024, ' '));
    QFile::setPermissions(installation->Path(QStringLiteral("secret.key")), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(installation->Path(QStringLiteral("CVPlugin.ini")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    return installation;
}

// Runs body in a child process holding the work lock, as the updater or a
// start holds it, and kills the child (SIGKILL) the moment stop answers true.
// Answers true when the child died of the kill.
bool KilledInChild(const QString &appDir, const std::function<bool(Step, const QString &)> &stop,
                   const std::function<void(const CVSwapTransaction::StopPoint &)> &body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        CVUpdateWorkLock lock(appDir);
        lock.TryLock();
        body([&stop](Step step, const QString &path) {
            if (stop(step, path))
                ::kill(::getpid(), SIGKILL);
            return true;
        });
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Stages package in the work folder, as the updater does, and swaps it in a
// child killed at stop. With copies the replaced files are kept in the
// backup by copies (a link refused, as on a file system without links).
bool SwapKilledAt(const QString &appDir, const QString &package, const std::function<bool(Step, const QString &)> &stop,
                  bool copies = false)
{
    CVInstallation installation(appDir);
    QString why;
    if (!QDir().mkpath(CVUpdater::WorkDir(appDir)) || !installation.Stage(package, &why)
        || !installation.CheckTargets({}, &why)) {
        ADD_FAILURE() << why.toStdString();
        return false;
    }
    return KilledInChild(appDir, stop, [&](const CVSwapTransaction::StopPoint &point) {
        installation.SetStopPoint(point);
        if (copies)
            installation.SetLinkFunction([](const QString &, const QString &) { return EOPNOTSUPP; });
        installation.Swap(&why);
    });
}

// A whole update, as the updater runs it, with what it gave up removed.
bool UpdateWith(const QString &appDir, const QString &package, QString *why)
{
    CVInstallation installation(appDir);
    const bool done = QDir().mkpath(CVUpdater::WorkDir(appDir)) && installation.Stage(package, why)
                      && installation.CheckTargets({}, why) && installation.Swap(why) == CVInstallation::SwapResult::Done;
    installation.RemoveWorkFolders();
    CVDeferredRemoval::RemoveLeftTrash(appDir);
    CVDeferredRemoval::WaitForAll();
    return done;
}

// Every path of the old installation holds the whole old or the whole new file
// with its mode, and the program can be started.
void ExpectEveryPathWholeAndProgramRuns(const QString &appDir, const FolderSnapshot &before, const FolderSnapshot &after)
{
    const FolderSnapshot now = Snapshot(appDir);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (CVUpdater::IsUpdaterName(it.key().section(QLatin1Char('/'), 0, 0)))
            continue;
        EXPECT_TRUE(now.value(it.key()) == it.value() || now.value(it.key()) == after.value(it.key()))
            << it.key().toStdString() << " is neither the old nor the new file";
    }
    QProcess program;
    program.start(appDir + QStringLiteral("Corvanta"), {});
    EXPECT_TRUE(program.waitForStarted(5000)) << program.errorString().toStdString();
    program.kill();
    program.waitForFinished(5000);
}

struct Fixture
{
    QTemporaryFile packageFile;
    QString package;
    FolderSnapshot oldInstallation;
    FolderSnapshot newInstallation;

    Fixture()
    {
        packageFile.open();
        packageFile.write(BigPackage());
        packageFile.close();
        package = packageFile.fileName();
        oldInstallation = Snapshot(Installed()->AppDir());
        auto installation = Installed();
        QString why;
        EXPECT_TRUE(UpdateWith(installation->AppDir(), package, &why)) << why.toStdString();
        newInstallation = Snapshot(installation->AppDir());
    }
};

} // namespace

TEST(UpdaterSwapRecovery, EveryKillPointEndsExactlyOldOrExactlyNewAtTheNextStartOfEitherProgram)
{
    const Fixture fixture;
    ASSERT_NE(fixture.oldInstallation, fixture.newInstallation);
    // The first update's backup has given way to this one's.
    EXPECT_EQ(fixture.newInstallation.value(QStringLiteral("Old_Update/Corvanta")), "755:" + StandInBytes());
    EXPECT_FALSE(fixture.newInstallation.contains(QStringLiteral("Old_Update/templates/deep/")));

    struct KillPoint
    {
        const char *name;
        Step step;
        const char *path; // nullptr: the first step of that kind
        Outcome outcome;
        bool endsNew;
        bool copiesOnly = false; // a point only a swap that copies reaches
        int occurrence = 1;      // the nth time the step is reached for path
        bool copiesLost = false; // a power loss before the flush empties the copies kept so far
    };
    const KillPoint points[] = {
        {"after the intent record", Step::Recorded, nullptr, Outcome::RolledBack, false},
        {"after keeping the program", Step::Kept, "Corvanta", Outcome::RolledBack, false},
        {"after keeping a library", Step::Kept, "libCVEngine.so", Outcome::RolledBack, false},
        {"after keeping a data file", Step::Kept, "templates/default.cvt", Outcome::RolledBack, false},
        {"inside a copy, before its first write", Step::Copying, "templates/default.cvt", Outcome::RolledBack, false, true},
        {"inside a copy, after part of it", Step::Copying, "templates/default.cvt", Outcome::RolledBack, false, true, 2},
        {"after keeping a data file, before the flush, the copies lost", Step::Kept, "templates/default.cvt",
         Outcome::RolledBack, false, true, 1, true},
        {"after the flush", Step::Flushed, nullptr, Outcome::RolledBack, false},
        {"after making a folder", Step::FolderMade, "docs/more", Outcome::RolledBack, false},
        {"after placing a data file", Step::Placed, "CVPlugin.ini", Outcome::RolledBack, false},
        {"after placing a library", Step::Placed, "libCVEngine.so", Outcome::RolledBack, false},
        {"after placing every file but the program", Step::Placed, "zz-new.bin", Outcome::RolledBack, false},
        // The program goes in last.
        {"after placing the program", Step::Placed, "Corvanta", Outcome::Finished, true},
        {"after the commit", Step::Committed, nullptr, Outcome::Finished, true},
        // The updater is killed still holding its lock, its work folder not yet removed.
        {"after the release", Step::Released, nullptr, Outcome::Cleaned, true},
    };
    for (const KillPoint &point : points) {
        // The originals kept by links, or by copies where links are refused.
        for (const bool corvantaFirst : {true, false}) {
            for (const bool copies : {false, true}) {
                if (point.copiesOnly && !copies)
                    continue;
                SCOPED_TRACE(std::string(point.name) + (corvantaFirst ? ", Corvanta starts first" : ", the updater starts first")
                             + (copies ? ", copies kept" : ", links kept"));
                auto installation = Installed();
                const QString appDir = installation->AppDir();
                int reached = 0;
                ASSERT_TRUE(SwapKilledAt(appDir, fixture.package, [&](Step step, const QString &path) {
                    return step == point.step && (!point.path || path == QLatin1String(point.path))
                           && ++reached == point.occurrence;
                }, copies));
                if (point.copiesLost) {
                    const QString backup = CVUpdater::WorkPath(appDir, CVUpdater::BackupFolderInWork);
                    for (const QString &kept : Snapshot(backup).keys()) {
                        if (!kept.endsWith(QLatin1Char('/'))) {
                            ASSERT_TRUE(QFile::resize(backup + QLatin1Char('/') + kept, 0)) << kept.toStdString();
                        }
                    }
                }
                ExpectEveryPathWholeAndProgramRuns(appDir, fixture.oldInstallation, fixture.newInstallation);
                // Until the update is complete the old program runs, never the new
                // one over old libraries.
                if (!point.endsNew) {
                    EXPECT_EQ(Snapshot(appDir).value(QStringLiteral("Corvanta")),
                              fixture.oldInstallation.value(QStringLiteral("Corvanta")));
                }

                QString detail;
                EXPECT_EQ(CVUpdateRecovery::Recover(appDir, !corvantaFirst, &detail), point.outcome) << detail.toStdString();
                CVDeferredRemoval::WaitForAll();
                const FolderSnapshot expected = point.endsNew ? fixture.newInstallation : fixture.oldInstallation;
                // No work folder, no lock, no trash: exactly the installation.
                EXPECT_EQ(Snapshot(appDir), expected);
                // The other program's start finds nothing left to do.
                EXPECT_EQ(CVUpdateRecovery::Recover(appDir, corvantaFirst), Outcome::NothingToDo);

                // And a later update goes through.
                QString why;
                EXPECT_TRUE(UpdateWith(appDir, fixture.package, &why)) << why.toStdString();
                EXPECT_EQ(Snapshot(appDir).value(QStringLiteral("libCVEngine.so")), "644:engine 2");
            }
        }
    }
}

TEST(UpdaterSwapRecovery, RepairKilledWhileUndoingIsTakenUpByTheNextStart)
{
    const Fixture fixture;
    for (const char *restored : {"templates/default.cvt", "libCVEngine.so", "CVPlugin.ini"}) {
        SCOPED_TRACE(restored);
        auto installation = Installed();
        const QString appDir = installation->AppDir();
        ASSERT_TRUE(SwapKilledAt(appDir, fixture.package, [](Step step, const QString &path) {
            return step == Step::Placed && path == QLatin1String("templates/default.cvt");
        }));
        // The first start's repair is killed too, half way through its undoing.
        ASSERT_TRUE(KilledInChild(appDir,
            [restored](Step step, const QString &path) { return step == Step::Restored && path == QLatin1String(restored); },
            [&appDir](const CVSwapTransaction::StopPoint &point) {
                CVSwapTransaction swap(appDir);
                swap.SetStopPoint(point);
                QString detail;
                swap.Recover(&detail);
            }));
        ExpectEveryPathWholeAndProgramRuns(appDir, fixture.oldInstallation, fixture.newInstallation);
        EXPECT_EQ(CVUpdateRecovery::Recover(appDir), Outcome::RolledBack);
        CVDeferredRemoval::WaitForAll();
        EXPECT_EQ(Snapshot(appDir), fixture.oldInstallation);
    }
}

TEST(UpdaterSwapRecovery, StartKilledWhileItsUndoIsPutOnDiskIsTakenUpByTheNextStart)
{
    const Fixture fixture;
    // The start answers once the originals are back and finishes the rest on
    // a thread: killed after the flush with the record still there, or at
    // once after the start went on (wherever that thread then is).
    for (const bool killedInTheFinish : {true, false}) {
        SCOPED_TRACE(killedInTheFinish ? "killed after the flush, the record still there" : "killed as the start goes on");
        auto installation = Installed();
        const QString appDir = installation->AppDir();
        ASSERT_TRUE(SwapKilledAt(appDir, fixture.package, [](Step step, const QString &path) {
            return step == Step::Placed && path == QLatin1String("libCVEngine.so");
        }));
        if (killedInTheFinish) {
            ASSERT_TRUE(KilledInChild(appDir, [](Step step, const QString &) { return step == Step::Undone; },
                                      [&appDir](const CVSwapTransaction::StopPoint &point) {
                                          CVSwapTransaction swap(appDir);
                                          swap.SetStopPoint(point);
                                          swap.SetFinishUndoLater(true);
                                          QString detail;
                                          if (swap.Recover(&detail) == CVSwapTransaction::Recovery::RolledBack
                                              && swap.UndoPending())
                                              swap.FinishUndo(&detail);
                                      }));
            // The record stays until the undo is on disk.
            EXPECT_TRUE(QFile::exists(CVUpdater::WorkPath(appDir, CVUpdater::JournalInWork)));
        } else {
            const pid_t child = ::fork();
            if (child == 0) {
                const bool undone = CVUpdateRecovery::Recover(appDir) == Outcome::RolledBack;
                ::kill(::getpid(), undone ? SIGKILL : SIGTERM);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        }
        // The old installation runs already.
        ExpectEveryPathWholeAndProgramRuns(appDir, fixture.oldInstallation, fixture.oldInstallation);
        const Outcome next = CVUpdateRecovery::Recover(appDir);
        if (killedInTheFinish)
            EXPECT_EQ(next, Outcome::RolledBack);
        else
            EXPECT_TRUE(next == Outcome::RolledBack || next == Outcome::Cleaned || next == Outcome::NothingToDo);
        // The finishing thread is counted among the removals.
        CVDeferredRemoval::WaitForAll();
        EXPECT_EQ(Snapshot(appDir), fixture.oldInstallation);
        EXPECT_EQ(CVUpdateRecovery::Recover(appDir), Outcome::NothingToDo);
    }
}

TEST(UpdaterSwapRecovery, SecondStartLeavesTheFolderAloneWhileTheFirstFinishesItsUndo)
{
    const Fixture fixture;
    auto installation = Installed();
    const QString appDir = installation->AppDir();
    ASSERT_TRUE(SwapKilledAt(appDir, fixture.package, [](Step step, const QString &path) {
        return step == Step::Placed && path == QLatin1String("libCVEngine.so");
    }));
    // The first start's finishing thread holds the work lock (here: a child
    // that undid the renames, holds the lock and has not flushed yet).
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        CVUpdateWorkLock lock(appDir);
        CVSwapTransaction swap(appDir);
        swap.SetFinishUndoLater(true);
        QString detail;
        const bool undone = lock.TryLock() && swap.Recover(&detail) == CVSwapTransaction::Recovery::RolledBack
                            && swap.UndoPending();
        char go = undone ? 'u' : 'x';
        (void)!::write(fromChild[1], &go, 1);
        (void)!::read(toChild[0], &go, 1);
        const bool finished = swap.FinishUndo(&detail) == CVSwapTransaction::Recovery::RolledBack;
        lock.Unlock();
        ::_exit(finished ? 0 : 1);
    }
    char state = 0;
    ASSERT_EQ(::read(fromChild[0], &state, 1), 1);
    EXPECT_EQ(state, 'u');
    const FolderSnapshot undoing = Snapshot(appDir);
    EXPECT_EQ(CVUpdateRecovery::Recover(appDir, true), Outcome::Busy);
    EXPECT_EQ(Snapshot(appDir), undoing);
    char go = 'g';
    ASSERT_EQ(::write(toChild[1], &go, 1), 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
        ::close(fd);
    EXPECT_EQ(CVUpdateRecovery::Recover(appDir), Outcome::Cleaned);
    CVDeferredRemoval::WaitForAll();
    EXPECT_EQ(Snapshot(appDir), fixture.oldInstallation);
}

TEST(UpdaterSwapRecovery, RecordThatCannotBeTrustedKeepsEverythingAndIsSaid)
{
    const Fixture fixture;
    QTemporaryDir outside;
    WriteFile(outside.filePath(QStringLiteral("victim")), "outside the program folder");

    // Each case damages the record of a swap killed after placing a library
    // (half new, half old), or writes one that misdescribes it.
    const QString journalName = QLatin1String(CVUpdater::JournalInWork);
    auto rewritten = [](const QString &appDir, const std::function<void(CVSwapPlan &)> &change) {
        const QString journal = CVUpdater::WorkPath(appDir, CVUpdater::JournalInWork);
        CVSwapPlan plan;
        QString why;
        EXPECT_TRUE(ReadSwapJournal(journal, &plan, &why)) << why.toStdString();
        change(plan);
        // Written with a checksum that holds: only the swap's own rules stop it.
        EXPECT_TRUE(WriteSwapJournal(journal, plan, &why)) << why.toStdString();
    };
    struct Damage
    {
        const char *name;
        std::function<void(const QString &appDir, const QString &journal)> apply;
    };
    const QList<Damage> damages = {
        {"cut short", [](const QString &, const QString &journal) {
             const QByteArray whole = ReadFile(journal);
             WriteFile(journal, whole.left(whole.size() / 2));
         }},
        {"deleted", [](const QString &, const QString &journal) { QFile::remove(journal); }},
        {"one byte changed", [](const QString &, const QString &journal) {
             QByteArray whole = ReadFile(journal);
             whole[whole.indexOf("\nF ") + 5] ^= 1;
             WriteFile(journal, whole);
         }},
        {"copied from another work folder", [](const QString &appDir, const QString &journal) {
             // The same text in a work folder of its own: its checksum does not hold there.
             const QString work = CVUpdater::WorkDir(appDir).chopped(1);
             ASSERT_EQ(::rename(QFile::encodeName(work).constData(), QFile::encodeName(work + QStringLiteral("-was")).constData()), 0);
             ASSERT_TRUE(QDir().mkdir(work));
             for (const QString &name : QDir(work + QStringLiteral("-was")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                 ASSERT_TRUE(QFile::rename(work + QStringLiteral("-was/") + name, work + QLatin1Char('/') + name));
             ASSERT_TRUE(QDir().rmdir(work + QStringLiteral("-was")));
             (void)journal;
         }},
        {"a path through a link", [&](const QString &appDir, const QString &) {
             ASSERT_TRUE(QFile::link(outside.path(), appDir + QStringLiteral("ext")));
             rewritten(appDir, [](CVSwapPlan &plan) {
                 plan.files.prepend({QStringLiteral("ext/victim"), QByteArray(32, 'x'), false});
             });
         }},
        {"a reserved name", [&](const QString &appDir, const QString &) {
             rewritten(appDir, [](CVSwapPlan &plan) {
                 plan.files.prepend({QStringLiteral("Old_Update/CVPlugin.ini"), QByteArray(32, 'x'), false});
             });
         }},
        {"an empty plan", [&](const QString &appDir, const QString &) {
             rewritten(appDir, [](CVSwapPlan &plan) { plan.files.clear(); });
         }},
        {"a replaced library called new", [&](const QString &appDir, const QString &) {
             rewritten(appDir, [](CVSwapPlan &plan) {
                 for (CVSwapPlan::File &file : plan.files)
                     if (file.path == QLatin1String("libCVEngine.so"))
                         file.replaces = false;
             });
         }},
    };
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.name);
        auto installation = Installed();
        const QString appDir = installation->AppDir();
        ASSERT_TRUE(SwapKilledAt(appDir, fixture.package, [](Step step, const QString &path) {
            return step == Step::Placed && path == QLatin1String("libCVEngine.so");
        }));
        damage.apply(appDir, CVUpdater::WorkDir(appDir) + journalName);
        FolderSnapshot halfWay = Snapshot(appDir);
        // The killed swapper's lock is taken over and let go of: nothing else changes.
        EXPECT_TRUE(halfWay.remove(QLatin1String(CVUpdater::WorkLockName)));
        for (const bool updaterStarts : {false, true}) {
            QString detail;
            EXPECT_EQ(CVUpdateRecovery::Recover(appDir, updaterStarts, &detail), Outcome::Unrepairable);
            CVDeferredRemoval::WaitForAll();
            EXPECT_EQ(Snapshot(appDir), halfWay) << detail.toStdString();
        }
        // The originals are all still there, the program still runs, and
        // the user is told what happened and what to do.
        EXPECT_EQ(ReadFile(CVUpdater::WorkDir(appDir) + QStringLiteral("backup/libCVEngine.so")), "engine 1");
        ExpectEveryPathWholeAndProgramRuns(appDir, fixture.oldInstallation, fixture.newInstallation);
        const QString message = CVUpdateRecovery::UserMessage(Outcome::Unrepairable, appDir);
        EXPECT_TRUE(message.contains(QStringLiteral("上次的自动更新没有完成")));
        EXPECT_TRUE(message.contains(CVUpdater::WorkDir(appDir) + QStringLiteral("backup")));
        // No later swap gives the backup up either.
        CVInstallation later(appDir);
        QString why;
        ASSERT_TRUE(later.Stage(fixture.package, &why)) << why.toStdString();
        EXPECT_EQ(later.Swap(&why), CVInstallation::SwapResult::RollbackIncomplete);
        later.RemoveWorkFolders();
        EXPECT_EQ(ReadFile(CVUpdater::WorkDir(appDir) + QStringLiteral("backup/libCVEngine.so")), "engine 1");
    }
    EXPECT_EQ(ReadFile(outside.filePath(QStringLiteral("victim"))), "outside the program folder");
}

TEST(UpdaterSwapRecovery, LocksAndLeftOversOfEarlierRuns)
{
    // An update at work (its lock held by a live process) is left alone.
    auto busy = Installed();
    QDir().mkpath(CVUpdater::WorkDir(busy->AppDir()) + QStringLiteral("staging"));
    CVUpdateWorkLock lock(busy->AppDir());
    ASSERT_TRUE(lock.TryLock());
    const FolderSnapshot atWork = Snapshot(busy->AppDir());
    // QLockFile's lock is per process: a second process must ask.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(CVUpdateRecovery::Recover(busy->AppDir(), true) == Outcome::Busy ? 0 : 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Snapshot(busy->AppDir()), atWork);
    lock.Unlock();

    // A lock file naming no owner (cut short by a power loss as it was made)
    // is removed once it is old; a fresh one may be in the making.
    auto powerCut = Installed();
    const FolderSnapshot clean = Snapshot(powerCut->AppDir());
    const QString lockFile = powerCut->Path(QLatin1String(CVUpdater::WorkLockName));
    WriteFile(lockFile, QByteArray());
    EXPECT_EQ(CVUpdateRecovery::Recover(powerCut->AppDir()), Outcome::Busy);
    QFile old(lockFile);
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    old.close();
    EXPECT_EQ(CVUpdateRecovery::Recover(powerCut->AppDir()), Outcome::Cleaned);
    EXPECT_EQ(Snapshot(powerCut->AppDir()), clean);

    // Downloads and staging folders of earlier runs go at the updater's start;
    // an older updater's pending backup may hold originals and stays.
    auto leftOvers = Installed();
    leftOvers->Write(QStringLiteral(".cvupdate-download-Ab12Cd"), "half a package");
    leftOvers->Write(QStringLiteral(".cvupdate-staging/Corvanta"), "staged");
    leftOvers->Write(QStringLiteral(".cvupdate-work/package.zip"), "half a package");
    leftOvers->Write(QStringLiteral(".cvupdate-backup/CVPlugin.ini"), "an original");
    EXPECT_EQ(CVUpdateRecovery::Recover(leftOvers->AppDir(), true), Outcome::Cleaned);
    CVDeferredRemoval::WaitForAll();
    FolderSnapshot expected = Snapshot(Installed()->AppDir());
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
        EXPECT_EQ(CVUpdateRecovery::Recover(appDir, updaterStarts), Outcome::Cleaned);
        CVDeferredRemoval::WaitForAll();
        EXPECT_EQ(Snapshot(appDir), before);
        EXPECT_EQ(CVUpdateRecovery::Recover(appDir, updaterStarts), Outcome::NothingToDo);
    }
    EXPECT_EQ(Snapshot(outside->AppDir()), untouched);
}

TEST(UpdaterSwapRecovery, BackupNameTakenByALinkOrAFileGivesWaySoTheSwapEndsClean)
{
    const Fixture fixture;
    auto outside = std::make_unique<UpdateTestInstallation>();
    const FolderSnapshot untouched = Snapshot(outside->AppDir());
    const struct
    {
        const char *name;
        std::function<bool(const QString &oldUpdate)> make;
    } cases[] = {
        {"a link to a folder elsewhere", [&](const QString &at) { return QFile::link(outside->AppDir(), at); }},
        {"a link to nothing", [](const QString &at) { return QFile::link(QStringLiteral("/nonexistent/cvupdate"), at); }},
        {"a plain file", [](const QString &at) { WriteFile(at, "not a folder"); return QFileInfo(at).isFile(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Found before the swap: the update goes through and leaves nothing behind.
        auto installation = Installed();
        const QString appDir = installation->AppDir();
        const QString oldUpdate = appDir + QLatin1String(CVUpdater::BackupFolderName);
        ASSERT_TRUE(QDir(oldUpdate).removeRecursively());
        ASSERT_TRUE(c.make(oldUpdate));
        QString why;
        EXPECT_TRUE(UpdateWith(appDir, fixture.package, &why)) << why.toStdString();
        EXPECT_EQ(Snapshot(appDir), fixture.newInstallation);
        EXPECT_EQ(CVUpdateRecovery::Recover(appDir, true), Outcome::NothingToDo);

        // Left by an earlier updater after the commit: the next start finishes the swap.
        auto stuck = Installed();
        const QString stuckDir = stuck->AppDir();
        const QString stuckOld = stuckDir + QLatin1String(CVUpdater::BackupFolderName);
        ASSERT_TRUE(SwapKilledAt(stuckDir, fixture.package, [](Step step, const QString &) { return step == Step::Committed; }));
        ASSERT_TRUE(QDir(stuckOld).removeRecursively());
        ASSERT_TRUE(c.make(stuckOld));
        QString detail;
        EXPECT_EQ(CVUpdateRecovery::Recover(stuckDir, false, &detail), Outcome::Finished) << detail.toStdString();
        CVDeferredRemoval::WaitForAll();
        EXPECT_EQ(Snapshot(stuckDir), fixture.newInstallation);
    }
    EXPECT_EQ(Snapshot(outside->AppDir()), untouched);
}
