#include "UpdateWorker.h"

#include "HttpGet.h"
#include "PackageName.h"
#include "Sha256.h"
#include "ProgramEnder.h"
#include "UpdateList.h"
#include "UpdateStatus.h"
#include "UpdaterConst.h"

#include "CVSite.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>

namespace {

// The reasons shown after "更新失败：".
const char kDownloadFailed[] = "下载失败";
const char kChecksumMissing[] = "更新列表没有提供安装包的校验值";
const char kChecksumMismatch[] = "安装包校验失败";
const char kUnpackFailed[] = "解压失败";
const char kBadAddress[] = "安装包地址无效";
const char kBadFileName[] = "安装包文件名无效";
const char kTargetsConflict[] = "安装包中的文件与程序文件夹冲突";
const char kSwapRolledBack[] = "替换文件失败（已恢复原文件）";
const char kSwapIncomplete[] = "替换文件失败，未能恢复的原文件保存在 %1";

} // namespace

mTd::mTd(const QString &appDir, const QString &currentVersion, QObject *parent)
    : QObject(parent), ListUrl(CVSite::Url(CVSite::UpdateListPath)), m_appDir(appDir),
      m_currentVersion(currentVersion)
{
    EndMainProgram = [this](const QString &program) {
        return EndProcessesOf(program, Timings.endProgramWaitMs);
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

bool mTd::beginCommit()
{
    QMutexLocker lock(&m_commitLock);
    if (m_cancel)
        return false;
    m_committed = true;
    return true;
}

void mTd::Execute()
{
    const int exitCode = run();
    removeTemporaryFiles();
    emit Finished(exitCode);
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
    m_download.reset(); // removes the unfinished download
    if (m_installation)
        m_installation->RemoveWorkFolders();
    m_installation.reset();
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

    report(ucChecking);
    const QUrl listUrl(ListUrl, QUrl::TolerantMode);
    if (!CVSite::IsTrustedTransport(listUrl)) {
        qWarning("CVUpdate: the update list is fetched over HTTPS only (or plain HTTP on this machine): %s",
                 qPrintable(listUrl.toString()));
        report(ucNetError);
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
        return 1;
    }

    CVUpdateList list;
    const bool isXml = list.Read(data);
    report(ucListLoaded, isXml ? list.Edition() : QString(), isXml ? QString() : list.ErrorMessage());
    if (!isXml)
        return 1;
    const QString edition = list.Edition();
    if (edition.isEmpty()) {
        report(ucNoVersionInfo);
        return 1;
    }
    if (edition == m_currentVersion) {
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

    report(ucDownloadStart, name);
    if (!pause(10))
        return cancelled();

    m_download = std::make_unique<QTemporaryFile>(m_appDir + QLatin1String(CVUpdater::WorkPrefix)
                                                  + QStringLiteral("download-XXXXXX"));
    if (!m_download->open())
        return fail(QString::fromUtf8(kDownloadFailed), m_download->errorString());
    CVSha256 hash;
    CVHttpGetOptions options;
    options.redirects = CVRedirectRule::NoDowngrade;
    options.stallTimeoutMs = Timings.packageStallMs;
    options.cancel = &m_cancel;
    QFile *file = m_download.get();
    options.sink = [file, &hash](const QByteArray &piece) {
        hash.addData(piece);
        return file->write(piece) == piece.size();
    };
    options.progress = [this](qint64 received, qint64 total) { emit DownProgress(total, received); };
    const CVHttpGetResult fetched = CVHttpGet(*m_manager, url, options);
    if (fetched.cancelled || m_cancel)
        return cancelled();
    if (!fetched.ok || !m_download->flush())
        return fail(QString::fromUtf8(kDownloadFailed), fetched.error);
    m_download->close();
    if (hash.result().isEmpty() || hash.result() != expected)
        return fail(QString::fromUtf8(kChecksumMismatch), QString::fromLatin1(hash.result().toHex()));

    if (!pause(Timings.beforeInstallMs))
        return cancelled();
    m_installation = std::make_unique<CVInstallation>(m_appDir);
    if (MoveFile)
        m_installation->SetMoveFunction(MoveFile);
    QString why;
    if (!m_installation->Stage(m_download->fileName(), &why))
        return fail(QString::fromUtf8(kUnpackFailed), why);
    if (!m_installation->CheckTargets({name}, &why))
        return fail(QString::fromUtf8(kTargetsConflict), why);
    if (!beginCommit())
        return cancelled();

    report(ucInstalling);
    const QString program = m_appDir + QLatin1String(CVUpdater::MainProgramName);
    const bool ended = EndMainProgram && EndMainProgram(program);
    const CVInstallation::SwapResult swapped = m_installation->Swap(&why);
    const QString pendingBackup = m_installation->PendingBackupDir();
    m_installation->RemoveWorkFolders();
    if (swapped == CVInstallation::SwapResult::Done) {
        // The package is kept under its own name, as it always was.
        const QString kept = m_appDir + name;
        if (QFileInfo(kept).isFile())
            QFile::remove(kept);
        if (m_download->rename(kept)) {
            m_download->setAutoRemove(false);
            QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                                            | QFile::ReadGroup | QFile::ReadOther);
        }
    }
    // Started again only if this update ended it, so a refused update
    // never starts a second main program beside the running one.
    if (ended && !QProcess::startDetached(program, QStringList(), m_appDir))
        qWarning("CVUpdate: cannot start %s again", qPrintable(program));
    switch (swapped) {
    case CVInstallation::SwapResult::Done:
        m_download.reset();
        report(ucFinished);
        pause(Timings.finishedMs);
        return 0;
    case CVInstallation::SwapResult::RolledBack:
        return fail(QString::fromUtf8(kSwapRolledBack), why);
    case CVInstallation::SwapResult::RollbackIncomplete:
        return fail(QString::fromUtf8(kSwapIncomplete).arg(pendingBackup), why);
    }
    return 1;
}
