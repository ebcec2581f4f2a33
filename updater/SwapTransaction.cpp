#include "SwapTransaction.h"

#include "DeferredRemoval.h"
#include "Sha256.h"
#include "WorkFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString parentOf(const QString &relative)
{
    const int slash = relative.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : relative.left(slash);
}

QByteArray nameOf(const QString &path)
{
    return QFile::encodeName(path);
}

bool statOf(const QString &path, struct stat *status)
{
    return ::lstat(nameOf(path).constData(), status) == 0;
}

bool existsOrIsLink(const QString &path)
{
    struct stat status {};
    return statOf(path, &status);
}

bool isRealFolder(const QString &path)
{
    struct stat status {};
    return statOf(path, &status) && S_ISDIR(status.st_mode);
}

// Two names of one file: a kept original not yet replaced.
bool sameFile(const QString &a, const QString &b)
{
    struct stat first {};
    struct stat second {};
    return statOf(a, &first) && statOf(b, &second) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

QByteArray hashOfFile(const QString &path)
{
    const int fd = ::open(nameOf(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    CVSha256 hash;
    while (!file.atEnd()) {
        const QByteArray piece = file.read(1024 * 1024);
        if (piece.isEmpty() && file.error() != QFileDevice::NoError)
            return {};
        hash.addData(piece);
    }
    return hash.result();
}

// A copy kept in the backup still matches what is installed: the same kind,
// mode and bytes (the same target for a link). The original is where it was.
bool sameContent(const QString &kept, const QString &installed)
{
    struct stat first {};
    struct stat second {};
    if (!statOf(kept, &first) || !statOf(installed, &second) || (first.st_mode & S_IFMT) != (second.st_mode & S_IFMT))
        return false;
    if (S_ISLNK(first.st_mode)) {
        QByteArray a(4096, '\0');
        QByteArray b(4096, '\0');
        const ssize_t n = ::readlink(nameOf(kept).constData(), a.data(), size_t(a.size()));
        const ssize_t m = ::readlink(nameOf(installed).constData(), b.data(), size_t(b.size()));
        return n > 0 && n == m && n < a.size() && a.left(n) == b.left(m);
    }
    if (!S_ISREG(first.st_mode) || first.st_size != second.st_size || (first.st_mode & 07777) != (second.st_mode & 07777))
        return false;
    const QByteArray hash = hashOfFile(kept);
    return !hash.isEmpty() && hash == hashOfFile(installed);
}

bool isOurNewFile(const QString &path, const QByteArray &sha256)
{
    struct stat status {};
    return statOf(path, &status) && S_ISREG(status.st_mode) && hashOfFile(path) == sha256;
}

// Flushes the whole file system the folder is on: file data and every name
// change, at once rather than one file at a time.
bool syncFileSystemOf(const QString &folder)
{
    const int fd = ::open(nameOf(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}

// A second copy of an installed file where the file system cannot link:
// same bytes, same mode, a link copied as a link. piece is asked once the
// copy is made and after each piece written; false leaves it as it is, as a
// killed process would.
enum class CopyEnd { Done, Failed, Stopped };
CopyEnd copyFile(const QString &from, const QString &to, const std::function<bool()> &piece)
{
    struct stat status {};
    if (!statOf(from, &status))
        return CopyEnd::Failed;
    if (S_ISLNK(status.st_mode)) {
        QByteArray target(4096, '\0');
        const ssize_t n = ::readlink(nameOf(from).constData(), target.data(), size_t(target.size()));
        if (n <= 0 || n >= target.size() || ::symlink(target.left(n).constData(), nameOf(to).constData()) != 0)
            return CopyEnd::Failed;
        return piece() ? CopyEnd::Done : CopyEnd::Stopped;
    }
    const int in = ::open(nameOf(from).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return CopyEnd::Failed;
    const int out = ::open(nameOf(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           status.st_mode & 07777);
    bool ok = out >= 0;
    bool stopped = ok && !piece();
    char buffer[64 * 1024];
    while (ok && !stopped) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t written = 0; ok && written < n;) {
            const ssize_t w = ::write(out, buffer + written, size_t(n - written));
            ok = w > 0 || (w < 0 && errno == EINTR);
            written += qMax<ssize_t>(w, 0);
        }
        stopped = ok && !piece();
    }
    ok = ok && (stopped || ::fchmod(out, status.st_mode & 07777) == 0);
    ::close(in);
    if (out >= 0)
        ::close(out);
    if (stopped)
        return CopyEnd::Stopped;
    if (!ok)
        ::unlink(nameOf(to).constData());
    return ok ? CopyEnd::Done : CopyEnd::Failed;
}

} // namespace

CVSwapTransaction::CVSwapTransaction(const QString &appDir)
    : m_appDir(appDir.endsWith(QLatin1Char('/')) ? appDir : appDir + QLatin1Char('/')),
      m_move(&CVSwapTransaction::RenamePath), m_link(&CVSwapTransaction::LinkPath)
{
    m_work = CVUpdater::WorkDir(m_appDir);
    m_staging = m_work + QLatin1String(CVUpdater::StagingFolderInWork) + QLatin1Char('/');
    m_backup = m_work + QLatin1String(CVUpdater::BackupFolderInWork) + QLatin1Char('/');
}

bool CVSwapTransaction::RenamePath(const QString &from, const QString &to)
{
    // rename(2) itself: atomic, replaces an existing name in one step, and
    // never a copy that could half succeed.
    return std::rename(nameOf(from).constData(), nameOf(to).constData()) == 0;
}

int CVSwapTransaction::LinkPath(const QString &from, const QString &to)
{
    return ::linkat(AT_FDCWD, nameOf(from).constData(), AT_FDCWD, nameOf(to).constData(), 0) == 0 ? 0 : errno;
}

bool CVSwapTransaction::move(const QString &from, const QString &to)
{
    return m_move(from, to);
}

bool CVSwapTransaction::stop(Step step, const QString &path) const
{
    if (m_stopped)
        return true;
    m_stopped = m_stop && !m_stop(step, path);
    return m_stopped;
}

bool CVSwapTransaction::removeRecord(const char *name)
{
    const QString path = m_work + QLatin1String(name);
    if (!existsOrIsLink(path))
        return true;
    return QFile::remove(path) && SyncFolder(m_work);
}

bool CVSwapTransaction::keep(const QString &relative, QString *why)
{
    const QString installed = m_appDir + relative;
    const QString kept = m_backup + relative;
    const QString folder = parentOf(relative);
    if (!folder.isEmpty() && !m_keptFolders.contains(folder)) {
        if (!QDir().mkpath(m_backup + folder)) {
            *why = QStringLiteral("cannot make a backup folder for %1").arg(relative);
            return false;
        }
        m_keptFolders.insert(folder);
    }
    // The link shares the installed file's data and mode: nothing is copied
    // and nothing installed changes. Never through a link: a link is kept as one.
    const int error = m_link(installed, kept);
    if (error == 0)
        return true;
    if (error != EPERM && error != EMLINK && error != EXDEV && error != EOPNOTSUPP) {
        *why = QStringLiteral("cannot keep %1 in the backup: %2").arg(relative, QString::fromLocal8Bit(std::strerror(error)));
        return false;
    }
    // A copy bears its kept name only once whole: one cut short stays under
    // the temporary name, which the undo discards. The flush before the
    // first replacement puts every copy on disk.
    const QString partial = m_work + QLatin1String(CVUpdater::PartialCopyInWork);
    ::unlink(nameOf(partial).constData());
    switch (copyFile(installed, partial, [&] { return !stop(Step::Copying, relative); })) {
    case CopyEnd::Stopped:
        return false;
    case CopyEnd::Failed:
        *why = QStringLiteral("cannot copy %1 into the backup").arg(relative);
        return false;
    case CopyEnd::Done:
        break;
    }
    if (existsOrIsLink(kept) || !RenamePath(partial, kept)) {
        ::unlink(nameOf(partial).constData());
        *why = QStringLiteral("cannot keep %1 in the backup").arg(relative);
        return false;
    }
    return true;
}

CVSwapTransaction::Result CVSwapTransaction::Run(const CVSwapPlan &plan, QString *reason)
{
    m_stopped = false;
    m_keptFolders.clear();
    const QString journal = m_work + QLatin1String(CVUpdater::JournalInWork);
    const QString committed = m_work + QLatin1String(CVUpdater::CommittedInWork);
    if (plan.files.isEmpty()) {
        *reason = QStringLiteral("the package holds no file");
        return Result::RolledBack;
    }
    if (existsOrIsLink(journal) || existsOrIsLink(committed)) {
        *reason = QStringLiteral("an unfinished swap is recorded in %1").arg(m_work);
        return Result::RollbackIncomplete;
    }
    // A backup left without a record: given up only if it holds no original.
    if (existsOrIsLink(m_backup.chopped(1))) {
        if (!isRealFolder(m_backup.chopped(1)) || !BackupHoldsOnlyInstalledFiles(reason)) {
            *reason = QStringLiteral("a backup without a record is in %1").arg(m_work);
            return Result::RollbackIncomplete;
        }
        QDir(m_backup).removeRecursively();
    }
    if (!QDir().mkpath(m_backup)) {
        *reason = QStringLiteral("cannot make %1").arg(m_backup);
        return Result::RolledBack;
    }
    // The kept backup's name must take the backup once the swap is done: a
    // link or a file under it is moved out of the way now, before anything
    // changes, so that the finished swap always ends clean.
    const QString kept = m_appDir + QLatin1String(CVUpdater::BackupFolderName);
    if (existsOrIsLink(kept) && !isRealFolder(kept) && !CVDeferredRemoval::MoveAside(m_appDir, kept)) {
        *reason = QStringLiteral("%1 is not a folder and cannot be moved aside").arg(kept);
        return Result::RolledBack;
    }
    // The folder must still be as the plan found it: nothing is recorded otherwise.
    for (const CVSwapPlan::File &file : plan.files) {
        if (existsOrIsLink(m_appDir + file.path) != file.replaces) {
            *reason = QStringLiteral("%1 changed while the update was prepared").arg(file.path);
            return Result::RolledBack;
        }
    }
    if (!WriteSwapJournal(journal, plan, reason))
        return Result::RolledBack;
    if (stop(Step::Recorded))
        return Result::Stopped;

    auto fail = [&](const QString &why) {
        *reason = why;
        QString rollbackProblem;
        if (!rollBack(plan, &rollbackProblem) || !endUndo(&rollbackProblem)) {
            if (m_stopped)
                return Result::Stopped;
            // The record and the backup stay for the next start to finish the rollback.
            *reason += QStringLiteral("; rollback incomplete: ") + rollbackProblem;
            return Result::RollbackIncomplete;
        }
        return Result::RolledBack;
    };

    for (const CVSwapPlan::File &file : plan.files) {
        if (!file.replaces)
            continue;
        QString why;
        if (!keep(file.path, &why))
            return m_stopped ? Result::Stopped : fail(why);
        if (stop(Step::Kept, file.path))
            return Result::Stopped;
    }
    // The new files' data on disk before any of them takes an installed
    // name, and every original kept before one is replaced.
    if (!syncFileSystemOf(m_appDir))
        return fail(QStringLiteral("cannot flush %1 to disk").arg(m_appDir));
    if (stop(Step::Flushed))
        return Result::Stopped;

    for (const QString &folder : plan.createdFolders) {
        if (isRealFolder(m_appDir + folder))
            continue;
        if (!QDir().mkdir(m_appDir + folder))
            return fail(QStringLiteral("cannot make %1").arg(m_appDir + folder));
        if (stop(Step::FolderMade, folder))
            return Result::Stopped;
    }
    for (const CVSwapPlan::File &file : plan.files) {
        const QString target = m_appDir + file.path;
        if (!file.replaces && existsOrIsLink(target))
            return fail(QStringLiteral("%1 appeared while the update was at work").arg(file.path));
        if (!move(m_staging + file.path, target))
            return fail(QStringLiteral("cannot move %1 into place").arg(file.path));
        if (stop(Step::Placed, file.path))
            return Result::Stopped;
    }

    if (!syncFileSystemOf(m_appDir))
        return fail(QStringLiteral("cannot flush %1 to disk").arg(m_appDir));
    if (!RenamePath(journal, committed) || !SyncFolder(m_work))
        return fail(QStringLiteral("cannot mark the swap committed in %1").arg(m_work));
    if (stop(Step::Committed))
        return Result::Stopped;
    QString why;
    if (!release(&why)) {
        qWarning("CVUpdate: %s; the next start finishes it", qPrintable(why));
        return Result::Done;
    }
    if (stop(Step::Released))
        return Result::Stopped;
    return Result::Done;
}

bool CVSwapTransaction::rollBack(const CVSwapPlan &plan, QString *why)
{
    bool complete = true;
    m_neverReplaced.clear();
    for (auto it = plan.files.crbegin(); it != plan.files.crend(); ++it) {
        const QString target = m_appDir + it->path;
        const QString staged = m_staging + it->path;
        const QString kept = m_backup + it->path;
        if (it->replaces) {
            // Not kept yet, or already back, or kept by a link to the
            // installed file: nothing to do.
            if (!existsOrIsLink(kept) || sameFile(kept, target))
                continue;
            // Kept by a copy but never replaced: its new file is still staged
            // (a move takes it from there in one step). The copy is not put
            // back (that could fail as the swap did) and is not needed,
            // whatever its bytes: one a power loss cut short included.
            if (existsOrIsLink(staged) && existsOrIsLink(target)) {
                m_neverReplaced << it->path;
                continue;
            }
            // The original goes back over the new file in one step.
            if (!move(kept, target)) {
                *why = QStringLiteral("cannot move %1 back from the backup").arg(it->path);
                complete = false;
                continue;
            }
        } else {
            // Only the very file this swap put there is taken out again.
            if (existsOrIsLink(staged) || !isOurNewFile(target, it->sha256))
                continue;
            if (!QDir().mkpath(m_staging + parentOf(it->path)) || !move(target, staged)) {
                *why = QStringLiteral("cannot take %1 out again").arg(it->path);
                complete = false;
                continue;
            }
        }
        if (stop(Step::Restored, it->path))
            return false;
    }
    for (auto it = plan.createdFolders.crbegin(); it != plan.createdFolders.crend(); ++it) {
        if (!isRealFolder(m_appDir + *it))
            continue;
        // Only while empty: rmdir never takes anything else with it, and a
        // folder that holds files the swap did not put there stays.
        if (::rmdir(nameOf(m_appDir + *it).constData()) != 0 && errno != ENOTEMPTY && errno != EEXIST) {
            *why = QStringLiteral("cannot remove %1").arg(*it);
            complete = false;
        }
    }
    return complete;
}

bool CVSwapTransaction::endUndo(QString *why)
{
    // What the backup holds beyond the originals now back is needed no more:
    // the copy being written when the swap was cut short, and the copies of
    // originals never replaced. Removed while the record is there, so that
    // no later start finds them without it.
    const QString partial = m_work + QLatin1String(CVUpdater::PartialCopyInWork);
    bool removed = ::unlink(nameOf(partial).constData()) == 0 || errno == ENOENT;
    for (const QString &relative : std::as_const(m_neverReplaced))
        removed = (::unlink(nameOf(m_backup + relative).constData()) == 0 || errno == ENOENT) && removed;
    if (!removed) {
        *why = QStringLiteral("cannot remove a copy that is no longer needed from %1").arg(m_work);
        return false;
    }
    m_neverReplaced.clear();
    // Every original must be back before the record goes.
    if (!BackupHoldsOnlyInstalledFiles(why))
        return false;
    // What was undone is on disk before the record goes; always flushed, even
    // when this undo changed nothing: an earlier one killed before its flush
    // may have left renames not yet on disk.
    if (!syncFileSystemOf(m_appDir)) {
        *why = QStringLiteral("cannot flush %1 to disk").arg(m_appDir);
        return false;
    }
    if (stop(Step::Undone))
        return false;
    if (!removeRecord(CVUpdater::JournalInWork)) {
        *why = QStringLiteral("cannot remove %1").arg(m_work + QLatin1String(CVUpdater::JournalInWork));
        return false;
    }
    return true;
}

bool CVSwapTransaction::fitsFolder(const CVSwapPlan &plan, QString *why) const
{
    // No step may go through a link: a record that names a path through one
    // could move files outside the program folder.
    QSet<QString> checked;
    auto throughLink = [&](const QString &relative) {
        for (QString parent = parentOf(relative); !parent.isEmpty(); parent = parentOf(parent)) {
            if (checked.contains(parent))
                return false;
            for (const QString &root : {m_appDir, m_staging, m_backup}) {
                struct stat status {};
                if (statOf(root + parent, &status) && !S_ISDIR(status.st_mode))
                    return true;
            }
            checked.insert(parent);
        }
        return false;
    };
    for (const QString &folder : plan.createdFolders) {
        struct stat status {};
        if (throughLink(folder) || (statOf(m_appDir + folder, &status) && !S_ISDIR(status.st_mode))) {
            *why = QStringLiteral("the record names %1, which runs through a link or a file").arg(folder);
            return false;
        }
    }
    for (const CVSwapPlan::File &file : plan.files) {
        if (throughLink(file.path) || isRealFolder(m_appDir + file.path)) {
            *why = QStringLiteral("the record names %1, which runs through a link or is a folder").arg(file.path);
            return false;
        }
        // A file the record calls new has no original: one in the backup
        // shows the record misdescribes its swap.
        if (!file.replaces && existsOrIsLink(m_backup + file.path)) {
            *why = QStringLiteral("the record calls %1 new, but the backup holds its original").arg(file.path);
            return false;
        }
    }
    return true;
}

bool CVSwapTransaction::BackupHoldsOnlyInstalledFiles(QString *why) const
{
    if (!isRealFolder(m_backup.chopped(1)))
        return true;
    QDirIterator it(m_backup, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (isRealFolder(path))
            continue;
        const QString relative = path.mid(m_backup.size());
        if (!sameFile(path, m_appDir + relative) && !sameContent(path, m_appDir + relative)) {
            *why = QStringLiteral("the backup holds the original of %1").arg(relative);
            return false;
        }
    }
    return true;
}

bool CVSwapTransaction::release(QString *why)
{
    const QString kept = m_appDir + QLatin1String(CVUpdater::BackupFolderName);
    if (isRealFolder(m_backup.chopped(1))) {
        // The previous backup gives way in one rename; its files are removed
        // once the program runs again (see CVDeferredRemoval).
        if (existsOrIsLink(kept) && !CVDeferredRemoval::MoveAside(m_appDir, kept)) {
            *why = QStringLiteral("cannot move %1 aside").arg(kept);
            return false;
        }
        if (!RenamePath(m_backup.chopped(1), kept) || !SyncFolder(m_appDir)) {
            *why = QStringLiteral("cannot rename %1 to %2").arg(m_backup, kept);
            return false;
        }
    }
    if (!removeRecord(CVUpdater::CommittedInWork)) {
        *why = QStringLiteral("cannot remove the record in %1").arg(m_work);
        return false;
    }
    return true;
}

bool CVSwapTransaction::IsComplete(const CVSwapPlan &plan) const
{
    for (const QString &folder : plan.createdFolders)
        if (!isRealFolder(m_appDir + folder))
            return false;
    // The cheap look first: a file still staged means the moves were not all
    // done. The moves go in the plan's order, so a swap cut short still has
    // its last files staged: looked at from the end, that shows at once.
    for (auto it = plan.files.crbegin(); it != plan.files.crend(); ++it) {
        if (existsOrIsLink(m_staging + it->path))
            return false;
        if (it->replaces && !existsOrIsLink(m_backup + it->path))
            return false;
    }
    // Nothing staged that the plan leaves out: a plan naming only part of
    // the package is not a finished swap.
    QDirIterator staged(m_staging, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
    while (staged.hasNext())
        if (!isRealFolder(staged.next()))
            return false;
    for (const CVSwapPlan::File &file : plan.files)
        if (!isOurNewFile(m_appDir + file.path, file.sha256))
            return false;
    return true;
}

CVSwapTransaction::Recovery CVSwapTransaction::Recover(QString *detail)
{
    m_stopped = false;
    m_undoPending = false;
    const QString work = m_work.chopped(1);
    struct stat status {};
    if (!statOf(work, &status))
        return Recovery::NothingToDo;
    if (!S_ISDIR(status.st_mode)) {
        // Not a folder of ours (a link or a file under its name): its name goes, nothing it points to.
        if (::unlink(nameOf(work).constData()) != 0) {
            *detail = QStringLiteral("cannot remove %1").arg(work);
            return Recovery::Failed;
        }
        return Recovery::Cleaned;
    }
    const QString journal = m_work + QLatin1String(CVUpdater::JournalInWork);
    const QString committed = m_work + QLatin1String(CVUpdater::CommittedInWork);
    const bool hasRecord = existsOrIsLink(journal) || existsOrIsLink(committed);
    auto untrusted = [&](const QString &why) {
        *detail = why;
        return Recovery::Untrusted;
    };
    if (hasRecord) {
        for (const QString &folder : {m_staging, m_backup})
            if (existsOrIsLink(folder.chopped(1)) && !isRealFolder(folder.chopped(1)))
                return untrusted(QStringLiteral("%1 is not a folder").arg(folder));
    }

    Recovery outcome = Recovery::Cleaned;
    QString why;
    CVSwapPlan plan;
    if (existsOrIsLink(committed)) {
        if (!ReadSwapJournal(committed, &plan, &why))
            return untrusted(why);
        if (!release(&why)) {
            *detail = why;
            return Recovery::Failed;
        }
        outcome = Recovery::Finished;
    } else if (existsOrIsLink(journal)) {
        if (!ReadSwapJournal(journal, &plan, &why) || !fitsFolder(plan, &why))
            return untrusted(why);
        if (IsComplete(plan)) {
            if (!RenamePath(journal, committed) || !SyncFolder(m_work) || !release(&why)) {
                *detail = why.isEmpty() ? QStringLiteral("cannot mark the swap committed in %1").arg(m_work) : why;
                return Recovery::Failed;
            }
            outcome = Recovery::Finished;
        } else {
            // The renames back only; FinishUndo puts them on disk before the
            // record goes.
            if (!rollBack(plan, &why)) {
                *detail = why;
                return m_stopped ? Recovery::Stopped : Recovery::Failed;
            }
            if (m_finishUndoLater) {
                m_undoPending = true;
                return Recovery::RolledBack;
            }
            return FinishUndo(detail);
        }
    } else if (!BackupHoldsOnlyInstalledFiles(&why)) {
        // No record says what the backup's originals are for.
        return untrusted(QStringLiteral("there is no swap record, and %1").arg(why));
    }
    if (!setWorkFolderAside(detail))
        return Recovery::Failed;
    return outcome;
}

CVSwapTransaction::Recovery CVSwapTransaction::FinishUndo(QString *detail)
{
    m_undoPending = false;
    if (!endUndo(detail))
        return m_stopped ? Recovery::Stopped : Recovery::Failed;
    if (!setWorkFolderAside(detail))
        return Recovery::Failed;
    return Recovery::RolledBack;
}

bool CVSwapTransaction::setWorkFolderAside(QString *detail)
{
    // No record now, and no original in the backup: nothing in the work
    // folder is needed any more. It is moved out of the way in one rename;
    // its thousands of files are removed after the start has gone on.
    if (!CVDeferredRemoval::MoveAside(m_appDir, m_work.chopped(1)) && !QDir(m_work).removeRecursively()) {
        *detail = QStringLiteral("cannot remove %1").arg(m_work);
        return false;
    }
    return true;
}
