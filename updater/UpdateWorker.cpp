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
#include "ZipArchive.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QStorageInfo>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <exception>

#include <unistd.h>

namespace {

// The reasons shown after "更新失败：". The technical detail goes to the log only.
const char kChecksumMismatch[] = "安装包校验失败";
const char kUnpackFailed[] = "解压失败";
const char kBadAddress[] = "安装包地址无效";
const char kBadFileName[] = "安装包文件名无效";
const char kFolderReadOnly[] = "程序文件夹不可写";
const char kDiskFull[] = "磁盘空间不足，请腾出空间后再试";
const char kWriteFailed[] = "无法写入程序文件夹";
const char kOtherUpdate[] = "另一个更新正在进行";
// Less free room than this, and a small write failed (the lock file, a
// repair's record): a full disk.
constexpr qint64 kFullDiskRoom = 64 * 1024;
const char kUnfinishedUpdate[] = "上次的更新没有完成，也无法自动恢复。原来的文件保存在程序文件夹的 "
                                 ".cvupdate-work 文件夹中，请不要删除它；请关闭所有 Corvanta 后重新运行更新，"
                                 "仍不能解决时请重新安装 Corvanta";
const char kTargetsConflict[] = "安装包中的文件与程序文件夹冲突";
const char kSwapRolledBack[] = "替换文件失败（已恢复原文件）";
const char kSwapIncomplete[] = "替换文件失败，原文件将在下次启动时恢复";
const char kUnexpected[] = "程序内部错误";
const char kUncheckedPlainHttp[] = "更新列表没有提供安装包的校验值，这样的安装包只能通过 HTTPS 下载，"
                                   "而安装包地址使用的是不安全的 HTTP";
const char kUntrustedList[] = "更新列表的地址不安全（不是 HTTPS），已拒绝";
const char kUnreadableChecksum[] = "更新列表中的安装包校验值无效（应为 64 位十六进制数字）";

// Why a transfer failed, in the user's words; what names the resource
// ("更新列表", "安装包").
QString transferReason(const CVHttpGetResult &result, const QString &what)
{
    switch (result.failure) {
    case CVHttpFailure::RedirectRefused: {
        const QUrl &to = result.refusedRedirect;
        const QString scheme = to.scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            return QStringLiteral("网站把%1转到了不支持的地址，已拒绝").arg(what);
        return QStringLiteral("网站把%1转到了不安全的地址（%2），已拒绝").arg(what, to.scheme() + QStringLiteral("://") + to.host());
    }
    case CVHttpFailure::Status:
        if (result.status == 404 || result.status == 410)
            return QStringLiteral("网站上没有找到%1（HTTP %2）").arg(what).arg(result.status);
        if (result.status >= 500)
            return QStringLiteral("网站服务器出错（HTTP %1）").arg(result.status);
        return QStringLiteral("网站拒绝了请求（HTTP %1）").arg(result.status);
    case CVHttpFailure::TooLarge:
        return QStringLiteral("%1过大，已拒绝").arg(what);
    case CVHttpFailure::Incomplete:
        return QStringLiteral("%1没有完整收到，连接中断").arg(what);
    case CVHttpFailure::Timeout:
        return QStringLiteral("网站长时间没有响应");
    case CVHttpFailure::Refused:
    case CVHttpFailure::Network:
    case CVHttpFailure::Cancelled:
    case CVHttpFailure::None:
        break;
    }
    return QStringLiteral("无法连接到网站");
}

// Why a file could not be written, from the system's error number or the
// system's own text of it.
QString writeReason(int error, const QString &detail = QString())
{
    const auto says = [&detail](int number) {
        return !detail.isEmpty() && detail.contains(QString::fromLocal8Bit(std::strerror(number)));
    };
    if (error == ENOSPC || error == EDQUOT || says(ENOSPC) || says(EDQUOT))
        return QString::fromUtf8(kDiskFull);
    if (error == EACCES || error == EPERM || error == EROFS || says(EACCES) || says(EPERM) || says(EROFS))
        return QString::fromUtf8(kFolderReadOnly);
    return QString::fromUtf8(kWriteFailed);
}

// Why a small write in folder failed where the system's error is not at
// hand (the lock file, a repair's record).
QString smallWriteReason(const QString &folder)
{
    return QString::fromUtf8(QStorageInfo(folder).bytesAvailable() < kFullDiskRoom ? kDiskFull : kWriteFailed);
}

// The bytes the package's files take once unpacked (0 when it cannot be read).
quint64 unpackedSizeOf(const QString &package)
{
    CVZipArchive archive(package);
    if (!archive.open().ok())
        return 0;
    quint64 total = 0;
    for (const CVZipEntry &entry : archive.entries())
        total += entry.uncompressedSize;
    return total;
}

} // namespace

mTd::mTd(const QString &appDir, const QString &currentVersion, QObject *parent)
    : QObject(parent), ListUrl(CVSite::Url(CVSite::UpdateListPath)), m_appDir(appDir),
      m_currentVersion(currentVersion)
{
    EndMainProgram = [this](const QString &program, int *closed) {
        return CloseProcessesOf(program, Timings.endProgramWaitMs, closed);
    };
    StartMainProgram = [this](const QString &program) {
        return QProcess::startDetached(program, QStringList(), m_appDir);
    };
    IsMainProgramRunning = [](const QString &program) { return !ProcessesRunning(program).isEmpty(); };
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
    if (m_swapAttempted)
        startMainProgramAgain(qMax(1, m_closedByUpdate), false);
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

bool mTd::ask(uint m, const QString &str1)
{
    m_answer = false;
    report(m, str1);
    return m_answer && !m_cancel;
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
    // The check's own outcomes end the updater by themselves (the latest
    // version and a list without a version after their moments, a list that
    // is not XML once its box is confirmed, a network error at once): it runs
    // at every start of Corvanta and leaves nothing to close.
    if (!CVSite::IsTrustedTransport(listUrl)) {
        qWarning("CVUpdate: the update list is fetched over HTTPS only (or plain HTTP on this machine): %s",
                 qPrintable(listUrl.toString()));
        report(ucNetError, QString::fromUtf8(kUntrustedList));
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
        report(ucNetError, transferReason(fetched, QStringLiteral("更新列表")));
        return 1;
    }

    CVUpdateList list;
    if (!list.Read(data)) {
        qWarning("CVUpdate: %s", qPrintable(list.ErrorMessage()));
        // The window says what the reader found in a box (an empty answer, a
        // network's login page); the updater ends once the user confirms it.
        report(ucListLoaded, QString(), list.ErrorMessage());
        return 1;
    }
    const QString edition = list.Edition();
    report(ucListLoaded, edition);
    if (edition.isEmpty()) {
        // A failure ("更新失败！"): given the failure's moment to be read.
        report(ucNoVersionInfo);
        pause(Timings.failedMs);
        return 1;
    }
    // Any version other than ours is offered, older ones too, since a bad
    // release may be withdrawn by publishing the previous one; the user is
    // told which it is.
    const CVOfferedVersion offered = CompareOfferedVersion(edition, m_currentVersion);
    if (offered == CVOfferedVersion::Same) {
        pause(Timings.upToDateMs);
        return 0;
    }
    report(ucNewVersion, edition, list.Date(), list.Note(), list.DownURL());
    if (offered == CVOfferedVersion::Older)
        report(ucOlderOffered, edition);
    if (m_cancel)
        return cancelled();
    if (list.DownURL().isEmpty())
        return 0;
    if (offered == CVOfferedVersion::Older && !ask(ucConfirmOlder, edition)) {
        if (m_cancel)
            return cancelled();
        report(ucNotInstalled, QStringLiteral("您选择不安装网站提供的旧版本 %1").arg(edition));
        pause(Timings.failedMs);
        return 0;
    }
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
    // The start's repair may still be finishing an undo, holding the lock.
    CVUpdateRecovery::WaitForRepair();
    m_workLock = std::make_unique<CVUpdateWorkLock>(m_appDir);
    if (!m_workLock->TryLock()) {
        // Only a lock another update holds is one; a lock file that cannot
        // be written says why as any other write does.
        *reason = m_workLock->HeldByAnother() ? QString::fromUtf8(kOtherUpdate) : smallWriteReason(m_appDir);
        *detail = m_appDir + QLatin1String(CVUpdater::WorkLockName);
        m_workLock.reset();
        return false;
    }
    // An earlier update cut short is repaired before anything else is written.
    CVSwapTransaction swap(m_appDir);
    const CVSwapTransaction::Recovery recovered = swap.Recover(detail);
    if (recovered == CVSwapTransaction::Recovery::Untrusted) {
        *reason = QString::fromUtf8(kUnfinishedUpdate);
        return false;
    }
    if (recovered == CVSwapTransaction::Recovery::Failed) {
        // Unfinished only while the backup holds an original that is not
        // installed; a repair that could not write is said as the write it is.
        QString held;
        *reason = swap.BackupHoldsOnlyInstalledFiles(&held) ? smallWriteReason(m_appDir)
                                                             : QString::fromUtf8(kUnfinishedUpdate);
        return false;
    }
    const QString work = CVUpdater::WorkDir(m_appDir);
    errno = 0;
    if (!QDir().mkpath(work) || !QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        *reason = writeReason(errno);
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
    // A checksum that is there but cannot be read is never taken for none.
    if (list.Sha256Unreadable())
        return fail(QString::fromUtf8(kUnreadableChecksum), list.GetXMLNodeText(QStringLiteral("newedition\\SHA256")));
    // A package the list vouches for by its checksum may come any way that
    // never gets less safe; one without a checksum only over HTTPS (or from
    // this machine), every redirect included.
    const QByteArray expected = list.Sha256();
    if (expected.isEmpty() && !CVSite::IsTrustedTransport(url))
        return fail(QString::fromUtf8(kUncheckedPlainHttp), url.toString());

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
    // Unbuffered: a failing write says why at once (a full disk).
    if (!download.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)
        || !download.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return fail(writeReason(errno, download.errorString()), download.errorString());
    CVSha256 hash;
    int writeError = 0;
    CVHttpGetOptions options;
    options.redirects = expected.isEmpty() ? CVRedirectRule::TrustedOnly : CVRedirectRule::NoLowering;
    options.stallTimeoutMs = Timings.packageStallMs;
    options.cancel = &m_cancel;
    options.sink = [&download, &hash, &writeError](const QByteArray &piece) {
        hash.addData(piece);
        errno = 0;
        if (download.write(piece) == piece.size())
            return true;
        writeError = errno ? errno : EIO;
        return false;
    };
    options.progress = [this](qint64 received, qint64 total) { emit DownProgress(total, received); };
    const CVHttpGetResult fetched = CVHttpGet(*m_manager, url, options);
    if (fetched.cancelled || m_cancel)
        return cancelled();
    if (writeError)
        return fail(writeReason(writeError, download.errorString()), download.errorString());
    if (!fetched.ok) {
        QString why = transferReason(fetched, QStringLiteral("安装包"));
        if (expected.isEmpty() && fetched.failure == CVHttpFailure::RedirectRefused)
            why += QStringLiteral("；没有校验值的安装包只能通过 HTTPS 下载");
        return fail(QStringLiteral("下载安装包失败：") + why, fetched.error);
    }
    download.close();
    report(ucVerifying);
    if (!expected.isEmpty() && hash.result() != expected)
        return fail(QString::fromUtf8(kChecksumMismatch), QString::fromLatin1(hash.result().toHex()));
    if (expected.isEmpty())
        qInfo("CVUpdate: the list gives no checksum; the package came over %s only",
              qPrintable(fetched.url.scheme()));

    if (!pause(Timings.beforeInstallMs))
        return cancelled();
    return install(download.fileName());
}

int mTd::install(const QString &package)
{
    if (MoveFile)
        m_installation->SetMoveFunction(MoveFile);
    if (LinkFile)
        m_installation->SetLinkFunction(LinkFile);
    if (SwapStopPoint)
        m_installation->SetStopPoint(SwapStopPoint);
    QString why;
    int lastPercent = -1;
    // The progress counts files, the unit the progress line shows.
    const bool staged = m_installation->Stage(package, &why,
        [this, &lastPercent](qint64 files, qint64 filesTotal, qint64, qint64) {
            if (m_cancel)
                return false;
            const int percent = int(files * 100 / qMax<qint64>(1, filesTotal));
            if (percent != lastPercent || files == filesTotal) {
                lastPercent = percent;
                report(ucUnpacking, QString::number(files), QString::number(filesTotal), QString::number(percent));
            }
            return true;
        });
    if (m_cancel)
        return cancelled();
    if (!staged) {
        // The unpacking library does not always say why a write failed: a
        // package larger than the free room (the staging is gone again) did
        // not fit.
        const bool noRoom = writeReason(0, why) == QString::fromUtf8(kDiskFull)
                            || QStorageInfo(m_appDir).bytesAvailable() < qint64(unpackedSizeOf(package));
        return fail(QString::fromUtf8(noRoom ? kDiskFull : kUnpackFailed), why);
    }
    if (!m_installation->CheckTargets({}, &why))
        return fail(QString::fromUtf8(kTargetsConflict), why);
    if (!beginCommit())
        return cancelled();

    report(ucInstalling);
    const QString program = m_appDir + QLatin1String(CVUpdater::MainProgramName);
    const CVEndResult ended = endMainProgram(program);
    if (ended == CVEndResult::Refused || ended == CVEndResult::Unreachable) {
        // Nothing is installed: those this update closed before one was kept
        // open come back, beside the one kept.
        startMainProgramAgain(m_closedByUpdate, true);
        report(ucNotInstalled, ended == CVEndResult::Refused ? QStringLiteral("您选择了不关闭 Corvanta")
                                                             : QStringLiteral("Corvanta 仍在运行"));
        pause(Timings.failedMs);
        return 1;
    }
    report(ucSwapping);
    m_swapAttempted = true;
    const CVInstallation::SwapResult swapped = m_installation->Swap(&why);
    if (swapped == CVInstallation::SwapResult::Stopped) {
        // Cut short on purpose (a test's kill): nothing more is done, as after a real one.
        m_installation.reset();
        return 1;
    }
    // Corvanta is started after every attempt: the new one, the old one put
    // back (each that this update closed), or the one whose start repairs
    // what a rollback could not finish.
    startMainProgramAgain(swapped == CVInstallation::SwapResult::RolledBack ? qMax(1, m_closedByUpdate) : 1, false);
    switch (swapped) {
    case CVInstallation::SwapResult::Done:
        report(ucFinished, CVUpdater::ReadCurrentVersion(m_appDir));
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

CVEndResult mTd::endMainProgram(const QString &program)
{
    if (!EndMainProgram)
        return CVEndResult::NotRunning;
    // One that cannot be asked is never ended: the user closes it and goes
    // on, or gives the update up.
    for (;;) {
        int closed = 0;
        const CVEndResult ended = EndMainProgram(program, &closed);
        m_closedByUpdate += closed;
        if (ended != CVEndResult::Unreachable || !ask(ucMustClose))
            return ended;
    }
}

void mTd::startMainProgramAgain(int count, bool besideRunning)
{
    // The work lock goes first: a start of Corvanta leaves the folder alone
    // while an update holds it, and must repair (or report) whatever a
    // rollback left unfinished.
    removeTemporaryFiles();
    m_workLock.reset();
    const QString program = m_appDir + QLatin1String(CVUpdater::MainProgramName);
    if (count <= 0 || (!besideRunning && IsMainProgramRunning && IsMainProgramRunning(program)))
        return;
    for (int i = 0; i < count; ++i) {
        if (!StartMainProgram || !StartMainProgram(program)) {
            qWarning("CVUpdate: cannot start %s again", qPrintable(program));
            return;
        }
    }
}
