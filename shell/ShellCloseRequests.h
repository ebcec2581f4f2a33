#pragma once
// Takes the updater's request to close: the main window is closed as the
// user would close it (every changed map asks to be saved), and the updater
// learns whether it closed or the user kept it open.

#include <QObject>
#include <QPointer>

class QLocalServer;
class QWidget;

class ShellCloseRequests : public QObject
{
    Q_OBJECT
public:
    explicit ShellCloseRequests(QWidget *mainWindow, QObject *parent = nullptr);
    // The name it listens under (CVCloseRequest::ServerName of this process).
    QString ServerName() const;

private:
    void closeMainWindow(QObject *socket);

    QPointer<QWidget> m_mainWindow;
    QLocalServer *m_server = nullptr;
};
