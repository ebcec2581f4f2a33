#include "ShellCloseRequests.h"

#include "CloseRequest.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A socket's bytes received so far, kept on the socket itself.
const char kReceived[] = "cvCloseRequestBytes";

struct DepthGuard
{
    int &depth;
    explicit DepthGuard(int &d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

} // namespace

ShellCloseRequests::ShellCloseRequests(QWidget *mainWindow, QObject *parent)
    : QObject(parent), m_mainWindow(mainWindow), m_name(ServerName()), m_server(new QLocalServer(this))
{
    // Bound right where it is named (no access options, which bind elsewhere
    // and move the socket), so that the updater finds it through the system's
    // table of sockets whatever runtime folder it was started with. The
    // runtime folder is the user's own; the socket file is made private and
    // every peer must be of this user.
    connect(m_server, &QLocalServer::newConnection, this, &ShellCloseRequests::acceptConnections);
    listen();
    // The system closes a listener whose accept fails (no descriptors left):
    // it is opened again as soon as it can be.
    m_listenWatch = new QTimer(this);
    m_listenWatch->setInterval(1000);
    connect(m_listenWatch, &QTimer::timeout, this, [this] {
        if (!m_server->isListening())
            listen();
    });
    m_listenWatch->start();

    m_serveTimer = new QTimer(this);
    m_serveTimer->setSingleShot(true);
    connect(m_serveTimer, &QTimer::timeout, this, &ShellCloseRequests::serveRequests);

    if (mainWindow)
        mainWindow->installEventFilter(this);
    // The main window closed by the user's own answer: the waiting requests
    // learn it before the process ends.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { answerAll(true); });
}

ShellCloseRequests::~ShellCloseRequests()
{
    if (m_mainWindow)
        m_mainWindow->removeEventFilter(this);
}

QString ShellCloseRequests::ServerName() const
{
    return CVCloseRequest::ServerName(getpid());
}

bool ShellCloseRequests::IsListening() const
{
    return m_server->isListening();
}

void ShellCloseRequests::listen()
{
    // A socket of this name is left over from a process long gone, or from
    // this one's listener that the system closed.
    QLocalServer::removeServer(m_name);
    if (!m_server->listen(m_name)) {
        qWarning("Corvanta: cannot take close requests of the updater: %s", qPrintable(m_server->errorString()));
        return;
    }
    ::chmod(QFile::encodeName(m_server->fullServerName()).constData(), S_IRUSR | S_IWUSR);
}

void ShellCloseRequests::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (ConnectionCount() >= MaxConnections) {
            // The oldest connection that has said nothing makes room; when
            // every one holds a request, the newcomer is turned away.
            if (m_idle.isEmpty()) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            drop(m_idle.first());
        }
        // Only the user's own programs may ask.
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0
            || peer.uid != ::getuid()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_idle.append(socket);
        socket->setReadBufferSize(sizeof CVCloseRequest::Ask);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            if (m_idle.contains(socket))
                drop(socket);
        });
        // Each connection has a short time to say what it wants.
        QTimer::singleShot(RequestTimeoutMs, socket, [this, socket] {
            if (m_idle.contains(socket))
                drop(socket);
        });
        if (socket->bytesAvailable() > 0)
            readRequest(socket);
    }
}

void ShellCloseRequests::readRequest(QLocalSocket *socket)
{
    if (!m_idle.contains(socket))
        return; // a request already taken: anything more is not looked at
    const QByteArray ask(CVCloseRequest::Ask);
    QByteArray received = socket->property(kReceived).toByteArray();
    received += socket->read(ask.size() - received.size());
    socket->setProperty(kReceived, received);
    // Only the exact request counts; anything else ends the connection.
    if (!ask.startsWith(received) || (received == ask && socket->bytesAvailable() > 0)) {
        drop(socket);
        return;
    }
    if (received != ask)
        return;
    m_idle.removeOne(socket);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    m_requests.append(socket);
    // Out of the socket's signal: the close questions run their own loops.
    m_serveTimer->start(0);
}

void ShellCloseRequests::drop(QLocalSocket *socket)
{
    m_idle.removeOne(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

bool ShellCloseRequests::questionOpen() const
{
    return m_closeDepth > 0 || QApplication::activeModalWidget() != nullptr;
}

bool ShellCloseRequests::eventFilter(QObject *watched, QEvent *event)
{
    // The main window's close is run from here, so that it is known while
    // its questions are open; a request waits for their answers.
    if (watched == m_mainWindow && event->type() == QEvent::Close) {
        if (!m_closing && !m_requests.isEmpty())
            m_userCloseSeen = true;
        DepthGuard depth(m_closeDepth);
        static_cast<QObject *>(watched)->event(event);
        if (!m_closing && !m_requests.isEmpty())
            m_userCloseSeen = true;
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ShellCloseRequests::serveRequests()
{
    while (!m_requests.isEmpty() && !m_requests.first())
        m_requests.removeFirst();
    if (m_requests.isEmpty() || m_closing)
        return;
    if (questionOpen()) {
        if (m_closeDepth > 0)
            m_userCloseSeen = true;
        // The question the request waits for comes to the front, above the
        // updater's window.
        if (QWidget *question = QApplication::activeModalWidget(); question && question != m_raisedQuestion) {
            m_raisedQuestion = question;
            question->raise();
            question->activateWindow();
        }
        m_serveTimer->start(100);
        return;
    }
    m_raisedQuestion = nullptr;
    bool closed = !m_mainWindow || !m_mainWindow->isVisible();
    if (!closed && !m_userCloseSeen) {
        m_closing = true;
        if (m_mainWindow->isMinimized())
            m_mainWindow->showNormal();
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
        closed = m_mainWindow->close();
        m_closing = false;
    }
    // A main window still open after the user's own close was kept by the user.
    answerAll(closed || !m_mainWindow || !m_mainWindow->isVisible());
}

void ShellCloseRequests::answerAll(bool closed)
{
    m_userCloseSeen = false;
    const QList<QPointer<QLocalSocket>> requests = m_requests;
    m_requests.clear();
    for (const QPointer<QLocalSocket> &socket : requests) {
        if (!socket || socket->state() != QLocalSocket::ConnectedState)
            continue;
        socket->write(closed ? CVCloseRequest::Closing : CVCloseRequest::Refused);
        socket->flush();
        socket->waitForBytesWritten(1000);
    }
}
