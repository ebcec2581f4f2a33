#include "ProgramEnder.h"

#include "CloseRequest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPair>
#include <QSet>
#include <QThread>

#include <cstdio>

#include <dirent.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString programOf(qint64 pid)
{
    QString path = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    const QLatin1String deleted(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

QString canonicalProgram(const QString &program)
{
    const QFileInfo info(program);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

// Waits up to waitMs for the process to end by itself; true when it did.
bool waitForEnd(qint64 pid, const QString &wanted, int waitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (programOf(pid) == wanted && clock.elapsed() < waitMs)
        QThread::msleep(20);
    return programOf(pid) != wanted;
}

// For a process that agreed to close: it is ended if it lingers.
void killIfLingering(qint64 pid, const QString &wanted, int waitMs)
{
    if (!waitForEnd(pid, wanted, waitMs))
        ::kill(pid_t(pid), SIGKILL);
}

} // namespace

QList<qint64> ProcessesRunning(const QString &program)
{
    const QString wanted = canonicalProgram(program);
    const qint64 self = getpid();
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (numeric && pid != self && programOf(pid) == wanted)
            found << pid;
    }
    return found;
}

namespace {

// The inodes of the sockets process pid holds open.
QSet<quint64> socketInodesOf(qint64 pid)
{
    QSet<quint64> inodes;
    const QByteArray folder = QStringLiteral("/proc/%1/fd/").arg(pid).toLatin1();
    DIR *entries = ::opendir(folder.constData());
    if (!entries)
        return inodes;
    while (const dirent *entry = ::readdir(entries)) {
        char target[64];
        const QByteArray link = folder + entry->d_name;
        const ssize_t size = ::readlink(link.constData(), target, sizeof target - 1);
        if (size <= 0)
            continue;
        target[size] = '\0';
        unsigned long long inode = 0;
        if (std::sscanf(target, "socket:[%llu]", &inode) == 1)
            inodes.insert(inode);
    }
    ::closedir(entries);
    return inodes;
}

// Listening local sockets whose path ends in name, with their inodes, from
// the kernel's table ("Num RefCount Protocol Flags Type St Inode Path").
QList<QPair<quint64, QString>> listeningSocketsNamed(const QString &name)
{
    QList<QPair<quint64, QString>> found;
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return found;
    const unsigned long acceptingConnections = 0x10000; // __SO_ACCEPTCON
    const QByteArray suffix = QLatin1Char('/').toLatin1() + QFile::encodeName(name);
    // The table's size reads as 0: it is read to its end at once.
    const QList<QByteArray> lines = table.readAll().split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (!line.endsWith(suffix))
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 8)
            continue;
        bool flagsOk = false;
        bool inodeOk = false;
        const unsigned long flags = fields.at(3).toULong(&flagsOk, 16);
        const quint64 inode = fields.at(6).toULongLong(&inodeOk);
        if (!flagsOk || !inodeOk || !(flags & acceptingConnections))
            continue;
        // The path is what follows the seventh field (it may hold blanks).
        int at = 0;
        for (int field = 0; field < 7; ++field) {
            while (at < line.size() && line.at(at) != ' ')
                ++at;
            while (at < line.size() && line.at(at) == ' ')
                ++at;
        }
        const QString path = QFile::decodeName(line.mid(at));
        if (path.startsWith(QLatin1Char('/')))
            found.append({inode, path});
    }
    return found;
}

// Whether the process at the other end of socket (the one that made the
// listening socket) is pid, run by this user.
bool isListenerProcess(const QLocalSocket &socket, qint64 pid)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    const int fd = int(socket.socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer
           && qint64(peer.pid) == pid && peer.uid == ::getuid();
}

} // namespace

QString FindCloseServer(qint64 pid)
{
    const QString ownName = CVCloseRequest::ServerName(pid);
    const QString fileName = QFileInfo(ownName).fileName();
    const QList<QPair<quint64, QString>> candidates = listeningSocketsNamed(fileName);
    if (candidates.isEmpty())
        return QString();
    // Only a socket the process itself holds: a stale or foreign socket of
    // that name must not answer for it.
    const QSet<quint64> held = socketInodesOf(pid);
    QString found;
    for (const auto &candidate : candidates) {
        if (!held.contains(candidate.first) || !QFileInfo::exists(candidate.second))
            continue;
        if (candidate.second == ownName)
            return ownName;
        found = candidate.second;
    }
    return found;
}

CVCloseAnswer AskToClose(const QString &serverName, qint64 pid, int connectTimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(serverName);
        if (!socket.waitForConnected(qMax<qint64>(100, connectTimeoutMs - clock.elapsed()))) {
            if (clock.elapsed() >= connectTimeoutMs)
                return CVCloseAnswer::NoAnswer;
            QThread::msleep(50);
            continue;
        }
        // Whoever took the socket's name (its file deleted and bound anew)
        // must not answer for Corvanta: an answer "closing" from it would get
        // Corvanta ended with its maps unsaved.
        if (!isListenerProcess(socket, pid)) {
            qWarning("CVUpdate: the close request socket %s is not held by process %lld", qPrintable(serverName), pid);
            return CVCloseAnswer::NoAnswer;
        }
        socket.write(CVCloseRequest::Ask);
        if (!socket.waitForBytesWritten(connectTimeoutMs))
            return CVCloseAnswer::NoAnswer;
        QByteArray answer;
        // No time limit: the user may take a while over the questions of each changed map.
        while (!answer.contains('\n') && answer.size() < 64) {
            if (socket.bytesAvailable() > 0) {
                answer += socket.read(64);
                continue;
            }
            if (socket.state() != QLocalSocket::ConnectedState)
                break;
            socket.waitForReadyRead(200);
        }
        answer += socket.read(64);
        if (answer.startsWith(CVCloseRequest::Closing))
            return CVCloseAnswer::Closing;
        if (answer.startsWith(CVCloseRequest::Refused))
            return CVCloseAnswer::Refused;
        // Hung up without a word: a listener too busy to take the request
        // drops it at once; anything else cannot be asked.
        if (!answer.isEmpty() || clock.elapsed() >= connectTimeoutMs)
            return CVCloseAnswer::NoAnswer;
        QThread::msleep(50);
    }
}

CVEndResult CloseProcessesOf(const QString &program, int waitMs, int *closed)
{
    const QString wanted = canonicalProgram(program);
    const QList<qint64> running = ProcessesRunning(program);
    if (running.isEmpty())
        return CVEndResult::NotRunning;
    for (qint64 pid : running) {
        const QString server = FindCloseServer(pid);
        const CVCloseAnswer answer = server.isEmpty() ? CVCloseAnswer::NoAnswer : AskToClose(server, pid);
        switch (answer) {
        case CVCloseAnswer::Refused:
            return CVEndResult::Refused;
        case CVCloseAnswer::Closing:
            // Its maps are saved or given up by the user: it ends by itself,
            // and is ended only if it lingers.
            killIfLingering(pid, wanted, waitMs);
            if (closed)
                ++*closed;
            break;
        case CVCloseAnswer::NoAnswer:
            // Never ended unasked: it may hold a changed map. One that was
            // ending by itself is given a moment.
            if (!waitForEnd(pid, wanted, 500)) {
                qWarning("CVUpdate: %s (process %lld) cannot be asked to close%s", qPrintable(program), pid,
                         server.isEmpty() ? " (no listener found)" : "");
                return CVEndResult::Unreachable;
            }
            break;
        }
    }
    return CVEndResult::Ended;
}
