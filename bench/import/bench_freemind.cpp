// Importing a FreeMind map of 50,000 nodes, one in ten with an HTML note:
// read, notes to text, topics built and placed on one sheet.
// Run offscreen: QT_QPA_PLATFORM=offscreen bench/bench_freemind

#include "CVFreemindFrameManager.h"
#include "CVPlainSheetHost.h"
#include "FreemindMapGenerator.h"
#include "ORBGraphicFrame.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>


namespace {

void BM_ImportFreemind50k(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.mm"));
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(GenerateFreemindMap(50000, 7));
    }
    for (auto _ : state) {
        auto *manager = new TCVFreemindFrameManager;
        CVHostPlainSheets(manager);
        manager->FileName = file;
        manager->Open();
        state.PauseTiming();
        if (manager->Count() != 1 || manager->GetItem(0)->NodeTotal() != 50000)
            state.SkipWithError("wrong topic count");
        delete manager;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportFreemind50k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
