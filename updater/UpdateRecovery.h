#pragma once
// What both Corvanta and the updater do first at every start: repair an update
// that was cut short in the program folder (see CVSwapTransaction) and remove
// what an earlier run left behind. Costs one look at the folder when there is
// nothing to do; whatever is removed is removed on a thread of its own.

#include "SwapTransaction.h"

#include <QLockFile>
#include <QString>

#include <memory>

// The lock an update holds on its program folder's work folder while it
// works: a start that finds it held leaves the folder alone. A lock no live
// process holds (its owner killed, or the lock file cut short by a power
// loss) is taken over.
class CVUpdateWorkLock
{
public:
    explicit CVUpdateWorkLock(const QString &appDir);
    bool TryLock();
    // After TryLock failed: another update holds the lock (false: the lock
    // file could not be written, a full disk among other causes).
    bool HeldByAnother() const;
    bool IsLocked() const;
    void Unlock();

private:
    std::unique_ptr<QLockFile> m_lock;
};

namespace CVUpdateRecovery {

enum class Outcome {
    NothingToDo,
    Cleaned,      // left-overs of an earlier run removed
    RolledBack,   // an unfinished swap was undone: the old installation is back
    Finished,     // an unfinished swap was completed: the new installation stands
    Busy,         // an update is at work in the folder now
    Failed,       // could not be repaired now; everything is kept for the next start
    Unrepairable, // its record is damaged or missing: everything is kept, the user must act
};

// Repairs the installation in appDir (ending in "/"). With removeLeftOvers the
// downloads and staging folders of older updaters are removed too.
//
// An unfinished swap is undone up to its renames back: RolledBack is answered
// once every original is under its name again, and the flush that puts them
// on disk, the record's removal and the work folder's go on a thread of their
// own, which holds the work lock until the record is gone (another start
// finds the folder busy meanwhile; a kill leaves the record for the next
// start to undo again). WaitForRepair waits for that thread.
Outcome Recover(const QString &appDir, bool removeLeftOvers = false, QString *detail = nullptr);

// Waits until an undo this process left to finish in the background has
// ended (its record removed, or left for the next start after a failure).
// Also run when the process exits, so that the flush is never cut off half
// way by the program's own end.
void WaitForRepair();

// What the user is told after an outcome that leaves an update unfinished
// (what happened and what to do, in Chinese); empty after any other.
QString UserMessage(Outcome outcome, const QString &appDir);

// The same for the folder of the running program's own file; logs what it
// did and sets *message to what the user must be told (empty: nothing).
Outcome RecoverOwnProgramFolder(bool removeLeftOvers = false, QString *message = nullptr);

} // namespace CVUpdateRecovery
