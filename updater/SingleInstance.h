#pragma once
// One updater per user and installed version: a lock file in the user's
// runtime folder, and a local server that a second start wakes up.

#include <QLockFile>
#include <QObject>

#include <memory>

class QLocalServer;

class CVSingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit CVSingleInstance(const QString &version, QObject *parent = nullptr);
    ~CVSingleInstance() override;

    // true: this is the only updater of the version (a stale lock is taken
    // over) and it now listens for wake-ups.
    bool Acquire();
    // Asks the running updater to show itself; true when it took the message.
    bool SendWakeUp(int timeoutMs = 2000) const;

    // The user id and the version, made safe for a file name.
    QString Key() const;
    QString LockFileName() const;

signals:
    void WakeUp();

private:
    QString m_version;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
