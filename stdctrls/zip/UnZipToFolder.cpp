/*
 * Unpacks an archive into an existing folder in two passes: a Planner checks every entry (kind,
 * path, compression method, size limits, collisions between entries and what already sits on disk)
 * before anything is written, then a Staging object writes each file under a random hidden name
 * beside its destination and renames them all into place only in commit. Planned entries point
 * into the archive's entry list, so the archive must outlive the plan. If writing fails or the
 * progress callback cancels, Staging's destructor deletes the staged files and removes the folders
 * it made while they are empty.
 */
#include "UnZipToFolder.h"

#include "ZipArchive.h"
#include "ZipEntryPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QVector>

#include <cerrno>
#include <utility>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One accepted entry with its checked relative path; entry points into the archive's entry list.
struct PlannedEntry
{
    const CVZipEntry *entry = nullptr;
    QString relativePath;
    bool directory = false;
};

// A file written under its temporary name, awaiting rename to finalPath; entryName labels errors.
struct StagedFile
{
    QString temporaryPath;
    QString finalPath;
    QString entryName;
};

CVZipResult unsafe(const CVZipEntry &entry, const QString &reason)
{
    return CVZipResult::failure(CVZipError::UnsafeEntry,
                                QStringLiteral("压缩文件中的条目“%1”不安全：%2，已拒绝解压。")
                                    .arg(entry.displayName(), reason),
                                entry.displayName());
}

CVZipResult writeFailed(const QString &entryName, const QString &message)
{
    return CVZipResult::failure(CVZipError::WriteFailed, message, entryName);
}

// True when the canonical path is the root or lies below it. The slash is appended so that
// "/data/out2" is not taken as inside "/data/out". An empty canonical path, as for a missing file
// or dangling link, is never inside.
bool isInside(const QString &root, const QString &canonicalPath)
{
    if (canonicalPath.isEmpty())
        return false;
    if (canonicalPath == root)
        return true;
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return canonicalPath.startsWith(prefix);
}

// Permission bits for a written file: the entry's own Unix bits when it has
// them, else those of the file it replaces, else rw-r--r--. Never writable by
// group or others, always readable and writable by the owner.
mode_t fileMode(const CVZipEntry &entry, const QString &finalPath)
{
    mode_t mode = 0644;
    struct stat existing {};
    if (entry.hasUnixPermissions())
        mode = mode_t(entry.unixMode() & 0777);
    else if (::stat(QFile::encodeName(finalPath).constData(), &existing) == 0
             && S_ISREG(existing.st_mode))
        mode = existing.st_mode & 0777;
    // Example: entry bits 0777 give 0755, and entry bits 0000 give 0600.
    return (mode & ~mode_t(S_IWGRP | S_IWOTH)) | S_IRUSR | S_IWUSR;
}

// Everything written while staging; undone unless every file made it.
class Staging
{
public:
    explicit Staging(const QString &root) : m_root(root) {}
    // Undoes whatever is still listed; after a successful commit both lists are empty, so nothing
    // is removed.
    ~Staging() { rollback(); }

    CVZipResult ensureFolder(const QString &relativePath, const QString &entryName);
    CVZipResult writeFile(CVZipArchive &archive, const PlannedEntry &planned, qint64 maxSize, bool sync);
    CVZipResult commit();

private:
    void rollback();

    QString m_root;
    // In creation order, so rollback can remove them newest first.
    QStringList m_createdFolders;
    // Folders already found (or made) inside the root: each is looked at once,
    // not again for every file it holds.
    QSet<QString> m_knownFolders;
    // Files staged but not yet renamed; rollback deletes these.
    QVector<StagedFile> m_files;
    // Bytes reported by readEntry for each finished file; commit returns the sum.
    qint64 m_bytes = 0;
};

// Walks the path one part at a time from the root, accepting existing folders that resolve inside
// the root and making missing ones.
CVZipResult Staging::ensureFolder(const QString &relativePath, const QString &entryName)
{
    if (relativePath.isEmpty() || m_knownFolders.contains(relativePath))
        return CVZipResult::success();
    QString path = m_root;
    QString relative;
    for (const QString &part : relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        relative += (relative.isEmpty() ? QString() : QStringLiteral("/")) + part;
        if (m_knownFolders.contains(relative))
            continue;
        const QFileInfo info(path);
        // An existing folder, or a link to one, is accepted only if it resolves inside the root.
        if (info.isDir() && isInside(m_root, info.canonicalFilePath())) {
            m_knownFolders.insert(relative);
            continue;
        }
        // Anything else in this place (a file, a dangling link) or a failed mkdir stops here;
        // mkdir makes exactly one level, so each created folder is recorded.
        if (info.exists() || info.isSymLink() || !QDir().mkdir(path))
            return writeFailed(entryName, QStringLiteral("无法创建文件夹“%1”。").arg(path));
        // Recorded before the inside check, so a folder that fails it is still removed by
        // rollback.
        m_createdFolders.append(path);
        if (!isInside(m_root, QFileInfo(path).canonicalFilePath()))
            return writeFailed(entryName,
                               QStringLiteral("文件夹“%1”不在目标文件夹之内。").arg(path));
        m_knownFolders.insert(relative);
    }
    return CVZipResult::success();
}

// The parent folder must exist before mkostemp can create the temporary file in it.
CVZipResult Staging::writeFile(CVZipArchive &archive, const PlannedEntry &planned, qint64 maxSize, bool sync)
{
    const QString entryName = planned.entry->displayName();
    const int slash = planned.relativePath.lastIndexOf(QLatin1Char('/'));
    const QString parent = slash < 0 ? QString() : planned.relativePath.left(slash);
    if (auto r = ensureFolder(parent, entryName); !r)
        return r;

    const QString parentPath = parent.isEmpty() ? m_root : m_root + QLatin1Char('/') + parent;
    const QString finalPath = m_root + QLatin1Char('/') + planned.relativePath;
    // mkstemp: one exclusive create under a random name (QTemporaryFile makes
    // an unnamed file and links it in when asked for its name, twice the work
    // for every one of thousands of files).
    QByteArray name = QFile::encodeName(parentPath + QStringLiteral("/.cvzip-XXXXXX"));
    // mkostemp overwrites the XXXXXX in name, so name then holds the real temporary path.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return writeFailed(entryName, QStringLiteral("无法在“%1”中写入文件：%2")
                                          .arg(parentPath, qt_error_string(errno)));
    QFile file;
    // QFile takes over the descriptor and closes it on close or destruction.
    file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    // Recorded right after creation, so any later failure leaves the file listed for rollback to
    // delete.
    m_files.append({QFile::decodeName(name), finalPath, entryName});

    CVZipResult read = archive.readEntry(*planned.entry, file, maxSize);
    if (!read)
        return read;
    // Flushing first moves Qt's buffer into the descriptor before fchmod and the optional fsync
    // act on it.
    if (!file.flush() || ::fchmod(file.handle(), fileMode(*planned.entry, finalPath)) != 0
        || (sync && ::fsync(file.handle()) != 0))
        return writeFailed(entryName, QStringLiteral("无法写入文件“%1”：%2")
                                          .arg(QFile::decodeName(name), qt_error_string(errno)));
    // Closing can surface a write error of its own, so the error is checked afterwards.
    file.close();
    if (file.error() != QFileDevice::NoError)
        return writeFailed(entryName, QStringLiteral("无法写入文件“%1”：%2")
                                          .arg(QFile::decodeName(name), file.errorString()));
    // Counted only once the file is fully written.
    m_bytes += read.bytes;
    return CVZipResult::success();
}

// Renames in plan order. On failure at file i, files before i are already at their final paths and
// are dropped from the list; file i and later stay listed and are deleted by the destructor.
// Created folders stay listed too, but rmdir leaves those now holding renamed files.
CVZipResult Staging::commit()
{
    for (int i = 0; i < m_files.size(); ++i) {
        const StagedFile &staged = m_files.at(i);
        // rename(2) replaces the destination in one step, which QFile::rename will not do.
        if (std::rename(QFile::encodeName(staged.temporaryPath).constData(),
                        QFile::encodeName(staged.finalPath).constData())
            != 0) {
            const CVZipResult failed = writeFailed(
                staged.entryName,
                QStringLiteral("无法写入文件“%1”：%2").arg(staged.finalPath, qt_error_string(errno)));
            m_files.remove(0, i); // those are in place now; the rest are rolled back
            return failed;
        }
    }
    // Emptying both lists makes the destructor's rollback do nothing.
    m_files.clear();
    m_createdFolders.clear();
    return CVZipResult::success(m_bytes);
}

// Temporary files go first so that the folders holding them can be empty when rmdir runs.
void Staging::rollback()
{
    for (const StagedFile &staged : std::as_const(m_files))
        QFile::remove(staged.temporaryPath);
    m_files.clear();
    // Newest first, and only while empty: rmdir never takes anything else with it.
    for (auto it = m_createdFolders.crbegin(); it != m_createdFolders.crend(); ++it)
        QDir().rmdir(*it);
    m_createdFolders.clear();
}

// Checks the archive as a whole and lists what it will write.
class Planner
{
public:
    Planner(const QString &root, const CVZipLimits &limits) : m_root(root), m_limits(limits) {}

    CVZipResult add(const CVZipEntry &entry);
    const QVector<PlannedEntry> &plan() const { return m_plan; }

private:
    enum class Kind { File, Folder };
    // What a path was first claimed as, and the display name of the entry that claimed it, for the
    // collision message.
    struct Claim
    {
        Kind kind;
        QString owner;
    };

    CVZipResult claim(const CVZipEntry &entry, const QString &path, Kind kind);
    CVZipResult checkOnDisk(const CVZipEntry &entry, const QString &relativePath, bool directory);

    QString m_root;
    CVZipLimits m_limits;
    QVector<PlannedEntry> m_plan;
    // Keyed by EntryPathCollisionKey rather than the raw path, so paths sharing a key count as one
    // place.
    QHash<QString, Claim> m_claims;
    // Relative folders already verified on disk, so each is checked once.
    QSet<QString> m_checkedFolders;
    // Sum of declared uncompressed sizes of the files accepted so far; folders add nothing.
    quint64 m_totalSize = 0;
};

// Checks run in order and the first problem is returned; only an entry passing all of them joins
// the plan.
CVZipResult Planner::add(const CVZipEntry &entry)
{
    const QString name = entry.displayName();
    if (entry.isSymbolicLink())
        return unsafe(entry, QStringLiteral("是符号链接"));
    if (entry.isSpecialFile())
        return unsafe(entry, QStringLiteral("是设备、管道或套接字文件"));
    QString relativePath;
    QString reason;
    if (!CheckEntryPath(entry.rawName, &relativePath, &reason))
        return unsafe(entry, reason);
    const bool directory = entry.isDirectory();
    if (directory && entry.uncompressedSize != 0)
        return unsafe(entry, QStringLiteral("文件夹条目带有数据"));

    if (!directory) {
        if (entry.isEncrypted())
            return CVZipResult::failure(
                CVZipError::EntryUnsupported,
                QStringLiteral("压缩文件中的条目“%1”已加密，无法读取。").arg(name), name);
        if (entry.method != CVZipEntry::MethodStored && entry.method != CVZipEntry::MethodDeflated)
            return CVZipResult::failure(
                CVZipError::EntryUnsupported,
                QStringLiteral("压缩文件中的条目“%1”使用了不支持的压缩方式（%2）。")
                    .arg(name)
                    .arg(entry.method),
                name);
        // The limit is cast to quint64 to compare with the unsigned declared size.
        if (entry.uncompressedSize > quint64(m_limits.maxEntrySize))
            return CVZipResult::failure(
                CVZipError::EntryTooLarge,
                QStringLiteral("压缩文件中的条目“%1”解压后有 %2 字节，超过 %3 字节的上限。")
                    .arg(name)
                    .arg(entry.uncompressedSize)
                    .arg(m_limits.maxEntrySize),
                name);
        // Checked after each file is added, so the entry that crosses the limit is named: with a
        // limit of 100, files of 60 and 50 fail on the second at 110.
        m_totalSize += entry.uncompressedSize;
        if (m_totalSize > quint64(m_limits.maxTotalSize))
            return CVZipResult::failure(
                CVZipError::ArchiveTooLarge,
                QStringLiteral("压缩文件解压后超过 %1 字节的上限。").arg(m_limits.maxTotalSize),
                name);
    }

    // Every folder on the way is claimed as a folder, the entry itself as what it is.
    const QStringList parts = relativePath.split(QLatin1Char('/'));
    QString path;
    // Example: "a/b/c.txt" claims "a" and "a/b" as folders and "a/b/c.txt" as a file; a folder
    // entry "a/b" claims both as folders.
    for (int i = 0; i < parts.size(); ++i) {
        path += (i ? QStringLiteral("/") : QString()) + parts.at(i);
        const bool last = i == parts.size() - 1;
        if (auto r = claim(entry, path, last && !directory ? Kind::File : Kind::Folder); !r)
            return r;
    }
    if (auto r = checkOnDisk(entry, relativePath, directory); !r)
        return r;
    m_plan.append({&entry, relativePath, directory});
    return CVZipResult::success();
}

CVZipResult Planner::claim(const CVZipEntry &entry, const QString &path, Kind kind)
{
    const QString key = EntryPathCollisionKey(path);
    const auto it = m_claims.constFind(key);
    if (it == m_claims.constEnd()) {
        m_claims.insert(key, {kind, entry.displayName()});
        return CVZipResult::success();
    }
    // The same folder named twice is harmless; anything else would overwrite.
    if (kind == Kind::Folder && it->kind == Kind::Folder)
        return CVZipResult::success();
    return unsafe(entry, QStringLiteral("与条目“%1”写到同一位置").arg(it->owner));
}

// Walks the path from the root; once one part is missing, nothing below it can exist, so the check
// ends there.
CVZipResult Planner::checkOnDisk(const CVZipEntry &entry, const QString &relativePath,
                                 bool directory)
{
    const QString name = entry.displayName();
    const QStringList parts = relativePath.split(QLatin1Char('/'));
    QString relative;
    for (int i = 0; i < parts.size(); ++i) {
        relative += (i ? QStringLiteral("/") : QString()) + parts.at(i);
        const bool last = i == parts.size() - 1;
        const QString path = m_root + QLatin1Char('/') + relative;
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            return CVZipResult::success(); // nothing further down exists yet

        // The rename replaces an existing file or link here; only a real folder blocks it.
        if (last && !directory) {
            // A link in the file's own place is replaced, not followed.
            if (info.isDir() && !info.isSymLink())
                return writeFailed(name, QStringLiteral("无法解压条目“%1”：“%2”已是一个文件夹。")
                                             .arg(name, path));
            return CVZipResult::success();
        }
        if (m_checkedFolders.contains(relative))
            continue;
        // A link is followed only if it resolves inside the root; a dangling link has an empty
        // canonical path and is rejected.
        if (info.isSymLink() && !isInside(m_root, info.canonicalFilePath()))
            return unsafe(entry, QStringLiteral("路径经过指向目标文件夹之外的链接“%1”").arg(path));
        // isDir follows links, so a link to a folder inside the root passes.
        if (!info.isDir())
            return writeFailed(name, QStringLiteral("无法解压条目“%1”：“%2”已是一个文件。")
                                         .arg(name, path));
        m_checkedFolders.insert(relative);
    }
    return CVZipResult::success();
}

} // namespace

CVZipResult UnZipToFolder(const QString &zipFile, const QString &folder, const CVZipLimits &limits)
{
    const QFileInfo folderInfo(folder);
    if (folder.isEmpty() || !folderInfo.isDir())
        return writeFailed(QString(), QStringLiteral("目标文件夹“%1”不存在。").arg(folder));
    // The canonical root makes every isInside comparison use resolved paths.
    const QString root = folderInfo.canonicalFilePath();

    CVZipArchive archive(zipFile);
    if (auto opened = archive.open(limits.maxEntries); !opened)
        return opened;

    Planner planner(root, limits);
    // The whole archive is planned first, so a bad entry anywhere stops the unpack before anything
    // is written.
    for (const CVZipEntry &entry : archive.entries()) {
        if (auto r = planner.add(entry); !r)
            return r;
    }

    // Progress totals use declared sizes of files only.
    qint64 filesTotal = 0;
    qint64 bytesTotal = 0;
    for (const PlannedEntry &planned : planner.plan())
        if (!planned.directory) {
            ++filesTotal;
            bytesTotal += qint64(planned.entry->uncompressedSize);
        }
    qint64 filesDone = 0;
    qint64 bytesDone = 0;
    Staging staging(root);
    for (const PlannedEntry &planned : planner.plan()) {
        // Entries are handled in archive order; folder entries only make their folders.
        CVZipResult r = planned.directory
                            ? staging.ensureFolder(planned.relativePath, planned.entry->displayName())
                            : staging.writeFile(archive, planned, limits.maxEntrySize, limits.syncEachFile);
        if (!r)
            return r;
        // Progress is reported once per staged file; returning false cancels, and the staged work
        // is undone when staging goes out of scope.
        if (planned.directory || !limits.progress)
            continue;
        bytesDone += qint64(planned.entry->uncompressedSize);
        if (!limits.progress(++filesDone, filesTotal, bytesDone, bytesTotal))
            return CVZipResult::failure(CVZipError::WriteFailed, QStringLiteral("解压已取消。"),
                                        planned.entry->displayName());
    }
    // Nothing reaches its final path before this call.
    return staging.commit();
}
