// Importing a FreeMind map of 50,000 nodes, one in ten with an HTML note:
// read, notes to text, topics built and placed on one sheet. And flat maps
// of thousands of folded topics, where settling the folds dominates: its
// time should grow in line with the number of folds.
// Run offscreen: QT_QPA_PLATFORM=offscreen bench/bench_freemind

#include "CVFreemindFrameManager.h"
#include "CVPlainSheetHost.h"
#include "FreemindMapGenerator.h"
#include "ORBGraphicFrame.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Imports the file once per iteration; the count of topics checks each one.
void TimeImports(benchmark::State &state, const QString &file, int expectedTopics)
{
    for (auto _ : state) {
        auto *manager = new TCVFreemindFrameManager;
        CVHostPlainSheets(manager);
        manager->FileName = file;
        manager->Open();
        state.PauseTiming();
        if (manager->Count() != 1 || manager->GetItem(0)->NodeTotal() != expectedTopics)
            state.SkipWithError("wrong topic count");
        delete manager;
        state.ResumeTiming();
    }
}

void BM_ImportFreemind50k(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.mm"));
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(GenerateFreemindMap(50000, 7));
    }
    TimeImports(state, file, 50000);
}
BENCHMARK(BM_ImportFreemind50k)->Unit(benchmark::kMillisecond)->Iterations(3);

// Under the root, N topics with three children each, folded or not.
QByteArray FlatMap(int topics, bool folded)
{
    QByteArray map = "<map version=\"1.0.1\"><node TEXT=\"root\">";
    for (int i = 0; i < topics; ++i)
        map += "<node TEXT=\"topic " + QByteArray::number(i) + '"'
             + (folded ? " FOLDED=\"true\"" : "")
             + "><node TEXT=\"a\"/><node TEXT=\"b\"/><node TEXT=\"c\"/></node>";
    return map + "</node></map>";
}

void ImportFlatMap(benchmark::State &state, bool folded)
{
    const int topics = int(state.range(0));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("flat.mm"));
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(FlatMap(topics, folded));
    }
    TimeImports(state, file, topics * 4 + 1);
    state.SetComplexityN(topics);
}

void BM_ImportFlatFolds(benchmark::State &state)
{
    ImportFlatMap(state, true);
}
BENCHMARK(BM_ImportFlatFolds)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2)
        ->Arg(8000)
        ->Arg(16000)
        ->Arg(32000)
        ->Arg(100000)
        ->Complexity(benchmark::oN);

void BM_ImportFlatUnfolded(benchmark::State &state)
{
    ImportFlatMap(state, false);
}
BENCHMARK(BM_ImportFlatUnfolded)->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(32000);

} // namespace
