#include "UpdateRecovery.h"

#include "DeferredRemoval.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

CVUpdateWorkLock::CVUpdateWorkLock(const QString &appDir)
    : m_lock(std::make_unique<QLockFile>(appDir + QLatin1String(CVUpdater::WorkLockName)))
{
    // Never stale by age: an update may take long. A dead owner makes it stale.
    m_lock->setStaleLockTime(0);
}

bool CVUpdateWorkLock::TryLock()
{
    return m_lock->isLocked() || m_lock->tryLock(0);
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
bool hasLeftOvers(const QString &appDir, QStringList *found)
{
    const QStringList names = QDir(appDir).entryList({QStringLiteral(".cvupdate-download-*"),
                                                      QStringLiteral(".cvupdate-staging")},
                                                     QDir::AllEntries | QDir::Hidden | QDir::System);
    *found = names;
    return !names.isEmpty();
}

} // namespace

Outcome Recover(const QString &appDir, bool removeLeftOvers, QString *detail)
{
    QString ignored;
    QString &why = detail ? *detail : ignored;
    const QString work = CVUpdater::WorkDir(appDir).chopped(1);
    QStringList leftOvers;
    const bool hasWork = QFileInfo::exists(work) || QFileInfo(work).isSymLink();
    const bool hasTrash = !QDir(appDir)
                               .entryList({QLatin1String(CVUpdater::TrashPrefix) + QLatin1Char('*')},
                                          QDir::AllEntries | QDir::Hidden | QDir::System)
                               .isEmpty();
    if (!hasWork && !hasTrash && !(removeLeftOvers && hasLeftOvers(appDir, &leftOvers)))
        return Outcome::NothingToDo;

    CVUpdateWorkLock lock(appDir);
    if (!lock.TryLock()) {
        why = QStringLiteral("the work folder of %1 is in use or cannot be locked").arg(appDir);
        // A lock that could not even be made (no write access) is no update at work.
        return QFileInfo(appDir).isWritable() ? Outcome::Busy : Outcome::Failed;
    }
    Outcome outcome = Outcome::NothingToDo;
    // What an earlier process had no time to remove: first, before this
    // repair moves anything aside itself.
    if (hasTrash && CVDeferredRemoval::RemoveLeftTrash(appDir))
        outcome = Outcome::Cleaned;
    if (hasWork) {
        switch (CVSwapTransaction(appDir).Recover(&why)) {
        case CVSwapTransaction::Recovery::NothingToDo: break;
        case CVSwapTransaction::Recovery::Cleaned: outcome = Outcome::Cleaned; break;
        case CVSwapTransaction::Recovery::RolledBack: outcome = Outcome::RolledBack; break;
        case CVSwapTransaction::Recovery::Finished: outcome = Outcome::Finished; break;
        case CVSwapTransaction::Recovery::Failed: return Outcome::Failed;
        }
    }
    if (removeLeftOvers && hasLeftOvers(appDir, &leftOvers)) {
        for (const QString &name : std::as_const(leftOvers)) {
            const QString path = appDir + name;
            const QFileInfo info(path);
            if (info.isDir() && !info.isSymLink()) {
                if (!CVDeferredRemoval::MoveAsideAndRemove(appDir, path))
                    QDir(path).removeRecursively();
            }
            else
                QFile::remove(path);
        }
        if (outcome == Outcome::NothingToDo)
            outcome = Outcome::Cleaned;
    }
    return outcome;
}

Outcome RecoverOwnProgramFolder(bool removeLeftOvers)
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
    default:
        break;
    }
    return outcome;
}

} // namespace CVUpdateRecovery
