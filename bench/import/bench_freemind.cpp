// Importing a FreeMind map of 50,000 nodes, one in ten with an HTML note:
// read, notes to text, topics built and placed on one sheet.
// Run offscreen: QT_QPA_PLATFORM=offscreen bench/bench_freemind

#include "CVFreemindFrameManager.h"
#include "ORBFrameEx.h"
#include "ORBGraphicFrame.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// A map as FreeMind 1.0 writes it: branching 2-8 down to depth 8, Chinese
// and Latin text, left and right branches, folded branches, and an HTML
// note on one node in ten.
QByteArray GenerateMap(int nodes, unsigned seed)
{
    std::mt19937 rng(seed);
    QByteArray out = "<map version=\"1.0.1\">\n";
    out.reserve(nodes * 220);
    int made = 0;
    // Each open level: how many children it still wants.
    std::vector<int> wanted;
    auto open = [&](int depth) {
        const int id = made++;
        out += "<node CREATED=\"1355236104335\" ID=\"ID_" + QByteArray::number(id)
             + "\" MODIFIED=\"1456463989568\" TEXT=\"";
        out += (id % 3 == 0) ? QByteArray("节点 ") : QByteArray("Topic ");
        out += QByteArray::number(id) + '"';
        if (depth == 1)
            out += (id % 2) ? " POSITION=\"left\"" : " POSITION=\"right\"";
        if (depth >= 2 && rng() % 12 == 0)
            out += " FOLDED=\"true\"";
        out += ">\n";
        if (id % 10 == 5)
            out += "<richcontent TYPE=\"NOTE\"><html>\n  <head>\n\n  </head>\n  <body>\n"
                   "    <p>\n      Note of topic " + QByteArray::number(id)
                 + ", with <b>bold</b> words &amp; a second sentence.\n    </p>\n"
                   "    <p>\n      第二段：中文内容。\n    </p>\n  </body>\n</html>\n"
                   "</richcontent>\n";
        wanted.push_back(depth < 8 ? 2 + int(rng() % 7) : 0);
    };
    open(0);
    wanted.back() = 1 << 30; // the root takes whatever is left
    while (!wanted.empty()) {
        if (made < nodes && wanted.back() > 0) {
            --wanted.back();
            open(int(wanted.size()));
        } else {
            out += "</node>\n";
            wanted.pop_back();
        }
    }
    out += "</map>\n";
    return out;
}

void BM_ImportFreemind50k(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.mm"));
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(GenerateMap(50000, 7));
    }
    for (auto _ : state) {
        auto *manager = new TCVFreemindFrameManager;
        manager->OnInitFrame = [manager](TORBFrameManager *, const QString &name, QTabBar *&,
                                         TORBGraphicFrame *&frame) {
            auto *sheet = new TORBFrameEx;
            sheet->SetHorzRange(3000);
            sheet->SetVertRange(3000);
            manager->Add(name, sheet);
            frame = sheet;
        };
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
