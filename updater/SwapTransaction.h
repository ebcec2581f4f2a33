#pragma once
// The swap of staged files into the program folder as a transaction: the
// intent record first, then the moves (each replaced file into the backup,
// each new file into place), a flush to disk, the record marked committed,
// and only then the backup released. A swap that fails undoes its moves; one
// cut short (killed, power lost) is finished or undone by Recover() at the
// next start: finished only when every new file is in place and verified,
// undone otherwise. The backup is never deleted while a record needs it.

#include "SwapJournal.h"

#include <QString>

#include <functional>

class CVSwapTransaction
{
public:
    explicit CVSwapTransaction(const QString &appDir);

    // Renames a file; the tests put a failing one in its place.
    using MoveFunction = std::function<bool(const QString &from, const QString &to)>;
    void SetMoveFunction(MoveFunction move) { m_move = std::move(move); }
    static bool RenamePath(const QString &from, const QString &to);

    // The points a swap can be cut short at. A stop point answering false
    // ends the swap right there, leaving everything as a killed process would.
    enum class Step { AfterIntent, AfterMove, BeforeCommit, BeforeRelease };
    using StopPoint = std::function<bool(Step step, int movesDone, int movesPlanned)>;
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
        Failed,      // an unfinished swap could not be repaired; everything is kept
    };
    // Repairs what a swap cut short left behind. The caller holds the work
    // lock (see CVUpdateRecovery).
    Recovery Recover(QString *detail);

    // Every new file of plan is in place with its recorded hash, nothing is
    // left in staging and each replaced file is in the backup.
    bool IsComplete(const CVSwapPlan &plan) const;

private:
    bool move(const QString &from, const QString &to);
    bool stop(Step step, int done, int planned) const;
    bool rollBack(const CVSwapPlan &plan, QString *why);
    bool release(QString *why);
    bool removeRecord(const char *name);

    QString m_appDir;
    QString m_work;
    QString m_staging;
    QString m_backup;
    MoveFunction m_move;
    StopPoint m_stop;
};
