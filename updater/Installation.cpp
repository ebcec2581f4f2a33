#include "Installation.h"

#include "UpdaterConst.h"

#include "CVZip.h"
#include "ZipArchive.h"
#include "ZipEntryPath.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString parentOf(const QString &relative)
{
    const int slash = relative.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : relative.left(slash);
}

bool existsOrIsLink(const QFileInfo &info)
{
    return info.exists() || info.isSymLink();
}

} // namespace

CVInstallation::CVInstallation(const QString &appDir)
    : m_appDir(appDir.endsWith(QLatin1Char('/')) ? appDir : appDir + QLatin1Char('/')),
      m_move(&CVInstallation::RenamePath)
{
}

CVInstallation::~CVInstallation() = default;

bool CVInstallation::RenamePath(const QString &from, const QString &to)
{
    // rename(2) itself: atomic, and never a copy that could half succeed.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QString CVInstallation::StagingDir() const
{
    return m_appDir + QLatin1String(CVUpdater::WorkPrefix) + QStringLiteral("staging/");
}

QString CVInstallation::PendingBackupDir() const
{
    return m_appDir + QLatin1String(CVUpdater::WorkPrefix) + QStringLiteral("backup/");
}

QString CVInstallation::BackupDir() const
{
    return m_appDir + QLatin1String(CVUpdater::BackupFolderName) + QLatin1Char('/');
}

bool CVInstallation::move(const QString &from, const QString &to)
{
    return m_move(from, to);
}

bool CVInstallation::Stage(const QString &package, QString *reason)
{
    RemoveWorkFolders();
    m_files.clear();
    m_folders.clear();
    if (!QDir().mkpath(StagingDir())) {
        *reason = QStringLiteral("cannot make %1").arg(StagingDir());
        return false;
    }
    // One sync for the whole staging folder instead of one per file: the
    // files must be on disk before the installed ones are moved aside.
    CVZipLimits limits;
    limits.syncEachFile = false;
    const CVZipResult result = UnZipToFolder(package, StagingDir(), limits);
    if (!result.ok()) {
        *reason = result.message;
        RemoveWorkFolders();
        return false;
    }
    const int folder = ::open(QFile::encodeName(StagingDir()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = folder >= 0 && ::syncfs(folder) == 0;
    if (folder >= 0)
        ::close(folder);
    if (!synced) {
        *reason = QStringLiteral("cannot flush %1 to disk").arg(StagingDir());
        RemoveWorkFolders();
        return false;
    }
    const QString root = StagingDir();
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relative = info.filePath().mid(root.size());
        if (info.isDir() && !info.isSymLink())
            m_folders << relative;
        else
            m_files << relative;
    }
    // Parents sort before their contents.
    std::sort(m_folders.begin(), m_folders.end());
    std::sort(m_files.begin(), m_files.end());
    keepPermissionsOfReplacedFiles(package);
    return true;
}

void CVInstallation::keepPermissionsOfReplacedFiles(const QString &package)
{
    // An entry without Unix permissions (written on another system) takes
    // over those of the file it replaces, so a program stays runnable.
    CVZipArchive archive(package);
    if (!archive.open().ok())
        return;
    for (const CVZipEntry &entry : archive.entries()) {
        QString relative;
        QString why;
        if (entry.hasUnixPermissions() || entry.isDirectory() || !CheckEntryPath(entry.rawName, &relative, &why))
            continue;
        const QFileInfo replaced(m_appDir + relative);
        if (replaced.isFile() && !replaced.isSymLink())
            QFile::setPermissions(StagingDir() + relative, replaced.permissions());
    }
}

bool CVInstallation::CheckTargets(const QStringList &reservedNames, QString *reason) const
{
    auto refuse = [&](const QString &path, const char *why) {
        *reason = QStringLiteral("%1: %2").arg(path, QLatin1String(why));
        return false;
    };
    auto checkPath = [&](const QString &relative, bool isFolder) {
        const QString top = relative.section(QLatin1Char('/'), 0, 0);
        if (top.compare(QLatin1String(CVUpdater::BackupFolderName), Qt::CaseInsensitive) == 0
            || top.startsWith(QLatin1String(CVUpdater::WorkPrefix), Qt::CaseInsensitive))
            return refuse(relative, "reserved for the updater");
        for (const QString &name : reservedNames)
            if (top.compare(name, Qt::CaseInsensitive) == 0)
                return refuse(relative, "reserved for the updater");
        for (QString parent = parentOf(relative); !parent.isEmpty(); parent = parentOf(parent)) {
            const QFileInfo info(m_appDir + parent);
            if (info.isSymLink())
                return refuse(relative, "runs through a link in the program folder");
            if (info.exists() && !info.isDir())
                return refuse(relative, "runs through a file in the program folder");
        }
        const QFileInfo target(m_appDir + relative);
        if (isFolder && existsOrIsLink(target) && (!target.isDir() || target.isSymLink()))
            return refuse(relative, "a folder where the program folder has a file");
        if (!isFolder && target.isDir() && !target.isSymLink())
            return refuse(relative, "a file where the program folder has a folder");
        return true;
    };
    for (const QString &folder : m_folders)
        if (!checkPath(folder, true))
            return false;
    for (const QString &file : m_files)
        if (!checkPath(file, false))
            return false;
    return true;
}

bool CVInstallation::ensureFolder(const QString &relative, const QString &root, QStringList *created)
{
    if (relative.isEmpty())
        return true;
    QString path;
    for (const QString &part : relative.split(QLatin1Char('/'))) {
        path += (path.isEmpty() ? QString() : QStringLiteral("/")) + part;
        const QFileInfo info(root + path);
        if (info.isDir())
            continue;
        if (!QDir().mkdir(root + path))
            return false;
        if (created)
            *created << root + path;
    }
    return true;
}

CVInstallation::SwapResult CVInstallation::Swap(QString *reason)
{
    const QString backup = PendingBackupDir();
    const QString staging = StagingDir();
    QDir(backup).removeRecursively();
    QVector<Move> done;
    QStringList created;

    auto fail = [&](const QString &why) {
        *reason = why;
        bool complete = true;
        for (auto it = done.crbegin(); it != done.crend(); ++it)
            if (!move(it->to, it->from))
                complete = false;
        for (auto it = created.crbegin(); it != created.crend(); ++it)
            QDir().rmdir(*it);
        // A backup still holding original files is all that is left of them.
        m_keepPendingBackup = !complete;
        if (complete)
            QDir(backup).removeRecursively();
        return complete ? SwapResult::RolledBack : SwapResult::RollbackIncomplete;
    };

    if (!QDir().mkpath(backup))
        return fail(QStringLiteral("cannot make %1").arg(backup));
    for (const QString &folder : std::as_const(m_folders))
        if (!ensureFolder(folder, m_appDir, &created))
            return fail(QStringLiteral("cannot make %1").arg(m_appDir + folder));
    for (const QString &file : std::as_const(m_files)) {
        const QString target = m_appDir + file;
        if (existsOrIsLink(QFileInfo(target))) {
            if (!ensureFolder(parentOf(file), backup, nullptr))
                return fail(QStringLiteral("cannot make a backup folder for %1").arg(file));
            if (!move(target, backup + file))
                return fail(QStringLiteral("cannot move %1 into the backup").arg(file));
            done.append({target, backup + file});
        }
        if (!ensureFolder(parentOf(file), m_appDir, &created))
            return fail(QStringLiteral("cannot make the folder of %1").arg(file));
        if (!move(staging + file, target))
            return fail(QStringLiteral("cannot move %1 into place").arg(file));
        done.append({staging + file, target});
    }

    // Only now is the previous backup given up for this one.
    const QString kept = BackupDir();
    QDir(kept).removeRecursively();
    if (!RenamePath(backup.chopped(1), kept.chopped(1)))
        qWarning("CVUpdate: the replaced files stay in %s", qPrintable(backup));
    return SwapResult::Done;
}

void CVInstallation::RemoveWorkFolders()
{
    QDir(StagingDir()).removeRecursively();
    if (!m_keepPendingBackup)
        QDir(PendingBackupDir()).removeRecursively();
}
