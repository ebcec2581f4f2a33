#pragma once
// The swap of staged files into the program folder as a transaction, in an
// order that leaves every installed path holding a whole file at every moment:
//
//  1. the intent record (see SwapJournal.h);
//  2. each installed file the swap replaces is kept in the backup by a hard
//     link (where a link is refused, a copy written under a temporary name
//     and given its kept name once whole); nothing installed changes;
//  3. one flush of the file system: the staged files' data and the backup;
//  4. the new folders, then each staged file renamed over its path (rename
//     replaces in one step: the path never disappears);
//  5. a flush, the record marked committed, the backup released.
//
// A swap that fails undoes its steps; one cut short (killed, power lost) is
// finished or undone by Recover() at the next start: finished only when every
// new file is in place and verified, undone otherwise. A backup that holds an
// original not back in place is never deleted: without a record that can be
// trusted the repair stops and keeps everything for the user.

#include "SwapJournal.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class CVSwapTransaction
{
public:
    explicit CVSwapTransaction(const QString &appDir);

    // Renames a staged file into place or an original back; the tests put a
    // failing one in its place.
    using MoveFunction = std::function<bool(const QString &from, const QString &to)>;
    void SetMoveFunction(MoveFunction move) { m_move = std::move(move); }
    static bool RenamePath(const QString &from, const QString &to);
    // Gives an installed file a second name in the backup (link(2), never
    // through a link); answers 0 or the system's error number. Where it is
    // refused (a file system without links, an immutable file) the backup
    // is a copy; the tests refuse it through their own.
    using LinkFunction = std::function<int(const QString &from, const QString &to)>;
    void SetLinkFunction(LinkFunction link) { m_link = std::move(link); }
    static int LinkPath(const QString &from, const QString &to);

    // The steps a swap (or its undoing) is made of. The stop point is asked
    // after each; answering false ends the swap right there, leaving
    // everything as a killed process would. path is the file or folder the
    // step was about (empty for the steps about the whole swap).
    enum class Step {
        Recorded,   // the intent record is on disk
        Copying,    // an installed file is being copied into the backup: asked
                    // once the copy is made and after each piece written
        Kept,       // an installed file is kept in the backup
        Flushed,    // the staged files and the backup are on disk
        FolderMade, // a new folder of the installation is made
        Placed,     // a new file is in place
        Committed,  // every new file is on disk and the record says so
        Released,   // the backup has become the kept backup of the last update
        Restored,   // undoing: an original is back, or a new file taken out again
        Undone,     // undoing: every original is back and on disk; the record is still there
    };
    using StopPoint = std::function<bool(Step step, const QString &path)>;
    void SetStopPoint(StopPoint stop) { m_stop = std::move(stop); }

    enum class Result { Done, RolledBack, RollbackIncomplete, Stopped };
    // Moves the files of plan from the work folder's staging folder into
    // place. On failure *reason says which step failed.
    Result Run(const CVSwapPlan &plan, QString *reason);

    enum class Recovery {
        NothingToDo, // no work folder
        Cleaned,     // a work folder without a swap in it was removed
        RolledBack,  // an unfinished swap was undone
        Finished,    // a swap whose files were all in place was completed
        Stopped,     // the stop point ended the repair (tests)
        Failed,      // could not be repaired now (a step failed); everything is kept
        Untrusted,   // the record is damaged, missing or does not fit the
                     // folder while the backup holds originals; everything is kept
    };
    // Repairs what a swap cut short left behind. The caller holds the work
    // lock (see CVUpdateRecovery).
    Recovery Recover(QString *detail);

    // With this set, a Recover that undoes a swap stops once every original
    // is back under its name (the old installation runs from then on) and
    // answers RolledBack with UndoPending() true: the removal of the copies
    // no original needs, the flush that puts the renames on disk, the
    // record's removal and the work folder's are left to FinishUndo, which
    // the caller may run on another thread while still holding the work lock.
    // Until FinishUndo has removed the record, a kill leaves the record in
    // place and the next start undoes the swap again.
    void SetFinishUndoLater(bool later) { m_finishUndoLater = later; }
    bool UndoPending() const { return m_undoPending; }
    Recovery FinishUndo(QString *detail);

    // Every new file of plan is in place with its recorded hash, nothing is
    // left in staging and each replaced file is in the backup.
    bool IsComplete(const CVSwapPlan &plan) const;

    // Every file in the backup is still installed under its own path (the
    // same file by a link, or a copy whose bytes and mode the installed file
    // still has): the backup may go without losing an original.
    bool BackupHoldsOnlyInstalledFiles(QString *why) const;

private:
    bool move(const QString &from, const QString &to);
    bool stop(Step step, const QString &path = QString()) const;
    bool keep(const QString &relative, QString *why);
    // Puts back every original the swap replaced and takes out the new
    // files it added; the record stays.
    bool rollBack(const CVSwapPlan &plan, QString *why);
    // After rollBack: removes what the backup holds that no original needs,
    // checks that every original is back, flushes, and removes the record.
    bool endUndo(QString *why);
    bool setWorkFolderAside(QString *detail);
    bool fitsFolder(const CVSwapPlan &plan, QString *why) const;
    bool release(QString *why);
    bool removeRecord(const char *name);

    QString m_appDir;
    QString m_work;
    QString m_staging;
    QString m_backup;
    MoveFunction m_move;
    LinkFunction m_link;
    StopPoint m_stop;
    mutable bool m_stopped = false;
    bool m_finishUndoLater = false;
    bool m_undoPending = false;
    QSet<QString> m_keptFolders; // backup folders made so far
    QStringList m_neverReplaced; // copies in the backup of originals the undo found never replaced
};
