#pragma once
// Installing a verified package over the program folder in three steps that
// can each be refused without harm: unpack into a hidden staging folder, check
// that every staged path fits the installation, then swap the files in,
// keeping each replaced file in a backup folder and undoing every move if one
// of them fails.

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class CVInstallation
{
public:
    explicit CVInstallation(const QString &appDir);
    ~CVInstallation();

    // Renames a file or folder; the tests put a failing one in its place.
    using MoveFunction = std::function<bool(const QString &from, const QString &to)>;
    void SetMoveFunction(MoveFunction move) { m_move = std::move(move); }
    static bool RenamePath(const QString &from, const QString &to);

    // Unpacks package into a new, empty staging folder. On failure *reason
    // holds the zip library's message and nothing is left behind.
    bool Stage(const QString &package, QString *reason);

    // Every staged path must fit: not under the backup folder or one of the
    // updater's working names or reservedNames (top level), no file where the
    // installation has a folder or the reverse, no path through a link.
    bool CheckTargets(const QStringList &reservedNames, QString *reason) const;

    enum class SwapResult { Done, RolledBack, RollbackIncomplete };
    // Moves each replaced file into a fresh backup folder and each staged file
    // into place. On success the backup becomes "Old_Update/" (the previous
    // one deleted only then); on a failing move every move so far is undone
    // in reverse, and *reason says which one failed.
    SwapResult Swap(QString *reason);

    // Removes the staging and unfinished backup folders (at any point); a
    // backup that a failed rollback left holding original files is kept.
    void RemoveWorkFolders();

    QString StagingDir() const;
    QString PendingBackupDir() const;
    QString BackupDir() const;
    // Files and folders staged, relative, folders before what they hold.
    const QStringList &StagedFiles() const { return m_files; }
    const QStringList &StagedFolders() const { return m_folders; }

private:
    struct Move
    {
        QString from;
        QString to;
    };
    bool ensureFolder(const QString &relative, const QString &root, QStringList *created);
    bool move(const QString &from, const QString &to);
    void keepPermissionsOfReplacedFiles(const QString &package);

    QString m_appDir;
    QStringList m_files;
    QStringList m_folders;
    MoveFunction m_move;
    bool m_keepPendingBackup = false;
};
