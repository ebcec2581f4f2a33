/*
 * Keeps one updater per user and version. Acquire takes a lock file named from Key(), then listens
 * on a local socket under the same key. A second start calls SendWakeUp to reach that socket, and
 * gets "ok" back when the first one emits WakeUp. The server exists only after Acquire has
 * succeeded.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace {
const QByteArray kWakeUp = "show\n";
}

CVSingleInstance::CVSingleInstance(const QString &version, QObject *parent)
    : QObject(parent), m_version(version)
{
}

CVSingleInstance::~CVSingleInstance() = default;

QString CVSingleInstance::Key() const
{
    QString safe;
    // Only ASCII letters, digits, '.' and '-' survive. For example, version "2.1 beta" becomes
    // "2.1_beta", giving the key "CVUpdate-1000-2.1_beta" for user id 1000.
    for (const QChar c : m_version)
        safe += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('.') || c == QLatin1Char('-')
                    ? c
                    : QLatin1Char('_');
    if (safe.isEmpty())
        safe = QStringLiteral("none");
    return QStringLiteral("CVUpdate-%1-%2").arg(getuid()).arg(safe);
}

QString CVSingleInstance::LockFileName() const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QLatin1Char('/') + Key() + QStringLiteral(".lock");
}

bool CVSingleInstance::Acquire()
{
    m_lock = std::make_unique<QLockFile>(LockFileName());
    // Never stale by age; a lock whose process is gone is taken over.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0))
        return false;
    // Holding the lock, any socket of that name is a left-over.
    QLocalServer::removeServer(Key());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A failing listen is only logged: Acquire still returns true, because the lock alone keeps
    // the updater single; wake-ups to it then fail.
    if (!m_server->listen(Key()))
        qWarning("CVUpdate: cannot listen for a second start: %s", qPrintable(m_server->errorString()));
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // The reply is written and flushed before WakeUp is emitted, so the second start's
                // wait is answered first.
                if (socket->readAll().contains(kWakeUp.trimmed())) {
                    socket->write("ok\n");
                    socket->flush();
                    emit WakeUp();
                }
            });
        }
    });
    return true;
}

bool CVSingleInstance::SendWakeUp(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(Key());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kWakeUp);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // True only when the running updater answered "ok" within timeoutMs, that is, it recognised
    // the message.
    return socket.waitForReadyRead(timeoutMs) && socket.readAll().startsWith("ok");
}
