#pragma once
// The update worker: fetches the update list, offers its version, downloads
// and verifies the package and installs it. It runs on a thread of its own;
// each status report is a signal the window handles before the worker goes on
// (a blocking queued connection), the download progress a queued signal.

#include "Installation.h"
#include "ProgramEnder.h"
#include "UpdateRecovery.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class CVUpdateList;

// Pauses and time limits (the tests shorten them).
struct CVUpdateTimings
{
    int startDelayMs = 1000;      // before the check starts
    int listTimeoutMs = 30000;    // the whole list transfer
    int packageStallMs = 30000;   // the package sends nothing for this long
    int beforeInstallMs = 1000;   // between the download and the installation
    int upToDateMs = 2000;        // "您的版本已经最新." stays this long
    int finishedMs = 2000;        // "更新完成." stays this long (the restarted Corvanta says the rest)
    int endProgramWaitMs = 5000;  // the main program may take this long to end
    // A failure ("更新失败！") or an update not installed ("更新没有安装") is
    // said this long (a balloon's time) before the worker ends; the check's
    // no-version failure then ends the updater, the others stay in the window
    // until it is closed.
    int failedMs = 3000;
};

class mTd : public QObject
{
    Q_OBJECT
public:
    mTd(const QString &appDir, const QString &currentVersion, QObject *parent = nullptr);
    ~mTd() override;

    static constexpr qint64 MaxListSize = 1024 * 1024;

    CVUpdateTimings Timings;
    QString ListUrl; // the site's update list unless set
    // Asks the running main programs (program is their file) to close as a
    // user would; *closed counts those that did (see CloseProcessesOf).
    std::function<CVEndResult(const QString &program, int *closed)> EndMainProgram;
    // Starts the main program after an installation attempt; unset: a detached process.
    std::function<bool(const QString &program)> StartMainProgram;
    // Whether a main program of that file runs (no second one is started).
    std::function<bool(const QString &program)> IsMainProgramRunning;
    // Renames during the swap; unset: rename(2).
    CVInstallation::MoveFunction MoveFile;
    // Links that keep the replaced files in the backup; unset: link(2).
    CVSwapTransaction::LinkFunction LinkFile;
    // Where a swap can be cut short (the tests' kills); unset: nowhere.
    CVSwapTransaction::StopPoint SwapStopPoint;

    // From any thread. Stops the work and removes what it wrote; false once
    // the installation is confirmed (then it runs to its end or rollback).
    bool Cancel();
    bool IsCommitted() const;
    // The window asks "中止更新吗？": true holds the installation back until
    // EndQuestion (false: too late, the installation is confirmed).
    bool BeginQuestion();
    void EndQuestion();
    // The user's answer to a report that asks (ucConfirmOlder, ucMustClose),
    // given by the window before the report returns.
    void SetAnswer(bool yes) { m_answer = yes; }

public slots:
    // The whole run; ends with Finished.
    void Execute();

signals:
    void UpdateChange(uint m, const QString &str1, const QString &str2, const QString &str3,
                      const QString &str4, const QString &str5, qint64 s);
    void DownProgress(qint64 total, qint64 received);
    // The process should end with exitCode (1 after any failure).
    void Finished(int exitCode);

private:
    int run();
    int runGuarded();
    int downloadAndInstall(const CVUpdateList &list);
    int install(const QString &name);
    CVEndResult endMainProgram(const QString &program);
    void startMainProgramAgain(int count, bool besideRunning);
    bool ask(uint m, const QString &str1 = QString());
    bool prepareWorkFolder(QString *reason, QString *detail);
    int fail(const QString &reason, const QString &detail = QString());
    int cancelled();
    bool pause(int ms);
    bool beginCommit();
    void removeTemporaryFiles();
    void report(uint m, const QString &str1 = QString(), const QString &str2 = QString(),
                const QString &str3 = QString(), const QString &str4 = QString());

    QString m_appDir;
    QString m_currentVersion;
    QNetworkAccessManager *m_manager = nullptr;
    std::unique_ptr<CVInstallation> m_installation;
    std::unique_ptr<CVUpdateWorkLock> m_workLock;
    std::atomic_bool m_cancel{false};
    std::atomic_bool m_answer{false};
    mutable QMutex m_commitLock;
    bool m_committed = false;
    bool m_questionOpen = false;
    int m_closedByUpdate = 0;     // main programs this update closed
    bool m_swapAttempted = false; // Corvanta is started again whatever came of it
};
