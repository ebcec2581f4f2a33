// Importing an archive of 50,000 topics in each archive format: unzip, read
// the XML into the element tree, build every topic with its placement.
// The archives are generated once per run into a temporary folder.

#include "ArchiveTestSupport.h"

#include "CVConceptmindFrameManager.h"
#include "CVMangermindFrameManager.h"
#include "CVXmindFrameManager.h"
#include "ORBGraphicFrame.h"

#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr int kTopics = 50000;

QTemporaryDir &Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The size of each generated entry, by archive.
QHash<QString, qint64> &EntrySizes()
{
    static QHash<QString, qint64> sizes;
    return sizes;
}

QString Archive(const QString &name, const QString &entry,
                const std::function<QByteArray(int)> &generate)
{
    const QString path = Folder().filePath(name);
    if (!QFileInfo::exists(path)) {
        const QByteArray data = generate(kTopics);
        EntrySizes().insert(path, data.size());
        WriteArchive(path, {{entry, data}});
    }
    return path;
}

template <typename Manager> void Import(benchmark::State &state, const QString &path)
{
    int topics = 0;
    for (auto _ : state) {
        auto host = std::make_unique<TImportHost>(new Manager);
        host->Open(path);
        // Freeing the sheets belongs to closing the document, not to the import.
        state.PauseTiming();
        topics = 0;
        for (int i = 0; i < host->SheetCount(); ++i)
            topics += host->Sheet(i)->NodeTotal();
        host.reset();
        state.ResumeTiming();
    }
    state.counters["topics"] = topics;
    state.counters["archive_kb"] = double(QFileInfo(path).size()) / 1024.0;
    state.counters["entry_kb"] = double(EntrySizes().value(path)) / 1024.0;
}

void BM_ImportXmind50k(benchmark::State &state)
{
    Import<TCVXmindFrameManager>(
            state, Archive(QStringLiteral("big.xmind"), QStringLiteral("content.xml"),
                           [](int n) { return GenerateXmindContent(n); }));
}

// The same workbook without folded branches: what the import itself costs,
// apart from the collapse shifts of the layout.
void BM_ImportXmind50kUnfolded(benchmark::State &state)
{
    Import<TCVXmindFrameManager>(state, Archive(QStringLiteral("big-unfolded.xmind"),
                                                QStringLiteral("content.xml"),
                                                [](int n) { return GenerateXmindContent(n, false); }));
}

void BM_ImportConceptDraw50k(benchmark::State &state)
{
    Import<TCVConceptmindFrameManager>(
            state, Archive(QStringLiteral("big.cdmz"), QStringLiteral("CDDocument.xml"), GenerateConceptDocument));
}

void BM_ImportMindManager50k(benchmark::State &state)
{
    Import<TCVMangermindFrameManager>(
            state, Archive(QStringLiteral("big.mmap"), QStringLiteral("Document.xml"), GenerateMindManagerDocument));
}

} // namespace

BENCHMARK(BM_ImportXmind50k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportXmind50kUnfolded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportConceptDraw50k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportMindManager50k)->Unit(benchmark::kMillisecond);
