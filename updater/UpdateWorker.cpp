#include "UpdateWorker.h"

#include "DeferredRemoval.h"
#include "HttpGet.h"
#include "PackageName.h"
#include "Sha256.h"
#include "UpdateList.h"
#include "UpdateStatus.h"
#include "UpdaterConst.h"
#include "VersionNumber.h"

#include "CVSite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QThread>

#include <exception>

#include <unistd.h>

namespace {

// The reasons shown after "更新失败：". The technical detail goes to the log only.
const char kDownloadFailed[] = "下载失败";
const char kChecksumMissing[] = "更新列表没有提供安装包的校验值";
const char kChecksumMismatch[] = "安装包校验失败";
const char kUnpackFailed[] = "解压失败";
const char kBadAddress[] = "安装包地址无效";
const char kBadFileName[] = "安装包文件名无效";
const char kBadList[] = "更新列表格式错误";
const char kFolderReadOnly[] = "程序文件夹不可写";
const char kOtherUpdate[] = "另一个更新正在进行";
const char kUnfinishedUpdate[] = "上次未完成的更新无法恢复";
const char kTargetsConflict[] = "安装包中的文件与程序文件夹冲突";
const char kSwapRolledBack[] = "替换文件失败（已恢复原文件）";
const char kSwapIncomplete[] = "替换文件失败，原文件将在下次启动时恢复";
const char kUnexpected[] = "程序内部错误";

} // namespace

mTd::mTd(const QString &appDir, const QString &currentVersion, QObject *parent)
    : QObject(parent), ListUrl(CVSite::Url(CVSite::UpdateListPath)), m_appDir(appDir),
      m_currentVersion(currentVersion)
{
    EndMainProgram = [this](const QString &program) {
        return CloseProcessesOf(program, Timings.endProgramWaitMs);
    };
}

mTd::~mTd() = default;

bool mTd::Cancel()
{
    QMutexLocker lock(&m_commitLock);
    if (m_committed)
        return false;
    m_cancel = true;
    return true;
}

bool mTd::IsCommitted() const
{
    QMutexLocker lock(&m_commitLock);
    return m_committed;
}

bool mTd::BeginQuestion()
{
    QMutexLocker lock(&m_commitLock);
    if (m_committed)
        return false;
    m_questionOpen = true;
    return true;
}

void mTd::EndQuestion()
{
    QMutexLocker lock(&m_commitLock);
    m_questionOpen = false;
}

bool mTd::beginCommit()
{
    // The cancel question, while open, is answered before anything is installed.
    for (;;) {
        {
            QMutexLocker lock(&m_commitLock);
            if (m_cancel)
                return false;
            if (!m_questionOpen) {
                m_committed = true;
                return true;
            }
        }
        QThread::msleep(20);
    }
}

void mTd::Execute()
{
    const int exitCode = runGuarded();
    removeTemporaryFiles();
    m_workLock.reset();
    // The backup the update gave up, moved aside during the swap, is removed
    // only now that Corvanta runs again.
    CVDeferredRemoval::RemoveLeftTrash(m_appDir);
    emit Finished(exitCode);
}

int mTd::runGuarded()
{
    QString why;
    try {
        return run();
    } catch (const std::exception &error) {
        why = QString::fromLocal8Bit(error.what());
    } catch (...) {
        why = QStringLiteral("unknown exception");
    }
    qWarning("CVUpdate: the update stopped on an exception: %s", qPrintable(why));
    // Whatever the swap had done is undone before the failure is said.
    m_installation.reset();
    if (m_workLock && m_workLock->IsLocked()) {
        QString detail;
        if (CVSwapTransaction(m_appDir).Recover(&detail) == CVSwapTransaction::Recovery::Failed)
            qWarning("CVUpdate: %s", qPrintable(detail));
    }
    try {
        return fail(QString::fromUtf8(kUnexpected), why);
    } catch (...) {
        return 1;
    }
}

void mTd::report(uint m, const QString &str1, const QString &str2, const QString &str3, const QString &str4)
{
    emit UpdateChange(m, str1, str2, str3, str4, QString(), 0);
}

bool mTd::pause(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!m_cancel && clock.elapsed() < ms)
        QThread::msleep(ulong(qBound(qint64(1), ms - clock.elapsed(), qint64(20))));
    return !m_cancel;
}

void mTd::removeTemporaryFiles()
{
    if (m_installation) {
        m_installation->RemoveWorkFolders();
        m_installation.reset();
    } else if (m_workLock && m_workLock->IsLocked()) {
        CVInstallation(m_appDir).RemoveWorkFolders();
    }
}

int mTd::cancelled()
{
    removeTemporaryFiles();
    return 0;
}

int mTd::fail(const QString &reason, const QString &detail)
{
    if (!detail.isEmpty())
        qWarning("CVUpdate: %s: %s", qPrintable(reason), qPrintable(detail));
    removeTemporaryFiles();
    report(ucFailed, reason);
    pause(Timings.failedMs);
    return 1;
}

int mTd::run()
{
    if (!pause(Timings.startDelayMs))
        return cancelled();
    QNetworkAccessManager manager;
    m_manager = &manager;
    struct Reset { QNetworkAccessManager *&m; ~Reset() { m = nullptr; } } reset{m_manager};

    // An update cut short that could not be repaired is said before anything
    // else, never "您的版本已经最新." over a half-updated folder.
    QString unrepaired;
    const QString repairMessage =
        CVUpdateRecovery::UserMessage(CVUpdateRecovery::Recover(m_appDir, false, &unrepaired), m_appDir);
    if (!repairMessage.isEmpty())
        return fail(repairMessage, unrepaired);

    report(ucChecking);
    const QUrl listUrl(ListUrl, QUrl::TolerantMode);
    if (!CVSite::IsTrustedTransport(listUrl)) {
        qWarning("CVUpdate: the update list is fetched over HTTPS only (or plain HTTP on this machine): %s",
                 qPrintable(listUrl.toString()));
        report(ucNetError);
        pause(Timings.failedMs);
        return 1;
    }
    QByteArray data;
    CVHttpGetOptions options;
    options.redirects = CVRedirectRule::TrustedOnly;
    options.timeoutMs = Timings.listTimeoutMs;
    options.maxBytes = MaxListSize;
    options.sink = [&data](const QByteArray &piece) { data += piece; return true; };
    options.cancel = &m_cancel;
    const CVHttpGetResult fetched = CVHttpGet(manager, listUrl, options);
    if (fetched.cancelled || m_cancel)
        return cancelled();
    if (!fetched.ok) {
        qWarning("CVUpdate: %s: %s", qPrintable(listUrl.toString()), qPrintable(fetched.error));
        report(ucNetError);
        pause(Timings.failedMs);
        return 1;
    }

    CVUpdateList list;
    if (!list.Read(data))
        return fail(QString::fromUtf8(kBadList), list.ErrorMessage());
    const QString edition = list.Edition();
    report(ucListLoaded, edition);
    if (edition.isEmpty() || !ParseVersionNumber(edition)) {
        if (!edition.isEmpty())
            qWarning("CVUpdate: the list offers \"%s\", which is no version number", qPrintable(edition));
        report(ucNoVersionInfo);
        pause(Timings.failedMs);
        return 1;
    }
    if (!IsNewerVersion(edition, m_currentVersion)) {
        // An equal or older version: nothing to install.
        if (IsNewerVersion(m_currentVersion, edition))
            report(ucOlderOffered, edition);
        pause(Timings.upToDateMs);
        return 0;
    }
    report(ucNewVersion, edition, list.Date(), list.Note(), list.DownURL());
    if (m_cancel)
        return cancelled();
    if (list.DownURL().isEmpty())
        return 0;
    return downloadAndInstall(list);
}

bool mTd::prepareWorkFolder(QString *reason, QString *detail)
{
    const QFileInfo folder(m_appDir);
    if (!folder.isDir() || ::access(QFile::encodeName(m_appDir).constData(), W_OK | X_OK) != 0) {
        *reason = QString::fromUtf8(kFolderReadOnly);
        *detail = m_appDir;
        return false;
    }
    m_workLock = std::make_unique<CVUpdateWorkLock>(m_appDir);
    if (!m_workLock->TryLock()) {
        *reason = QString::fromUtf8(kOtherUpdate);
        *detail = m_appDir + QLatin1String(CVUpdater::WorkLockName);
        m_workLock.reset();
        return false;
    }
    // An earlier update cut short is repaired before anything else is written.
    const CVSwapTransaction::Recovery recovered = CVSwapTransaction(m_appDir).Recover(detail);
    if (recovered == CVSwapTransaction::Recovery::Failed || recovered == CVSwapTransaction::Recovery::Untrusted) {
        *reason = QString::fromUtf8(kUnfinishedUpdate);
        return false;
    }
    const QString work = CVUpdater::WorkDir(m_appDir);
    if (!QDir().mkpath(work) || !QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        *reason = QString::fromUtf8(kFolderReadOnly);
        *detail = QStringLiteral("cannot make %1").arg(work);
        return false;
    }
    return true;
}

int mTd::downloadAndInstall(const CVUpdateList &list)
{
    const QUrl url(list.DownURL().trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return fail(QString::fromUtf8(kBadAddress), list.DownURL());
    const QString name = PackageFileName(url, m_appDir);
    if (name.isEmpty())
        return fail(QString::fromUtf8(kBadFileName), list.DownURL());
    const QByteArray expected = list.Sha256();
    if (expected.isEmpty())
        return fail(QString::fromUtf8(kChecksumMissing));

    QString reason;
    QString detail;
    if (!prepareWorkFolder(&reason, &detail))
        return fail(reason, detail);
    m_installation = std::make_unique<CVInstallation>(m_appDir);

    report(ucDownloadStart, name);
    if (!pause(10))
        return cancelled();

    // The package keeps a name of its own in the work folder: whatever the
    // address ends in, no file of the installation is touched before the swap.
    QFile download(CVUpdater::WorkPath(m_appDir, CVUpdater::PackageFileInWork));
    if (!download.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        || !download.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return fail(QString::fromUtf8(kFolderReadOnly), download.errorString());
    CVSha256 hash;
    bool diskFull = false;
    CVHttpGetOptions options;
    options.redirects = CVRedirectRule::NoLowering;
    options.stallTimeoutMs = Timings.packageStallMs;
    options.cancel = &m_cancel;
    options.sink = [&download, &hash, &diskFull](const QByteArray &piece) {
        hash.addData(piece);
        diskFull = download.write(piece) != piece.size();
        return !diskFull;
    };
    options.progress = [this](qint64 received, qint64 total) { emit DownProgress(total, received); };
    const CVHttpGetResult fetched = CVHttpGet(*m_manager, url, options);
    if (fetched.cancelled || m_cancel)
        return cancelled();
    if (diskFull || !download.flush())
        return fail(QString::fromUtf8(kFolderReadOnly), download.errorString());
    if (!fetched.ok)
        return fail(QString::fromUtf8(kDownloadFailed), fetched.error);
    download.close();
    report(ucVerifying);
    if (hash.result().isEmpty() || hash.result() != expected)
        return fail(QString::fromUtf8(kChecksumMismatch), QString::fromLatin1(hash.result().toHex()));

    if (!pause(Timings.beforeInstallMs))
        return cancelled();
    return install(download.fileName());
}

int mTd::install(const QString &package)
{
    if (MoveFile)
        m_installation->SetMoveFunction(MoveFile);
    if (SwapStopPoint)
        m_installation->SetStopPoint(SwapStopPoint);
    QString why;
    int lastPercent = -1;
    const bool staged = m_installation->Stage(package, &why,
        [this, &lastPercent](qint64 files, qint64 filesTotal, qint64 bytes, qint64 bytesTotal) {
            if (m_cancel)
                return false;
            const int percent = bytesTotal > 0 ? int(bytes * 100 / bytesTotal) : int(files * 100 / qMax<qint64>(1, filesTotal));
            if (percent != lastPercent || files == filesTotal) {
                lastPercent = percent;
                report(ucUnpacking, QString::number(files), QString::number(filesTotal), QString::number(percent));
            }
            return true;
        });
    if (m_cancel)
        return cancelled();
    if (!staged)
        return fail(QString::fromUtf8(kUnpackFailed), why);
    if (!m_installation->CheckTargets({}, &why))
        return fail(QString::fromUtf8(kTargetsConflict), why);
    if (!beginCommit())
        return cancelled();

    report(ucInstalling);
    const QString program = m_appDir + QLatin1String(CVUpdater::MainProgramName);
    const CVEndResult ended = EndMainProgram ? EndMainProgram(program) : CVEndResult::NotRunning;
    if (ended == CVEndResult::Refused) {
        removeTemporaryFiles();
        report(ucNotInstalled);
        pause(Timings.failedMs);
        return 1;
    }
    report(ucSwapping);
    const CVInstallation::SwapResult swapped = m_installation->Swap(&why);
    if (swapped == CVInstallation::SwapResult::Stopped) {
        // Cut short on purpose (a test's kill): nothing more is done, as after a real one.
        m_installation.reset();
        return 1;
    }
    m_installation->RemoveWorkFolders();
    // Started again only if this update ended it, so a refused update
    // never starts a second main program beside the running one.
    if (ended == CVEndResult::Ended && !QProcess::startDetached(program, QStringList(), m_appDir))
        qWarning("CVUpdate: cannot start %s again", qPrintable(program));
    switch (swapped) {
    case CVInstallation::SwapResult::Done:
        report(ucFinished);
        pause(Timings.finishedMs);
        return 0;
    case CVInstallation::SwapResult::RolledBack:
        return fail(QString::fromUtf8(kSwapRolledBack), why);
    case CVInstallation::SwapResult::RollbackIncomplete:
        return fail(QString::fromUtf8(kSwapIncomplete), why);
    case CVInstallation::SwapResult::Stopped:
        break;
    }
    return 1;
}
