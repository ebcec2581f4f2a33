/*
 * Runs a loopback HTTP server on a port the system picks and answers each request from a table of
 * routes keyed by path. Each accepted socket is parented to the server and deleted once it
 * disconnects. Incoming bytes are buffered in a dynamic property until the blank line ending the
 * headers arrives. serve then records the path in Requests and answers from its route, or with 404
 * when none matches. Set and SetBody can replace routes at any time.
 */
#include "UpdateTestServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

UpdateTestServer::UpdateTestServer()
{
    m_server = new QTcpServer(this);
    // Port 0 lets the system choose a free port, so parallel test runs do not collide; Url reads
    // the chosen port back.
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

UpdateTestServer::~UpdateTestServer() = default;

QString UpdateTestServer::Url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(path);
}

void UpdateTestServer::Set(const QString &path, const TestRoute &route)
{
    m_routes.insert(path, route);
}

void UpdateTestServer::SetBody(const QString &path, const QByteArray &body, int status)
{
    TestRoute route;
    route.status = status;
    route.body = body;
    Set(path, route);
}

void UpdateTestServer::serve(QTcpSocket *socket)
{
    // readyRead may fire several times for one request, so partial bytes are kept on the socket
    // until the header terminator appears. The buffer is cleared before answering so the next
    // request on that socket starts fresh.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    socket->setProperty("request", QByteArray());
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = words.size() > 1 ? QString::fromLatin1(words.at(1)) : QString();
    Requests << path;
    TestRoute route;
    if (m_routes.contains(path))
        route = m_routes.value(path);
    else
        route.status = 404;
    // A stalled route still records its path but writes nothing, leaving the client to time out.
    if (route.behaviour == TestRoute::Stall)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + " X\r\n";
    head += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
    if (!route.location.isEmpty())
        head += "Location: " + route.location + "\r\n";
    head += "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    socket->write(head);
    switch (route.behaviour) {
    case TestRoute::Truncate:
        socket->write(route.body.left(route.body.size() / 2));
        socket->disconnectFromHost();
        break;
    case TestRoute::Trickle:
        socket->write(route.body.left(4096));
        break;
    default:
        socket->write(route.body);
        socket->disconnectFromHost();
        break;
    }
}
