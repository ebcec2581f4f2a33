#include "UpdateRecovery.h"

#include "DeferredRemoval.h"
#include "RunningJobs.h"
#include "WorkFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <mutex>

#include <sys/stat.h>

namespace {

// A lock file that holds no owner at all was cut short while it was made
// (a power loss right after its creation); one this old is nobody's.
constexpr qint64 kUnreadableLockAgeMs = 10 * 1000;

bool existsOrIsLink(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

} // namespace

CVUpdateWorkLock::CVUpdateWorkLock(const QString &appDir)
    : m_lock(std::make_unique<QLockFile>(appDir + QLatin1String(CVUpdater::WorkLockName)))
{
    // Never stale by age: an update may take long. A dead owner makes it stale.
    m_lock->setStaleLockTime(0);
}

bool CVUpdateWorkLock::TryLock()
{
    if (m_lock->isLocked() || m_lock->tryLock(0))
        return true;
    if (m_lock->error() != QLockFile::LockFailedError)
        return false;
    // QLockFile takes over a lock whose owner is gone, but never one that
    // names no owner: such a lock would keep every later update out for good.
    qint64 pid = 0;
    QString host;
    QString application;
    if (m_lock->getLockInfo(&pid, &host, &application))
        return false;
    const QFileInfo file(m_lock->fileName());
    const QDateTime changed = file.lastModified();
    if (!changed.isValid() || qAbs(changed.msecsTo(QDateTime::currentDateTime())) < kUnreadableLockAgeMs)
        return false;
    return m_lock->removeStaleLockFile() && m_lock->tryLock(0);
}

bool CVUpdateWorkLock::HeldByAnother() const
{
    return m_lock->error() == QLockFile::LockFailedError;
}

bool CVUpdateWorkLock::IsLocked() const
{
    return m_lock->isLocked();
}

void CVUpdateWorkLock::Unlock()
{
    m_lock->unlock();
}

namespace CVUpdateRecovery {

namespace {

// Older updaters downloaded beside the program files and unpacked into a
// staging folder of their own; neither holds an original file. (Their pending
// backup folder may, and stays.)
QStringList leftOversIn(const QString &appDir)
{
    return QDir(appDir).entryList({QStringLiteral(".cvupdate-download-*"), QStringLiteral(".cvupdate-staging")},
                                  QDir::AllEntries | QDir::Hidden | QDir::System);
}

// The undos finishing in the background; never destroyed: the exit handler
// may run after other statics are gone.
CVRunningJobs &repairs()
{
    static CVRunningJobs *const all = new CVRunningJobs;
    return *all;
}

// Flushes the undone renames, removes the record and the work folder, then
// lets go of the lock; on the calling thread when no other can be started.
void finishUndo(const std::shared_ptr<CVSwapTransaction> &swap, const std::shared_ptr<CVUpdateWorkLock> &lock,
                const QString &appDir)
{
    static std::once_flag exitHandler;
    std::call_once(exitHandler, [] { std::atexit([] { CVUpdateRecovery::WaitForRepair(); }); });
    repairs().Begin();
    auto work = [swap = swap, lock = lock, appDir]() mutable {
        QString why;
        if (swap->FinishUndo(&why) != CVSwapTransaction::Recovery::RolledBack)
            qWarning("The undone update of %s could not be put on disk now: %s; the next start repeats it",
                     qPrintable(appDir), qPrintable(why));
        lock->Unlock();
        lock.reset();
        swap.reset();
        CVDeferredRemoval::RemoveLeftTrash(appDir);
        repairs().End();
    };
    if (!CVDeferredRemoval::Start(work))
        work();
}

bool hasTrash(const QString &appDir)
{
    return !QDir(appDir)
                .entryList({QLatin1String(CVUpdater::TrashPrefix) + QLatin1Char('*')},
                           QDir::AllEntries | QDir::Hidden | QDir::System)
                .isEmpty();
}

} // namespace

Outcome Recover(const QString &appDir, bool removeLeftOvers, QString *detail)
{
    QString ignored;
    QString &why = detail ? *detail : ignored;
    const bool hasWork = existsOrIsLink(CVUpdater::WorkDir(appDir).chopped(1));
    // A lock left by a process killed after its swap: taken over and let go
    // of below, which removes it.
    const bool hasLock = existsOrIsLink(appDir + QLatin1String(CVUpdater::WorkLockName));
    const bool trash = hasTrash(appDir);
    if (!hasWork && !hasLock && !trash && !(removeLeftOvers && !leftOversIn(appDir).isEmpty()))
        return Outcome::NothingToDo;

    // Shared with the thread that finishes an undo, which lets go of it.
    const auto lock = std::make_shared<CVUpdateWorkLock>(appDir);
    if (!lock->TryLock()) {
        why = QStringLiteral("the work folder of %1 is in use or cannot be locked").arg(appDir);
        if (!hasWork)
            return QFileInfo(appDir).isWritable() ? Outcome::Busy : Outcome::NothingToDo;
        // A lock that could not even be made (no write access) is no update at work.
        return QFileInfo(appDir).isWritable() ? Outcome::Busy : Outcome::Failed;
    }
    Outcome outcome = hasLock ? Outcome::Cleaned : Outcome::NothingToDo;
    if (hasWork) {
        const auto swap = std::make_shared<CVSwapTransaction>(appDir);
        swap->SetFinishUndoLater(true);
        switch (swap->Recover(&why)) {
        case CVSwapTransaction::Recovery::NothingToDo: break;
        case CVSwapTransaction::Recovery::Cleaned: outcome = Outcome::Cleaned; break;
        case CVSwapTransaction::Recovery::RolledBack: outcome = Outcome::RolledBack; break;
        case CVSwapTransaction::Recovery::Finished: outcome = Outcome::Finished; break;
        case CVSwapTransaction::Recovery::Stopped:
        case CVSwapTransaction::Recovery::Failed: outcome = Outcome::Failed; break;
        case CVSwapTransaction::Recovery::Untrusted: outcome = Outcome::Unrepairable; break;
        }
        // The old installation is in place: the start goes on while the
        // undo is made durable.
        if (swap->UndoPending())
            finishUndo(swap, lock, appDir);
    }
    if (removeLeftOvers) {
        const QStringList leftOvers = leftOversIn(appDir);
        for (const QString &name : leftOvers) {
            const QString path = appDir + name;
            const QFileInfo info(path);
            if (info.isDir() && !info.isSymLink()) {
                if (!CVDeferredRemoval::MoveAside(appDir, path))
                    QDir(path).removeRecursively();
            } else {
                QFile::remove(path);
            }
        }
        if (!leftOvers.isEmpty() && outcome == Outcome::NothingToDo)
            outcome = Outcome::Cleaned;
    }
    // Whatever was moved aside, by this repair or an earlier process, goes on
    // a thread of its own: the start does not wait for thousands of files.
    if (CVDeferredRemoval::RemoveLeftTrash(appDir) && outcome == Outcome::NothingToDo)
        outcome = Outcome::Cleaned;
    return outcome;
}

void WaitForRepair()
{
    repairs().WaitForAll();
}

QString UserMessage(Outcome outcome, const QString &appDir)
{
    const QString backup = QDir::toNativeSeparators(CVUpdater::WorkDir(appDir) + QLatin1String(CVUpdater::BackupFolderInWork));
    switch (outcome) {
    case Outcome::Unrepairable:
        return QStringLiteral("上次的自动更新没有完成，而且它的更新记录已损坏或丢失，无法自动恢复。\n"
                              "程序文件夹中现在可能新旧文件混杂；被替换的原文件都保存在“%1”中，没有删除。\n"
                              "请从 Corvanta 网站重新下载并安装 Corvanta；也可以把该文件夹中的文件复制回程序文件夹。")
            .arg(backup);
    case Outcome::Failed:
        return QStringLiteral("上次的自动更新没有完成，现在无法恢复（程序文件夹“%1”不可写或磁盘出错）。\n"
                              "程序文件夹中现在可能新旧文件混杂，所有文件都已保留。\n"
                              "请确认您对该文件夹有写权限、磁盘有剩余空间，然后重新启动 Corvanta，它会再次尝试恢复。")
            .arg(QDir::toNativeSeparators(appDir));
    default:
        return QString();
    }
}

Outcome RecoverOwnProgramFolder(bool removeLeftOvers, QString *message)
{
    QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const QLatin1String deleted(" (deleted)");
    if (program.endsWith(deleted))
        program.chop(deleted.size());
    if (program.isEmpty())
        return Outcome::NothingToDo;
    QString appDir = QFileInfo(program).absolutePath();
    if (!appDir.endsWith(QLatin1Char('/')))
        appDir += QLatin1Char('/');
    QString detail;
    const Outcome outcome = Recover(appDir, removeLeftOvers, &detail);
    switch (outcome) {
    case Outcome::RolledBack:
        qWarning("An update of %s was cut short; the previous installation is restored", qPrintable(appDir));
        break;
    case Outcome::Finished:
        qWarning("An update of %s was cut short after all its files were in place; it is completed",
                 qPrintable(appDir));
        break;
    case Outcome::Failed:
        qWarning("An unfinished update of %s could not be repaired now: %s", qPrintable(appDir), qPrintable(detail));
        break;
    case Outcome::Unrepairable:
        qWarning("An unfinished update of %s cannot be repaired, everything is kept: %s", qPrintable(appDir),
                 qPrintable(detail));
        break;
    default:
        break;
    }
    if (message)
        *message = UserMessage(outcome, appDir);
    return outcome;
}

} // namespace CVUpdateRecovery
