/*
 * Writes and reads the on-disk record of a file swap, so a swap that was cut short can be finished
 * or undone at the next start. SwapJournalText turns a CVSwapPlan into lines: a header, a random
 * id, a "D" line for each folder to create and an "F" line for each file. SealSwapJournal appends
 * a checksum bound to the inode of the record's folder. WriteSwapJournal stores the record through
 * a temporary file, fsync, rename and folder sync. ReadSwapJournal opens it without following
 * links, and ParseSwapJournal rebuilds the plan only when every line checks out.
 */
#include "SwapJournal.h"

#include "Sha256.h"
#include "WorkFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kHeader = "CVUpdate swap 2";

// Paths are percent-encoded with '/' kept, so a blank, newline or '%' in a name cannot split a
// line; for example, "a b/c" becomes "a%20b/c".
QByteArray encodedPath(const QString &path)
{
    return QUrl::toPercentEncoding(path, "/");
}

QString decodedPath(const QByteArray &bytes)
{
    return QUrl::fromPercentEncoding(bytes);
}

// Accepts only lowercase hex of exactly size characters, as toHex writes it, so "0AF" is refused.
bool isHex(const QByteArray &text, int size)
{
    if (text.size() != size)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// The checksum covers the record's text and the folder it belongs to: a
// record copied into another work folder does not hold there.
QByteArray checksum(const QByteArray &body, quint64 folderInode)
{
    CVSha256 hash;
    hash.addData(body);
    hash.addData("folder " + QByteArray::number(folderInode) + '\n');
    return hash.result().toHex();
}

bool inodeOf(const QString &folder, quint64 *inode)
{
    struct stat status {};
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return false;
    *inode = quint64(status.st_ino);
    return true;
}

// Loops because write may store fewer bytes than asked. An interrupted call is retried, and a zero
// or failing write ends the loop with false.
bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

} // namespace

bool IsSwapPath(const QString &relative)
{
    // A swap path is relative and plain: "a//b", "./a" and "a/../b" are refused, and its first
    // part may not be an updater name.
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : relative)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString &part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return !CVUpdater::IsUpdaterName(parts.first());
}

bool SyncFolder(const QString &folder)
{
    // Syncing the folder makes a rename inside it last across a crash.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QByteArray SwapJournalText(const CVSwapPlan &plan, quint64 folderInode)
{
    // A fresh identity: no two swaps write the same record.
    quint32 id[4];
    // 16 random bytes, written as the 32 hex characters that ParseSwapJournal checks for.
    QRandomGenerator::system()->fillRange(id);
    QByteArray text = kHeader + '\n';
    text += "id " + QByteArray(reinterpret_cast<const char *>(id), sizeof id).toHex() + '\n';
    for (const QString &folder : plan.createdFolders)
        text += "D " + encodedPath(folder) + '\n';
    for (const CVSwapPlan::File &file : plan.files)
        text += "F " + file.sha256.toHex() + ' ' + (file.replaces ? '1' : '0') + ' ' + encodedPath(file.path) + '\n';
    return SealSwapJournal(text, folderInode);
}

QByteArray SealSwapJournal(const QByteArray &lines, quint64 folderInode)
{
    return lines + "sum " + checksum(lines, folderInode) + '\n';
}

bool ParseSwapJournal(const QByteArray &text, quint64 folderInode, CVSwapPlan *plan, QString *why)
{
    *plan = CVSwapPlan();
    auto broken = [why](const char *what) {
        *why = QLatin1String(what);
        return false;
    };
    // The last line holds the checksum of everything before it; a record cut
    // short or changed in any byte fails here.
    const int sumLine = int(text.lastIndexOf("\nsum ")) + 1;
    // sumLine is the offset just past the newline before "sum ". For "A\nsum X\n", lastIndexOf
    // gives 1, so sumLine is 2 and the checksum covers "A\n". The compared value is mid(6, 8-2-5)
    // = "X", without the final newline. With no such line, sumLine is 0.
    if (sumLine <= 0 || !text.endsWith('\n'))
        return broken("it is cut short");
    if (checksum(text.left(sumLine), folderInode) != text.mid(sumLine + 4, text.size() - sumLine - 5))
        return broken("its checksum does not hold for this work folder");

    // left(sumLine - 1) drops the newline before "sum ", so the split yields no empty trailing
    // line.
    const QList<QByteArray> lines = text.left(sumLine - 1).split('\n');
    if (lines.size() < 2 || lines.at(0) != kHeader || !lines.at(1).startsWith("id ") || !isHex(lines.at(1).mid(3), 32))
        return broken("its header is not that of a swap record");
    QSet<QString> named;
    for (int i = 2; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (line.startsWith("D ")) {
            const QString path = decodedPath(line.mid(2));
            // Folder lines must all come before the first file line, and no path may be named
            // twice, whether as a folder or as a file.
            if (!IsSwapPath(path) || named.contains(path) || !plan->files.isEmpty())
                return broken("it names a folder the swap may not make");
            named.insert(path);
            plan->createdFolders << path;
        } else if (line.startsWith("F ")) {
            const QList<QByteArray> fields = line.mid(2).split(' ');
            // A raw blank in a path would add fields, but encodedPath never writes one.
            if (fields.size() != 3 || !isHex(fields.at(0), 64) || (fields.at(1) != "0" && fields.at(1) != "1"))
                return broken("it holds a damaged file line");
            CVSwapPlan::File entry;
            entry.sha256 = QByteArray::fromHex(fields.at(0));
            entry.replaces = fields.at(1) == "1";
            entry.path = decodedPath(fields.at(2));
            if (!IsSwapPath(entry.path) || named.contains(entry.path))
                return broken("it names a file the swap may not touch");
            named.insert(entry.path);
            plan->files << entry;
        } else {
            return broken("it holds a line of no known kind");
        }
    }
    // A swap always moves at least one file: an empty plan proves nothing.
    if (plan->files.isEmpty())
        return broken("it names no file");
    return true;
}

bool WriteSwapJournal(const QString &fileName, const CVSwapPlan &plan, QString *why)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    quint64 inode = 0;
    if (!inodeOf(folder, &inode)) {
        *why = QStringLiteral("cannot look at %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const QByteArray text = SwapJournalText(plan, inode);
    const QString temporary = fileName + QStringLiteral(".new");
    const QByteArray name = QFile::encodeName(temporary);
    ::unlink(name.constData());
    // Because of the unlink, O_EXCL makes open fail rather than write into a file or link that
    // appeared meanwhile; 0600 keeps the record to this user.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *why = QStringLiteral("cannot create %1: %2").arg(temporary, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    // The record is written, synced, renamed over the old one, and then its folder is synced. A
    // crash leaves either the old record or the whole new one.
    if (!written || std::rename(name.constData(), QFile::encodeName(fileName).constData()) != 0
        || !SyncFolder(folder)) {
        *why = QStringLiteral("cannot write %1: %2").arg(fileName, QString::fromLocal8Bit(std::strerror(written ? errno : error)));
        ::unlink(name.constData());
        return false;
    }
    return true;
}

bool ReadSwapJournal(const QString &fileName, CVSwapPlan *plan, QString *why)
{
    *plan = CVSwapPlan();
    const QByteArray name = QFile::encodeName(fileName);
    // Never through a link, never more than a record can hold.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > MaxSwapJournalSize) {
        *why = QStringLiteral("cannot read %1: %2").arg(fileName, fd < 0 ? QString::fromLocal8Bit(std::strerror(errno))
                                                                          : QStringLiteral("not a record"));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    QFile file;
    QByteArray text;
    // If QFile cannot take fd, text stays empty and parsing reports the record as cut short.
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        text = file.read(MaxSwapJournalSize);
    else
        ::close(fd);
    quint64 inode = 0;
    QString problem;
    if (!inodeOf(QFileInfo(fileName).absolutePath(), &inode) || !ParseSwapJournal(text, inode, plan, &problem)) {
        *why = QStringLiteral("%1 cannot be trusted: %2").arg(fileName, problem.isEmpty() ? QStringLiteral("no folder") : problem);
        *plan = CVSwapPlan();
        return false;
    }
    return true;
}
