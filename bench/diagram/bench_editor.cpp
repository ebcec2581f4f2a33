// The map editor in a real main window of the shell (offscreen): the
// module's start, a new map up to its first paint, a sheet switch in a
// 100,000-topic map, and a burst of change reports from a sheet.

#include "BenchEditorHost.h"
#include "CVFrameManagerRegistry.h"
#include "FDiagram.h"
#include "MapGenerator.h"
#include "ORBDiagramUI.h"
#include "ORBGraphicFrame.h"
#include "ORBScrollBox.h"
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
    static TBenchEditorHost *host = new TBenchEditorHost; // lives to the end of the program
    return *host;
}

// Counts paints of one widget.
class TPaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Cost of loading the editor plug-in into a running host: building its
// actions, menus, toolbar, add-document button and settings pages.
void BM_PluginStartFirst(benchmark::State &state)
{
    TBenchEditorHost &host = Host();
    for (auto _ : state)
        host.StartEditor();
}
BENCHMARK(BM_PluginStartFirst)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PluginStart(benchmark::State &state)
{
    TBenchEditorHost &host = Host();
    for (auto _ : state) {
        state.PauseTiming();
        host.StopEditor();
        state.ResumeTiming();
        host.StartEditor();
    }
}
BENCHMARK(BM_PluginStart)->Unit(benchmark::kMillisecond);

// New map: the window, its three sheets, docking as a page, the central
// topics of the first activation, up to the first paint of its sheet.
void BM_NewMap(benchmark::State &state)
{
    TBenchEditorHost &host = Host();
    host.StartEditor();
    for (auto _ : state) {
        DMUI->actNewFile->trigger();
        TfrmDiagram *w = DMUI->CurrentWindow();
        TPaintCounter counter;
        w->CurrentBox()->viewport()->installEventFilter(&counter);
        while (counter.paints == 0)
            QCoreApplication::processEvents();
        state.PauseTiming();
        if (w->CurrentFrame()->Count() != 1)
            state.SkipWithError("no central topic");
        w->CurrentBox()->viewport()->removeEventFilter(&counter);
        delete w;
        Spin();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewMap)->Unit(benchmark::kMillisecond);

// A map window holding the 100,000 topics of `cvbench generate 100000 ...
// --sheets 2`, its sheets made through the window as a reader makes them.
TfrmDiagram *BigMap()
{
    static QPointer<TfrmDiagram> map;
    if (map)
        return map;
    Host().StartEditor();
    auto *w = new TfrmDiagram(false, CVFrameManagerClassOf(oftCorvanta));
    w->DoCreate();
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

// Switching sheets: the other sheet to the front and painted.
void BM_SheetSwitch100k(benchmark::State &state)
{
    TfrmDiagram *w = BigMap();
    state.counters["topics"] = double(w->FrameManager->GetItem(0)->NodeTotal()
                                      + w->FrameManager->GetItem(1)->NodeTotal());
    for (auto _ : state) {
        w->tsDoc->setCurrentIndex(1 - w->tsDoc->currentIndex());
        w->CurrentBox()->viewport()->repaint();
    }
}
BENCHMARK(BM_SheetSwitch100k)->Unit(benchmark::kMillisecond);

// 100,000 change reports from a sheet (as an edit of every topic sends
// them): the first marks the map modified, the rest find it so.
void BM_ChangeReports100k(benchmark::State &state)
{
    TfrmDiagram *w = BigMap();
    TORBGraphicFrame *frame = w->CurrentFrame();
    TORBGraphicNode *topic = frame->GetItem(0);
    for (auto _ : state) {
        state.PauseTiming();
        w->SetIsChanged(false);
        state.ResumeTiming();
        for (int i = 0; i < 100000; ++i)
            frame->OnNodeChanged(topic);
    }
    if (!w->IsChanged())
        state.SkipWithError("the map was not marked modified");
}
BENCHMARK(BM_ChangeReports100k)->Unit(benchmark::kMillisecond);

} // namespace
