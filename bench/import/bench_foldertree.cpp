// Importing a folder tree of 20,000 entries (folders and files) with every
// option of the import dialog set: listing, topics built and placed.
// Run offscreen: QT_QPA_PLATFORM=offscreen bench/bench_foldertree

#include "CVFolderFrameManager.h"
#include "CVPlainSheetHost.h"
#include "ORBGraphicFrame.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// 20,000 entries: folders in three levels (10 at the top, 10 in each of
// those, 19 in each of the second level), each folder holding 9 files of
// up to 5.6 KB, cut at 20,000.
int MakeTree(const QString &root)
{
    int entries = 0;
    auto files = [&](const QString &dir) {
        for (int f = 0; f < 9; ++f) {
            QFile file(dir + QStringLiteral("/文件 %1.txt").arg(f));
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray(f * 700, 'x'));
            ++entries;
        }
    };
    QDir top(root);
    for (int a = 0; a < 10 && entries < 20000; ++a) {
        const QString da = root + QStringLiteral("/folder %1").arg(a);
        top.mkpath(da);
        ++entries;
        files(da);
        for (int b = 0; b < 10 && entries < 20000; ++b) {
            const QString db = da + QStringLiteral("/sub %1").arg(b);
            top.mkpath(db);
            ++entries;
            files(db);
            for (int c = 0; c < 19 && entries < 20000; ++c) {
                const QString dc = db + QStringLiteral("/leaf %1").arg(c);
                top.mkpath(dc);
                ++entries;
                files(dc);
            }
        }
    }
    return entries;
}

void BM_ImportFolderTree20k(benchmark::State &state)
{
    QTemporaryDir dir;
    const int entries = MakeTree(dir.path());
    state.counters["entries"] = entries;
    for (auto _ : state) {
        auto *manager = new TCVFolderFrameManager;
        manager->SetIsAddFileSizeInfo(true);
        CVHostPlainSheets(manager);
        manager->FileName = dir.path();
        manager->Open();
        state.PauseTiming();
        if (manager->Count() != 1 || manager->GetItem(0)->NodeTotal() != entries + 1)
            state.SkipWithError("wrong topic count");
        delete manager;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportFolderTree20k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
