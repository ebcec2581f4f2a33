// Map windows leaving the host's tab bar and docking back, in a real main
// window of the shell (offscreen): a window holding the 100,000 topics of
// `cvbench generate 100000 ... --sheets 2`, floated and docked again, each
// measured up to the end of the events it causes (the first paints of the
// window in its new place included). No topic is touched on the way.

#include "BenchEditorHost.h"
#include "CVFrameManagerRegistry.h"
#include "CVTabSet.h"
#include "FDiagram.h"
#include "MapGenerator.h"
#include "ORBDiagramUI.h"
#include "ORBGraphicFrame.h"
#include "frmMain.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTabBar>

#include <benchmark/benchmark.h>


namespace {

void Spin()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

TBenchEditorHost &Host()
{
    static TBenchEditorHost *host = [] {
        auto *made = new TBenchEditorHost; // lives to the end of the program
        made->StartEditor();
        return made;
    }();
    return *host;
}

TfrmDiagram *BigMap()
{
    static QPointer<TfrmDiagram> map;
    if (map)
        return map;
    Host();
    auto *w = new TfrmDiagram(false, CVFrameManagerClassOf(oftCorvanta));
    w->DoCreate(); // docked as a page by the host
    TMapGeneratorOptions options;
    options.Topics = 100000;
    options.Sheets = 2;
    TMapGenerator(options).Fill([w](const QString &caption) {
        QTabBar *tabs = nullptr;
        TORBGraphicFrame *frame = nullptr;
        w->OnInitFrame(nullptr, caption, tabs, frame);
        return frame;
    });
    w->SelectSheet(0);
    Spin();
    map = w;
    return w;
}

double Topics(TfrmDiagram *w)
{
    double total = 0;
    for (int i = 0; i < w->FrameManager->Count(); ++i)
        total += w->FrameManager->GetItem(i)->NodeTotal();
    return total;
}

void Undock(TfrmDiagram *w)
{
    TCVTabSet *tabs = Host().Main->TabSet();
    tabs->UndockPage(tabs->indexOf(w), tabs->mapToGlobal(QPoint(200, 200)), QPoint(20, 10), false);
    Spin();
}

void Dock(TfrmDiagram *w)
{
    w->Dock(Host().Main->TabSet()->mapToGlobal(QPoint(20, 8)));
    Spin();
}

void BM_Undock100k(benchmark::State &state)
{
    TfrmDiagram *w = BigMap();
    state.counters["topics"] = Topics(w);
    for (auto _ : state) {
        Undock(w);
        state.PauseTiming();
        if (!w->IsFloating())
            state.SkipWithError("the window did not float");
        Dock(w);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Undock100k)->Unit(benchmark::kMillisecond);

void BM_Dock100k(benchmark::State &state)
{
    TfrmDiagram *w = BigMap();
    state.counters["topics"] = Topics(w);
    for (auto _ : state) {
        state.PauseTiming();
        Undock(w);
        state.ResumeTiming();
        Dock(w);
        state.PauseTiming();
        if (w->IsFloating())
            state.SkipWithError("the window did not dock");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Dock100k)->Unit(benchmark::kMillisecond);

} // namespace
