#pragma once
// Installing a verified package over the program folder in three steps that
// can each be refused without harm: unpack into the work folder's staging
// folder (flushed to disk), check that every staged path fits the
// installation, then swap the files in as a transaction (see
// CVSwapTransaction): each replaced file kept in a backup, every step undone
// if one of them fails, and a swap cut short finished or undone at the next
// start.

#include "SwapTransaction.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class CVInstallation
{
public:
    explicit CVInstallation(const QString &appDir);
    ~CVInstallation();

    using MoveFunction = CVSwapTransaction::MoveFunction;
    void SetMoveFunction(MoveFunction move) { m_move = std::move(move); }
    void SetLinkFunction(CVSwapTransaction::LinkFunction link) { m_link = std::move(link); }
    void SetStopPoint(CVSwapTransaction::StopPoint stop) { m_stop = std::move(stop); }
    static bool RenamePath(const QString &from, const QString &to) { return CVSwapTransaction::RenamePath(from, to); }

    // Files written and bytes unpacked so far, of the package's totals;
    // answering false stops the unpacking (a cancel).
    using UnpackProgress = std::function<bool(qint64 filesDone, qint64 filesTotal, qint64 bytesDone, qint64 bytesTotal)>;

    // Unpacks package into a new, empty staging folder and hashes what it
    // wrote. On failure *reason holds the zip library's message and nothing
    // is left behind.
    bool Stage(const QString &package, QString *reason, const UnpackProgress &progress = {});

    // Every staged path must fit: not under the backup folder or one of the
    // updater's working names or reservedNames (top level), no file where the
    // installation has a folder or the reverse, no path through a link.
    bool CheckTargets(const QStringList &reservedNames, QString *reason) const;

    using SwapResult = CVSwapTransaction::Result;
    // Keeps each replaced file in the backup and renames each staged file
    // over its path. On success the backup becomes "Old_Update/" (the
    // previous one moved aside only then, for removal after the update); on
    // a failing step every step so far is undone in reverse, and *reason
    // says which one failed.
    SwapResult Swap(QString *reason);

    // Removes the work folder (at any point) unless it holds the record of
    // an unfinished swap, which the next start needs.
    void RemoveWorkFolders();

    QString WorkDir() const;
    QString StagingDir() const;
    QString PendingBackupDir() const;
    QString BackupDir() const;
    // Files and folders staged, relative, folders before what they hold.
    const QStringList &StagedFiles() const { return m_files; }
    const QStringList &StagedFolders() const { return m_folders; }
    // The swap the staged files make (after CheckTargets).
    CVSwapPlan Plan() const;

private:
    void keepPermissionsOfReplacedFiles(const QString &package);

    QString m_appDir;
    QStringList m_files;
    QStringList m_folders;
    QVector<QByteArray> m_hashes;
    MoveFunction m_move;
    CVSwapTransaction::LinkFunction m_link;
    CVSwapTransaction::StopPoint m_stop;
};
