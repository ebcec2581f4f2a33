#include "SwapTransaction.h"

#include "DeferredRemoval.h"
#include "Sha256.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString parentOf(const QString &relative)
{
    const int slash = relative.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : relative.left(slash);
}

bool existsOrIsLink(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QByteArray hashOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    CVSha256 hash;
    while (!file.atEnd()) {
        const QByteArray piece = file.read(1024 * 1024);
        if (piece.isEmpty() && file.error() != QFileDevice::NoError)
            return {};
        hash.addData(piece);
    }
    return hash.result();
}

// Flushes the whole file system the folder is on: the new files' data and
// every rename, at once rather than one file at a time.
bool syncFileSystemOf(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

CVSwapTransaction::CVSwapTransaction(const QString &appDir)
    : m_appDir(appDir.endsWith(QLatin1Char('/')) ? appDir : appDir + QLatin1Char('/')),
      m_move(&CVSwapTransaction::RenamePath)
{
    m_work = CVUpdater::WorkDir(m_appDir);
    m_staging = m_work + QLatin1String(CVUpdater::StagingFolderInWork) + QLatin1Char('/');
    m_backup = m_work + QLatin1String(CVUpdater::BackupFolderInWork) + QLatin1Char('/');
}

bool CVSwapTransaction::RenamePath(const QString &from, const QString &to)
{
    // rename(2) itself: atomic, and never a copy that could half succeed.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool CVSwapTransaction::move(const QString &from, const QString &to)
{
    return m_move(from, to);
}

bool CVSwapTransaction::stop(Step step, int done, int planned) const
{
    return m_stop && !m_stop(step, done, planned);
}

bool CVSwapTransaction::removeRecord(const char *name)
{
    const QString path = m_work + QLatin1String(name);
    if (!existsOrIsLink(path))
        return true;
    return QFile::remove(path) && SyncFolder(m_work);
}

CVSwapTransaction::Result CVSwapTransaction::Run(const CVSwapPlan &plan, QString *reason)
{
    const QString journal = m_work + QLatin1String(CVUpdater::JournalInWork);
    const QString committed = m_work + QLatin1String(CVUpdater::CommittedInWork);
    if (existsOrIsLink(journal) || existsOrIsLink(committed)) {
        *reason = QStringLiteral("an unfinished swap is recorded in %1").arg(m_work);
        return Result::RollbackIncomplete;
    }
    QDir(m_backup).removeRecursively();
    if (!QDir().mkpath(m_backup)) {
        *reason = QStringLiteral("cannot make %1").arg(m_backup);
        return Result::RolledBack;
    }
    if (!WriteSwapJournal(journal, plan, reason))
        return Result::RolledBack;
    const int planned = plan.MoveCount();
    if (stop(Step::AfterIntent, 0, planned))
        return Result::Stopped;

    auto fail = [&](const QString &why) {
        *reason = why;
        QString rollbackProblem;
        if (!rollBack(plan, &rollbackProblem)) {
            // The record and the backup stay for the next start to finish the rollback.
            *reason += QStringLiteral("; rollback incomplete: ") + rollbackProblem;
            return Result::RollbackIncomplete;
        }
        removeRecord(CVUpdater::JournalInWork);
        return Result::RolledBack;
    };

    for (const QString &folder : plan.createdFolders) {
        const QFileInfo info(m_appDir + folder);
        if (info.isDir() && !info.isSymLink())
            continue;
        if (!QDir().mkdir(m_appDir + folder))
            return fail(QStringLiteral("cannot make %1").arg(m_appDir + folder));
    }
    int done = 0;
    for (const CVSwapPlan::File &file : plan.files) {
        const QString target = m_appDir + file.path;
        if (existsOrIsLink(target) != file.replaces)
            return fail(QStringLiteral("%1 changed while the update was prepared").arg(file.path));
        if (file.replaces) {
            if (!QDir().mkpath(m_backup + parentOf(file.path)))
                return fail(QStringLiteral("cannot make a backup folder for %1").arg(file.path));
            if (!move(target, m_backup + file.path))
                return fail(QStringLiteral("cannot move %1 into the backup").arg(file.path));
            if (stop(Step::AfterMove, ++done, planned))
                return Result::Stopped;
        }
        if (!move(m_staging + file.path, target))
            return fail(QStringLiteral("cannot move %1 into place").arg(file.path));
        if (stop(Step::AfterMove, ++done, planned))
            return Result::Stopped;
    }

    if (!syncFileSystemOf(m_appDir))
        return fail(QStringLiteral("cannot flush %1 to disk").arg(m_appDir));
    if (stop(Step::BeforeCommit, done, planned))
        return Result::Stopped;
    if (!RenamePath(journal, committed) || !SyncFolder(m_work))
        return fail(QStringLiteral("cannot mark the swap committed in %1").arg(m_work));
    if (stop(Step::BeforeRelease, done, planned))
        return Result::Stopped;
    QString why;
    if (!release(&why))
        qWarning("CVUpdate: %s; the next start finishes it", qPrintable(why));
    return Result::Done;
}

bool CVSwapTransaction::rollBack(const CVSwapPlan &plan, QString *why)
{
    bool complete = true;
    for (auto it = plan.files.crbegin(); it != plan.files.crend(); ++it) {
        const QString target = m_appDir + it->path;
        const QString staged = m_staging + it->path;
        const QString backedUp = m_backup + it->path;
        if (it->replaces) {
            // The original, wherever the new file stands (rename replaces it).
            // Tried at once: a file never moved into the backup is no error.
            if (!move(backedUp, target) && existsOrIsLink(backedUp)) {
                *why = QStringLiteral("cannot move %1 back from the backup").arg(it->path);
                complete = false;
            }
        } else if (!existsOrIsLink(staged) && existsOrIsLink(target)) {
            // A new file already in place goes back where it came from.
            if (!QDir().mkpath(m_staging + parentOf(it->path)) || !move(target, staged)) {
                *why = QStringLiteral("cannot take %1 out again").arg(it->path);
                complete = false;
            }
        }
    }
    for (auto it = plan.createdFolders.crbegin(); it != plan.createdFolders.crend(); ++it) {
        const QFileInfo folder(m_appDir + *it);
        // Only while empty: rmdir never takes anything else with it.
        if (folder.isDir() && !folder.isSymLink() && !QDir().rmdir(folder.filePath())) {
            *why = QStringLiteral("cannot remove %1").arg(*it);
            complete = false;
        }
    }
    // No flush of its own: removing the record is flushed next, and the file
    // system's journal keeps every rename before it.
    return complete;
}

bool CVSwapTransaction::release(QString *why)
{
    const QString kept = m_appDir + QLatin1String(CVUpdater::BackupFolderName);
    if (QFileInfo(m_backup).isDir()) {
        // Only now is the previous backup given up for this one.
        if (existsOrIsLink(kept) && !QDir(kept).removeRecursively()) {
            *why = QStringLiteral("cannot remove %1").arg(kept);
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
        if (!QFileInfo(m_appDir + folder).isDir())
            return false;
    // The cheap look first: a file still staged means the moves were not all
    // done. The moves go in the plan's order, so a swap cut short still has
    // its last files staged: looked at from the end, that shows at once.
    for (auto it = plan.files.crbegin(); it != plan.files.crend(); ++it) {
        const CVSwapPlan::File &file = *it;
        if (existsOrIsLink(m_staging + file.path))
            return false;
        if (file.replaces && !existsOrIsLink(m_backup + file.path))
            return false;
    }
    for (const CVSwapPlan::File &file : plan.files) {
        const QFileInfo target(m_appDir + file.path);
        if (!target.isFile() || target.isSymLink() || hashOfFile(target.filePath()) != file.sha256)
            return false;
    }
    return true;
}

CVSwapTransaction::Recovery CVSwapTransaction::Recover(QString *detail)
{
    QString why;
    if (!QFileInfo::exists(m_work) && !QFileInfo(m_work.chopped(1)).isSymLink())
        return Recovery::NothingToDo;
    const QString journal = m_work + QLatin1String(CVUpdater::JournalInWork);
    const QString committed = m_work + QLatin1String(CVUpdater::CommittedInWork);
    Recovery outcome = Recovery::Cleaned;
    if (existsOrIsLink(committed)) {
        if (!release(&why)) {
            *detail = why;
            return Recovery::Failed;
        }
        outcome = Recovery::Finished;
    } else if (existsOrIsLink(journal)) {
        CVSwapPlan plan;
        if (!ReadSwapJournal(journal, &plan, &why)) {
            *detail = why;
            return Recovery::Failed;
        }
        if (IsComplete(plan)) {
            if (!RenamePath(journal, committed) || !SyncFolder(m_work) || !release(&why)) {
                *detail = why.isEmpty() ? QStringLiteral("cannot mark the swap committed in %1").arg(m_work) : why;
                return Recovery::Failed;
            }
            outcome = Recovery::Finished;
        } else {
            if (!rollBack(plan, &why) || !removeRecord(CVUpdater::JournalInWork)) {
                *detail = why.isEmpty() ? QStringLiteral("cannot remove %1").arg(journal) : why;
                return Recovery::Failed;
            }
            outcome = Recovery::RolledBack;
        }
    }
    // No record: nothing in the work folder is needed any more. It is moved
    // out of the way in one rename; its thousands of files are removed after
    // the start has gone on.
    const QString work = m_work.chopped(1);
    if (QFileInfo(work).isSymLink()) {
        if (!QFile::remove(work)) {
            *detail = QStringLiteral("cannot remove %1").arg(work);
            return Recovery::Failed;
        }
    } else if (!CVDeferredRemoval::MoveAsideAndRemove(m_appDir, work) && !QDir(m_work).removeRecursively()) {
        *detail = QStringLiteral("cannot remove %1").arg(m_work);
        return Recovery::Failed;
    }
    return outcome;
}
