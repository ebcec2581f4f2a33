#include "ShellCloseRequests.h"

#include "CloseRequest.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

ShellCloseRequests::ShellCloseRequests(QWidget *mainWindow, QObject *parent)
    : QObject(parent), m_mainWindow(mainWindow), m_server(new QLocalServer(this))
{
    const QString name = ServerName();
    // A socket of this process number is left over from a process long gone.
    QLocalServer::removeServer(name);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name))
        qWarning("Corvanta: cannot take close requests of the updater: %s", qPrintable(m_server->errorString()));
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->readAll().contains(QByteArray(CVCloseRequest::Ask).trimmed()))
                    return;
                // Out of the socket's signal: the close questions run their own loops.
                QTimer::singleShot(0, this, [this, socket = QPointer<QLocalSocket>(socket)] { closeMainWindow(socket); });
            });
        }
    });
}

QString ShellCloseRequests::ServerName() const
{
    return CVCloseRequest::ServerName(getpid());
}

void ShellCloseRequests::closeMainWindow(QObject *asker)
{
    bool closed = true;
    if (m_mainWindow) {
        if (m_mainWindow->isMinimized())
            m_mainWindow->showNormal();
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
        closed = m_mainWindow->close();
    }
    auto *socket = qobject_cast<QLocalSocket *>(asker);
    if (!socket)
        return;
    socket->write(closed ? CVCloseRequest::Closing : CVCloseRequest::Refused);
    socket->flush();
    socket->waitForBytesWritten(1000);
}
