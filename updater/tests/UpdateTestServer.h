#pragma once
// A small HTTP server on 127.0.0.1 for the updater's tests: each path answers
// with a status and a body, or misbehaves as a broken site would.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

struct TestRoute
{
    enum Behaviour {
        Normal,   // status, Content-Length and body
        Stall,    // reads the request, never answers
        Truncate, // announces the body's length, sends half of it and closes
        Trickle,  // announces the body's length, sends the first 4 KB and stalls
    };
    int status = 200;
    QByteArray body;
    Behaviour behaviour = Normal;
    QByteArray location; // for a redirect status
};

class UpdateTestServer : public QObject
{
    Q_OBJECT
public:
    UpdateTestServer();
    ~UpdateTestServer() override;

    QString Url(const QString &path) const; // "http://127.0.0.1:<port>" + path
    void Set(const QString &path, const TestRoute &route);
    void SetBody(const QString &path, const QByteArray &body, int status = 200);
    QStringList Requests; // paths asked, in order

private:
    void serve(QTcpSocket *socket);

    QTcpServer *m_server = nullptr;
    QHash<QString, TestRoute> m_routes;
};
