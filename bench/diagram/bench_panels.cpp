// The editor's side panels: the attribute panel on a generated
// 100,000-topic map (a click filling it, a change from it with the sheet's
// repaint), loading the shipped icon palette, and the explorer listing a
// folder of 20,000 files while the event loop keeps running.

#include "CVImageList.h"
#include "CVSampleItems.h"
#include "FAttrIcon.h"
#include "FAttrTools.h"
#include "FExplorer.h"
#include "MapGenerator.h"
#include "ORBChildNode.h"
#include "ORBDiagramIconXML.h"
#include "ORBFrameEx.h"
#include "ORBFuncUtils.h"
#include "ORBScrollBox.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

#include <time.h>

namespace {

// CPU time of the calling thread.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct TPanelMap
{
    std::unique_ptr<TORBFrameEx> Sheet;
    std::unique_ptr<TORBScrollBox> Box;
    QList<TORBGraphicNode *> Topics;
};

// One sheet of 100,000 topics, shown in a 1920 x 1080 box.
TPanelMap &Map100k()
{
    static TPanelMap map = [] {
        TPanelMap m;
        TMapGeneratorOptions options;
        options.Topics = 100000;
        TMapGenerator(options).Fill([&](const QString &) {
            m.Sheet = std::make_unique<TORBFrameEx>();
            return m.Sheet.get();
        });
        m.Topics = m.Sheet->AllNodes();
        m.Box = std::make_unique<TORBScrollBox>();
        m.Box->resize(1920, 1080);
        m.Box->SetFrame(m.Sheet.get());
        m.Box->show();
        QCoreApplication::processEvents();
        return m;
    }();
    return map;
}

void BM_AttrPanelFillOnClick100k(benchmark::State &state)
{
    TPanelMap &map = Map100k();
    TfrmAttrTools panel;
    panel.show();
    QRandomGenerator rng(7);
    for (auto _ : state) {
        TORBGraphicNode *topic = map.Topics.at(rng.bounded(int(map.Topics.size())));
        panel.LoadNode(topic);
        benchmark::DoNotOptimize(panel.cbbLineWidth->currentIndex());
    }
    state.counters["topics"] = double(map.Topics.size());
}
BENCHMARK(BM_AttrPanelFillOnClick100k)->Unit(benchmark::kMicrosecond);

// What a width chosen in the panel does to the selected topic (its pen
// width), then the sheet's repaint of the 1920 x 1080 viewport showing it.
void BM_AttrPanelChangeWithRepaint100k(benchmark::State &state)
{
    TPanelMap &map = Map100k();
    QRandomGenerator rng(11);
    int width = 1;
    for (auto _ : state) {
        state.PauseTiming();
        TORBGraphicNode *topic = map.Topics.at(rng.bounded(int(map.Topics.size())));
        map.Box->SetHorzPosition(qMax(0, topic->Left() - 900));
        map.Box->SetVertPosition(qMax(0, topic->Top() - 500));
        map.Box->viewport()->repaint();
        state.ResumeTiming();
        width = width % 10 + 1;
        topic->SetPenWidth(width);
        map.Box->viewport()->repaint();
    }
}
BENCHMARK(BM_AttrPanelChangeWithRepaint100k)->Unit(benchmark::kMillisecond);

// The shipped palette: the lists read, every icon decoded into the image
// list, the panel's categories and buttons made.
void BM_PaletteLoad(benchmark::State &state)
{
    SetAppPath(QStringLiteral(CV_INSTALL_DIR));
    TfrmAttrIcon panel;
    TCVImageList images;
    for (auto _ : state) {
        panel.LoadGroups(LoadDiagramPalette(images), images);
        benchmark::DoNotOptimize(images.Count());
    }
    state.counters["icons"] = double(images.Count());
}
BENCHMARK(BM_PaletteLoad)->Unit(benchmark::kMillisecond);

// A folder of 20,000 files (half of them maps) chosen in the explorer once
// it has settled on the home folder (as after start): from the choice until
// the list shows every map, the longest time the event loop was kept from
// a 1-ms timer.
void BM_ExplorerFolder20k(benchmark::State &state)
{
    QTemporaryDir dir;
    for (int i = 0; i < 20000; ++i) {
        QFile f(dir.filePath(QStringLiteral("file%1.%2").arg(i).arg(i % 2 ? "cv" : "txt")));
        f.open(QIODevice::WriteOnly);
    }
    SetAppPath(dir.path()); // its Corvanta.ini, not the installation's
    double worstStall = 0, worstBusy = 0, worstWait = 0;
    for (auto _ : state) {
        TfrmExplorer explorer;
        explorer.resize(362, 570);
        explorer.show();
        // As at start: the panel shows the home folder and settles first.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QElapsedTimer clock, sinceTick;
        clock.start();
        sinceTick.start();
        double stall = 0, busy = 0;
        double cpuAtTick = ThreadCpuMs();
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            stall = qMax(stall, double(sinceTick.nsecsElapsed()) / 1e6);
            const double cpu = ThreadCpuMs();
            busy = qMax(busy, cpu - cpuAtTick);
            cpuAtTick = cpu;
            sinceTick.restart();
        });
        tick.start();
        explorer.SetFolder(dir.path());
        auto *model = explorer.lvList->model();
        while (model->rowCount(explorer.lvList->rootIndex()) < 10000 && clock.elapsed() < 60000) {
            const double before = double(sinceTick.nsecsElapsed()) / 1e6;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            stall = qMax(stall, qMin(before, double(sinceTick.nsecsElapsed()) / 1e6));
        }
        // Let the list lay out the rows it now has.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        worstStall = qMax(worstStall, stall);
        worstBusy = qMax(worstBusy, busy);
        worstWait = qMax(worstWait, double(clock.elapsed()));
        state.counters["rows"] = model->rowCount(explorer.lvList->rootIndex());
    }
    state.counters["max_stall_ms"] = worstStall;
    // The UI thread's own work in that gap (the rest is other programs).
    state.counters["max_busy_ms"] = worstBusy;
    state.counters["listed_after_ms"] = worstWait;
}
BENCHMARK(BM_ExplorerFolder20k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
