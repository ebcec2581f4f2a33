#include "SwapJournal.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QByteArray kHeader = "CVUpdate swap 1";

QByteArray encodedPath(const QString &path)
{
    return QUrl::toPercentEncoding(path, "/");
}

QString decodedPath(const QByteArray &bytes)
{
    return QUrl::fromPercentEncoding(bytes);
}

bool validPath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return false;
    for (const QString &part : path.split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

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

int CVSwapPlan::MoveCount() const
{
    int moves = 0;
    for (const File &file : files)
        moves += file.replaces ? 2 : 1;
    return moves;
}

bool SyncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool WriteSwapJournal(const QString &fileName, const CVSwapPlan &plan, QString *why)
{
    QByteArray text = kHeader + '\n';
    for (const QString &folder : plan.createdFolders)
        text += "D " + encodedPath(folder) + '\n';
    for (const CVSwapPlan::File &file : plan.files)
        text += "F " + file.sha256.toHex() + ' ' + (file.replaces ? '1' : '0') + ' ' + encodedPath(file.path) + '\n';
    text += "end\n";

    const QString temporary = fileName + QStringLiteral(".new");
    const QByteArray name = QFile::encodeName(temporary);
    ::unlink(name.constData());
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *why = QStringLiteral("cannot create %1: %2").arg(temporary, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!written || std::rename(name.constData(), QFile::encodeName(fileName).constData()) != 0
        || !SyncFolder(QFileInfo(fileName).absolutePath())) {
        *why = QStringLiteral("cannot write %1: %2").arg(fileName, QString::fromLocal8Bit(std::strerror(written ? errno : error)));
        ::unlink(name.constData());
        return false;
    }
    return true;
}

bool ReadSwapJournal(const QString &fileName, CVSwapPlan *plan, QString *why)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString());
        return false;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    auto broken = [&](int line) {
        *why = QStringLiteral("%1 is damaged (line %2)").arg(fileName).arg(line + 1);
        return false;
    };
    *plan = CVSwapPlan();
    if (lines.isEmpty() || lines.first() != kHeader)
        return broken(0);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (line == "end")
            return true;
        if (line.startsWith("D ")) {
            const QString path = decodedPath(line.mid(2));
            if (!validPath(path))
                return broken(i);
            plan->createdFolders << path;
        } else if (line.startsWith("F ")) {
            const QList<QByteArray> fields = line.mid(2).split(' ');
            if (fields.size() != 3 || fields.at(0).size() != 64 || (fields.at(1) != "0" && fields.at(1) != "1"))
                return broken(i);
            CVSwapPlan::File entry;
            entry.sha256 = QByteArray::fromHex(fields.at(0));
            entry.replaces = fields.at(1) == "1";
            entry.path = decodedPath(fields.at(2));
            if (entry.sha256.size() != 32 || !validPath(entry.path))
                return broken(i);
            plan->files << entry;
        } else {
            return broken(i);
        }
    }
    // Without its last line the record was never finished.
    return broken(int(lines.size()) - 1);
}
