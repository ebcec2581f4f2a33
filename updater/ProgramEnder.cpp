#include "ProgramEnder.h"

#include "CloseRequest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

#include <signal.h>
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

// Waits up to waitMs for the process to end by itself; ends it if it lingers.
void killIfLingering(qint64 pid, const QString &wanted, int waitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (programOf(pid) == wanted && clock.elapsed() < waitMs)
        QThread::msleep(20);
    if (programOf(pid) == wanted)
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

bool EndProcessesOf(const QString &program, int waitMs)
{
    const QString wanted = canonicalProgram(program);
    QList<qint64> running = ProcessesRunning(program);
    if (running.isEmpty())
        return false;
    for (qint64 pid : std::as_const(running))
        ::kill(pid_t(pid), SIGTERM);

    // A process counts as ended once its /proc entry no longer names the
    // program (gone, a zombie without a program, or the number reused).
    auto stillRunning = [&] {
        QList<qint64> left;
        for (qint64 pid : std::as_const(running))
            if (programOf(pid) == wanted)
                left << pid;
        return left;
    };
    QElapsedTimer clock;
    clock.start();
    while (!(running = stillRunning()).isEmpty() && clock.elapsed() < waitMs)
        QThread::msleep(20);
    for (qint64 pid : std::as_const(running))
        ::kill(pid_t(pid), SIGKILL);
    return true;
}

CVCloseAnswer AskToClose(const QString &serverName, int connectTimeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(connectTimeoutMs))
        return CVCloseAnswer::NoAnswer;
    socket.write(CVCloseRequest::Ask);
    if (!socket.waitForBytesWritten(connectTimeoutMs))
        return CVCloseAnswer::NoAnswer;
    QByteArray answer;
    // No time limit: the user may take a while over the questions of each changed map.
    while (!answer.contains('\n')) {
        if (socket.bytesAvailable() > 0) {
            answer += socket.readAll();
            continue;
        }
        if (socket.state() != QLocalSocket::ConnectedState)
            break;
        socket.waitForReadyRead(200);
    }
    answer += socket.readAll();
    if (answer.startsWith(CVCloseRequest::Closing))
        return CVCloseAnswer::Closing;
    if (answer.startsWith(CVCloseRequest::Refused))
        return CVCloseAnswer::Refused;
    return CVCloseAnswer::NoAnswer;
}

CVEndResult CloseProcessesOf(const QString &program, int waitMs)
{
    const QString wanted = canonicalProgram(program);
    const QList<qint64> running = ProcessesRunning(program);
    if (running.isEmpty())
        return CVEndResult::NotRunning;
    for (qint64 pid : running) {
        switch (AskToClose(CVCloseRequest::ServerName(pid))) {
        case CVCloseAnswer::Refused:
            return CVEndResult::Refused;
        case CVCloseAnswer::Closing: {
            // Its maps are saved or given up by the user: it ends by itself,
            // and is ended only if it lingers.
            killIfLingering(pid, wanted, waitMs);
            break;
        }
        case CVCloseAnswer::NoAnswer:
            if (programOf(pid) == wanted) {
                qWarning("CVUpdate: process %lld does not answer the close request; it is ended", pid);
                ::kill(pid_t(pid), SIGTERM);
                killIfLingering(pid, wanted, waitMs);
            }
            break;
        }
    }
    return CVEndResult::Ended;
}
