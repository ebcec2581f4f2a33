#pragma once
// Takes the updater's request to close: the main window is closed as the
// user would close it (every changed map asks to be saved), and the updater
// learns whether it closed or the user kept it open.
//
// A request that comes while a question is open (the user's own close asking
// about a changed map, or any other box) waits until it is answered: a main
// window closed by that answer is reported as closing, one the user kept
// open by it as refused, without asking again.
//
// The listener stays available whatever local clients do: it holds a few
// connections at most (the oldest idle one makes room), each must send the
// exact request within a short time, reads are bounded, and a listener the
// system closed (no descriptors left) is opened again.

#include <QList>
#include <QObject>
#include <QPointer>

class QLocalServer;
class QLocalSocket;
class QTimer;
class QWidget;

class ShellCloseRequests : public QObject
{
    Q_OBJECT
public:
    explicit ShellCloseRequests(QWidget *mainWindow, QObject *parent = nullptr);
    ~ShellCloseRequests() override;
    // The name it listens under (CVCloseRequest::ServerName of this process).
    QString ServerName() const;
    bool IsListening() const;
    // Connections held now (idle ones and requests waiting for their answer).
    int ConnectionCount() const { return int(m_idle.size() + m_requests.size()); }

    static constexpr int MaxConnections = 16;
    static constexpr int RequestTimeoutMs = 3000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void listen();
    void acceptConnections();
    void readRequest(QLocalSocket *socket);
    void drop(QLocalSocket *socket);
    void serveRequests();
    bool questionOpen() const;
    void answerAll(bool closed);

    QPointer<QWidget> m_mainWindow;
    QString m_name;
    QLocalServer *m_server = nullptr;
    QTimer *m_listenWatch = nullptr;
    QTimer *m_serveTimer = nullptr;
    QList<QLocalSocket *> m_idle;                // connected, no complete request yet; oldest first
    QList<QPointer<QLocalSocket>> m_requests;   // exact requests waiting for the answer
    QPointer<QWidget> m_raisedQuestion; // the open question last brought to the front
    int m_closeDepth = 0;        // the main window's close (with its questions) is running
    bool m_closing = false;      // this object is closing the main window itself
    bool m_userCloseSeen = false; // a close of the user's ran while the requests waited
};
