// The updater's heavy steps: a 200 MB package streamed from a server on
// 127.0.0.1 into a file while its SHA-256 is computed (memory must stay flat),
// a package of 5,000 files / 100 MB staged and swapped over an installation
// holding the same files, the same with 20,000 files, the time Corvanta is
// down during the second update of 20,000 files, and the repair at the next
// start of that update cut short at each kind of step.

#include "DeferredRemoval.h"
#include "HttpGet.h"
#include "Installation.h"
#include "QuaZipWriter.h"
#include "Sha256.h"
#include "UpdateRecovery.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>

#include <unistd.h>

namespace {

constexpr qint64 kPackageSize = qint64(200) * 1000 * 1000;

// Answers one GET with kPackageSize bytes, written from one buffer.
class PackageServer : public QThread
{
public:
    quint16 port() const { return m_port.load(); }
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        m_port = server.serverPort();
        if (!server.waitForNewConnection(30000))
            return;
        QTcpSocket *socket = server.nextPendingConnection();
        QByteArray request;
        while (!request.contains("\r\n\r\n") && socket->waitForReadyRead(10000))
            request += socket->readAll();
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nConnection: close\r\nContent-Length: "
                      + QByteArray::number(kPackageSize) + "\r\n\r\n");
        QByteArray chunk(1024 * 1024, '\0');
        for (int i = 0; i < chunk.size(); ++i)
            chunk[i] = char(i * 7 + i / 251);
        for (qint64 sent = 0; sent < kPackageSize;) {
            const qint64 n = qMin<qint64>(chunk.size(), kPackageSize - sent);
            socket->write(chunk.constData(), n);
            sent += n;
            while (socket->bytesToWrite() > 4 * 1024 * 1024)
                socket->waitForBytesWritten(10000);
        }
        while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(10000)) {
        }
        socket->disconnectFromHost();
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->waitForDisconnected(10000);
    }

private:
    std::atomic<quint16> m_port{0};
};

qint64 statusKiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    return 0;
}

void resetPeakRss()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void BM_StreamAndHashPackage(benchmark::State &state)
{
    QTemporaryDir dir;
    qint64 peakGrowthKiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PackageServer server;
        server.start();
        while (server.port() == 0)
            QThread::msleep(1);
        QNetworkAccessManager manager;
        QTemporaryFile file(dir.filePath(QStringLiteral(".cvupdate-download-XXXXXX")));
        file.open();
        CVSha256 hash;
        resetPeakRss();
        const qint64 before = statusKiB("VmRSS:");
        state.ResumeTiming();

        CVHttpGetOptions options;
        options.sink = [&](const QByteArray &piece) {
            hash.addData(piece);
            return file.write(piece) == piece.size();
        };
        const CVHttpGetResult result =
            CVHttpGet(manager, QUrl(QStringLiteral("http://127.0.0.1:%1/p.zip").arg(server.port())), options);
        file.flush();
        benchmark::DoNotOptimize(hash.result());

        if (!result.ok || result.received != kPackageSize) {
            state.SkipWithError(qPrintable(result.error));
            server.wait();
            break;
        }
        state.PauseTiming();
        peakGrowthKiB = qMax(peakGrowthKiB, statusKiB("VmHWM:") - before);
        server.wait();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kPackageSize);
    state.counters["peak_rss_growth_MiB"] = double(peakGrowthKiB) / 1024.0;
}
BENCHMARK(BM_StreamAndHashPackage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

constexpr qint64 kPackageBytes = 100 * 1000 * 1000;

QString fileName(int i)
{
    return QStringLiteral("data/%1/file%2.bin").arg(i % 50, 2, 10, QLatin1Char('0')).arg(i);
}

// Made once per size and run, in a folder that lives as long as the program:
// files files of 100 MB in all.
QString bigPackage(int files)
{
    static QTemporaryDir dir;
    static QMap<int, QString> made;
    if (made.contains(files))
        return made.value(files);
    const int size = int(kPackageBytes / files);
    QVector<QuaZipItem> items;
    items.reserve(files);
    QRandomGenerator random(20261212);
    for (int i = 0; i < files; ++i) {
        QByteArray data(size, '\0');
        // Half random, half repeated: compresses as program files do.
        for (int j = 0; j + 4 <= size / 2; j += 4)
            *reinterpret_cast<quint32 *>(data.data() + j) = random.generate();
        items.append({fileName(i), data, true, 0644});
    }
    const QString file = dir.filePath(QStringLiteral("package-%1.zip").arg(files));
    WriteQuaZip(file, items);
    made.insert(files, file);
    return file;
}

// An installation holding every file of the package in an older form.
std::unique_ptr<QTemporaryDir> oldInstallation(int files)
{
    auto app = std::make_unique<QTemporaryDir>();
    const QString appDir = app->path() + QLatin1Char('/');
    const QByteArray old(int(kPackageBytes / files), 'o');
    for (int i = 0; i < files; ++i) {
        const QString path = appDir + fileName(i);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(old);
    }
    // The installation is on disk before the update starts, as it would be.
    ::sync();
    return app;
}

// The package of state.range(0) files staged and swapped over an installation
// of the same files; with copies every replaced file is kept in the backup by
// a copy (a link refused, as on a file system without links).
void stageAndSwap(benchmark::State &state, bool copies)
{
    const int files = int(state.range(0));
    const QString package = bigPackage(files);
    for (auto _ : state) {
        state.PauseTiming();
        auto app = oldInstallation(files);
        const QString appDir = app->path() + QLatin1Char('/');
        state.ResumeTiming();

        CVInstallation installation(appDir);
        if (copies)
            installation.SetLinkFunction([](const QString &, const QString &) { return EOPNOTSUPP; });
        QString why;
        const bool ok = installation.Stage(package, &why) && installation.CheckTargets({}, &why)
                        && installation.Swap(&why) == CVInstallation::SwapResult::Done;
        installation.RemoveWorkFolders();

        if (!ok) {
            state.SkipWithError(qPrintable(why));
            break;
        }
        state.PauseTiming();
        app.reset(); // removing the installation is not part of the update
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kPackageBytes);
}

void BM_StageAndSwapFiles(benchmark::State &state)
{
    stageAndSwap(state, false);
}
BENCHMARK(BM_StageAndSwapFiles)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_StageAndSwapFilesCopied(benchmark::State &state)
{
    stageAndSwap(state, true);
}
BENCHMARK(BM_StageAndSwapFilesCopied)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The second update of an installation of files files: it holds the previous
// update's backup (Old_Update, as many files), which the swap moves aside.
std::unique_ptr<QTemporaryDir> updatedInstallation(int files)
{
    auto app = oldInstallation(files);
    const QString appDir = app->path() + QLatin1Char('/');
    for (int i = 0; i < files; ++i) {
        const QString path = appDir + QStringLiteral("Old_Update/") + fileName(i);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("an earlier original");
    }
    ::sync();
    return app;
}

// What an update leaves to be removed, removed (the updater does that once
// Corvanta runs again): not part of what is measured.
double removeLeftTrash(const QString &appDir)
{
    const auto start = std::chrono::steady_clock::now();
    CVDeferredRemoval::RemoveLeftTrash(appDir);
    CVDeferredRemoval::WaitForAll();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The time Corvanta is down during the second update of 20,000 files: from
// its end to its start again, that is the swap and the removal of the work
// folder (the package is unpacked and flushed before Corvanta is asked to close).
void BM_SecondUpdateDownTime20000Files(benchmark::State &state)
{
    constexpr int files = 20000;
    const QString package = bigPackage(files);
    double deferredMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto app = updatedInstallation(files);
        const QString appDir = app->path() + QLatin1Char('/');
        CVInstallation installation(appDir);
        QDir().mkpath(CVUpdater::WorkDir(appDir));
        QString why;
        const bool staged = installation.Stage(package, &why) && installation.CheckTargets({}, &why);
        state.ResumeTiming();

        const bool ok = staged && installation.Swap(&why) == CVInstallation::SwapResult::Done;
        installation.RemoveWorkFolders();

        state.PauseTiming();
        if (!ok) {
            state.SkipWithError(qPrintable(why));
            break;
        }
        deferredMs += removeLeftTrash(appDir);
        app.reset();
        state.ResumeTiming();
    }
    state.counters["old_backup_removal_ms"] = benchmark::Counter(deferredMs / double(std::max<int64_t>(1, state.iterations())));
}
BENCHMARK(BM_SecondUpdateDownTime20000Files)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Where the second update of 20,000 files is cut short: half of the
// originals kept, after the flush, half of the new files in place, after the
// last one, after the commit, after the release (the work folder and the
// lock left, the previous backup moved aside).
enum class Cut { HalfKept, Flushed, HalfPlaced, AllPlaced, Committed, Released };

// Corvanta's start after a second update of 20,000 files cut short at
// state.range(0) (a Cut): the repair it runs before anything else.
void BM_StartAfterInterruptedUpdate20000Files(benchmark::State &state)
{
    constexpr int files = 20000;
    const QString package = bigPackage(files);
    const Cut cut = Cut(state.range(0));
    const char *names[] = {"half kept", "flushed", "half placed", "all placed", "committed", "released"};
    state.SetLabel(names[state.range(0)]);
    double deferredMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto app = updatedInstallation(files);
        const QString appDir = app->path() + QLatin1Char('/');
        CVInstallation installation(appDir);
        QDir().mkpath(CVUpdater::WorkDir(appDir));
        QString why;
        int kept = 0;
        int placed = 0;
        installation.SetStopPoint([&](CVSwapTransaction::Step step, const QString &) {
            using Step = CVSwapTransaction::Step;
            switch (cut) {
            case Cut::HalfKept: return !(step == Step::Kept && ++kept == files / 2);
            case Cut::Flushed: return step != Step::Flushed;
            case Cut::HalfPlaced: return !(step == Step::Placed && ++placed == files / 2);
            case Cut::AllPlaced: return !(step == Step::Placed && ++placed == files);
            case Cut::Committed: return step != Step::Committed;
            case Cut::Released: return step != Step::Released;
            }
            return true;
        });
        const bool stopped = installation.Stage(package, &why) && installation.CheckTargets({}, &why)
                             && installation.Swap(&why) == CVInstallation::SwapResult::Stopped;
        ::sync();
        state.ResumeTiming();

        const CVUpdateRecovery::Outcome outcome = CVUpdateRecovery::Recover(appDir);

        state.PauseTiming();
        using Outcome = CVUpdateRecovery::Outcome;
        const Outcome expected = cut <= Cut::HalfPlaced ? Outcome::RolledBack
                                 : cut == Cut::Released ? Outcome::Cleaned
                                                        : Outcome::Finished;
        if (!stopped || outcome != expected) {
            state.SkipWithError(stopped ? "the repair did not end as expected" : qPrintable(why));
            break;
        }
        // The left-overs go on a thread of their own, after the start has
        // gone on (after an undo, so do its flush and the record's removal);
        // waited for so that the next round starts on a quiet disk.
        const auto removing = std::chrono::steady_clock::now();
        CVDeferredRemoval::WaitForAll();
        deferredMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - removing).count();
        app.reset();
        state.ResumeTiming();
    }
    state.counters["deferred_removal_ms"] = benchmark::Counter(deferredMs / double(std::max<int64_t>(1, state.iterations())));
}
BENCHMARK(BM_StartAfterInterruptedUpdate20000Files)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
