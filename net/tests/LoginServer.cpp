/*
 * A local HTTP server used by the login tests. It listens on a free loopback port and parses each
 * request's method, path, lowercased headers and Content-Length body into requests. Each request
 * is answered with the next queued raw response, or a 404 when the queue is empty. An empty queued
 * answer leaves the connection silent; a TLS hello gets a plain answer that breaks the handshake;
 * connections the client closes before any answer are counted.
 */
#include "LoginServer.h"

#include <QHostAddress>
#include <QTcpSocket>

QByteArray LoginServer::Request::Header(const QByteArray &name) const
{
    // Stored names are lowercased, so the name may be passed in any case; the first match wins,
    // and a missing header gives an empty array.
    for (const auto &header : headers)
        if (header.first == name.toLower())
            return header.second;
    return {};
}

LoginServer::LoginServer()
{
    // Port 0 lets the system choose a free port, which Base then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &LoginServer::Accept);
}

QString LoginServer::Base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(Port());
}

QByteArray LoginServer::Response(int status, const QByteArray &reason, const QByteArray &body,
                                 const QByteArray &extraHeaders)
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n"
         + "Content-Type: text/xml; charset=utf-8\r\n"
         + "Content-Length: " + QByteArray::number(body.size()) + "\r\n"
         + extraHeaders + "Connection: close\r\n\r\n" + body;
}

void LoginServer::Accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        ++connections;
        // answered stays false until a response is written, so a disconnect before that counts in
        // closedByClient.
        socket->setProperty("answered", false);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (!socket->property("answered").toBool())
                ++closedByClient;
            socket->deleteLater();
        });
    }
}

void LoginServer::Read(QTcpSocket *socket)
{
    // The data builds up in a socket property because one request can arrive across several
    // readyRead signals.
    QByteArray data = socket->property("data").toByteArray() + socket->readAll();
    socket->setProperty("data", data);
    if (data.startsWith('\x16') && !socket->property("answered").toBool()) {
        // A TLS handshake: the plain answer makes it fail, as a server
        // without a valid certificate would.
        socket->setProperty("answered", true);
        socket->write(answers.isEmpty() ? Response(400, "Bad Request", "") : answers.dequeue());
        socket->disconnectFromHost();
        return;
    }
    const qsizetype headEnd = data.indexOf("\r\n\r\n");
    // The read flag keeps a second request on the same connection from being parsed or answered.
    if (headEnd < 0 || socket->property("read").toBool())
        return;
    const QList<QByteArray> lines = data.left(headEnd).split('\n');
    Request request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.append({lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed()});
    }
    // A missing or unparsable Content-Length gives 0, so such a request is taken with an empty
    // body.
    const qsizetype length = request.Header("content-length").toLongLong();
    // Example: with the head ending at offset 100 and a length of 10, the request is complete only
    // at 114 bytes.
    if (data.size() - headEnd - 4 < length)
        return; // the body is still coming
    request.body = data.mid(headEnd + 4, length);
    socket->setProperty("read", true);
    requests.append(request);

    const QByteArray answer = answers.isEmpty() ? Response(404, "Not Found", "") : answers.dequeue();
    // The socket stays open, so the client waits until its own timeout.
    if (answer.isEmpty())
        return; // silence
    socket->setProperty("answered", true);
    socket->write(answer);
    socket->disconnectFromHost();
}

// This picks a port that was free a moment ago and closes it, so connecting to it is normally
// refused, although another process could take it in the meantime.
quint16 ClosedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
