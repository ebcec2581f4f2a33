#include "Installation.h"

#include "Sha256.h"
#include "UpdaterConst.h"

#include "CVZip.h"
#include "ZipArchive.h"
#include "ZipEntryPath.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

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
      m_move(&CVSwapTransaction::RenamePath), m_link(&CVSwapTransaction::LinkPath)
{
}

CVInstallation::~CVInstallation() = default;

QString CVInstallation::WorkDir() const
{
    return CVUpdater::WorkDir(m_appDir);
}

QString CVInstallation::StagingDir() const
{
    return WorkDir() + QLatin1String(CVUpdater::StagingFolderInWork) + QLatin1Char('/');
}

QString CVInstallation::PendingBackupDir() const
{
    return WorkDir() + QLatin1String(CVUpdater::BackupFolderInWork) + QLatin1Char('/');
}

QString CVInstallation::BackupDir() const
{
    return m_appDir + QLatin1String(CVUpdater::BackupFolderName) + QLatin1Char('/');
}

bool CVInstallation::Stage(const QString &package, QString *reason, const UnpackProgress &progress)
{
    QDir(StagingDir()).removeRecursively();
    m_files.clear();
    m_folders.clear();
    m_hashes.clear();
    if (!QDir().mkpath(StagingDir())) {
        *reason = QStringLiteral("cannot make %1").arg(StagingDir());
        return false;
    }
    auto failed = [&](const QString &why) {
        *reason = why;
        QDir(StagingDir()).removeRecursively();
        return false;
    };
    // The files are flushed to disk once for all of them, after the
    // unpacking (not one by one, which takes many times as long).
    CVZipLimits limits;
    limits.syncEachFile = false;
    if (progress)
        limits.progress = [&progress](qint64 files, qint64 filesTotal, qint64 bytes, qint64 bytesTotal) {
            return progress(files, filesTotal, bytes, bytesTotal);
        };
    const CVZipResult result = UnZipToFolder(package, StagingDir(), limits);
    if (!result.ok())
        return failed(result.message);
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
    // What the swap records, so that a swap cut short can tell whether every
    // new file made it into place.
    m_hashes.reserve(m_files.size());
    for (const QString &file : std::as_const(m_files)) {
        QFile staged(root + file);
        if (!staged.open(QIODevice::ReadOnly))
            return failed(QStringLiteral("cannot read %1: %2").arg(staged.fileName(), staged.errorString()));
        CVSha256 hash;
        while (!staged.atEnd())
            hash.addData(staged.read(1024 * 1024));
        m_hashes << hash.result();
    }
    // While the program still runs: the swap flushes again before it puts a
    // new file in place, and finds little left to write.
    const int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool flushed = fd >= 0 && ::syncfs(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!flushed)
        return failed(QStringLiteral("cannot flush %1 to disk").arg(root));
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
        if (CVUpdater::IsUpdaterName(top))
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

CVSwapPlan CVInstallation::Plan() const
{
    CVSwapPlan plan;
    for (const QString &folder : m_folders) {
        const QFileInfo info(m_appDir + folder);
        if (!info.isDir() || info.isSymLink())
            plan.createdFolders << folder;
    }
    for (int i = 0; i < m_files.size(); ++i) {
        const QFileInfo target(m_appDir + m_files.at(i));
        plan.files.append({m_files.at(i), m_hashes.value(i), existsOrIsLink(target)});
    }
    // The main program goes in last (and comes back first when undone): a
    // swap cut short leaves the old program over a mix of libraries, which
    // starts far more surely than a new program over old ones.
    std::stable_partition(plan.files.begin(), plan.files.end(), [](const CVSwapPlan::File &file) {
        return file.path != QLatin1String(CVUpdater::MainProgramName);
    });
    return plan;
}

CVInstallation::SwapResult CVInstallation::Swap(QString *reason)
{
    CVSwapTransaction swap(m_appDir);
    swap.SetMoveFunction(m_move);
    swap.SetLinkFunction(m_link);
    swap.SetStopPoint(m_stop);
    return swap.Run(Plan(), reason);
}

void CVInstallation::RemoveWorkFolders()
{
    const QString work = WorkDir();
    QString why;
    if (QFileInfo::exists(work + QLatin1String(CVUpdater::JournalInWork))
        || QFileInfo::exists(work + QLatin1String(CVUpdater::CommittedInWork))
        || !CVSwapTransaction(m_appDir).BackupHoldsOnlyInstalledFiles(&why)) {
        // An unfinished swap: the staging and backup folders are all the
        // next start has to finish or undo it with.
        return;
    }
    QDir(work).removeRecursively();
}
