#pragma once
// A scripted web server for the login tests, on 127.0.0.1 only: it records
// every request it reads and answers each with the next scripted reply, or
// with nothing at all. It speaks no TLS: a TLS handshake gets the plain
// answer, and fails.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QTcpServer>

class QTcpSocket;

class LoginServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers; // names in lower case
        QByteArray body;
        QByteArray Header(const QByteArray &name) const;
    };

    LoginServer();
    quint16 Port() const { return m_server.serverPort(); }
    QString Base() const; // "http://127.0.0.1:<port>"

    // The next answers, in order; an empty entry answers nothing and keeps
    // the connection open. Without a scripted answer: 404.
    QQueue<QByteArray> answers;
    QList<Request> requests;
    int connections = 0;
    int closedByClient = 0; // connections the client closed before an answer

    // A whole HTTP/1.1 response with Content-Length and Connection: close.
    static QByteArray Response(int status, const QByteArray &reason, const QByteArray &body,
                               const QByteArray &extraHeaders = QByteArray());

private:
    void Accept();
    void Read(QTcpSocket *socket);

    QTcpServer m_server;
};

// A port on 127.0.0.1 that nothing listens on.
quint16 ClosedPort();
