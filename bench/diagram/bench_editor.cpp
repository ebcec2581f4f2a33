// The map editor in a real main window of the shell (offscreen): the
// module's start, a new map up to its first paint, a sheet switch in a
// 100,000-topic map, and a burst of change reports from a sheet.

#include "CVFrameManagerRegistry.h"
#include "FDiagram.h"
#include "MapGenerator.h"
#include "ORBDiagramUI.h"
#include "ORBGraphicFrame.h"
#include "ORBScrollBox.h"
#include "ShellPaths.h"
#include "frmMain.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTabBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <dlfcn.h>

namespace {

void Spin()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A main window whose program folder lists the engine and the node
// controls; the editor's entry is called by the cases themselves.
struct THost
{
    QTemporaryDir dir;
    TfrmMain *main = nullptr;
    void (*diagramInit)(ICVServices *) = nullptr;

    THost()
    {
        const QString folder = dir.path() + QStringLiteral("/");
        qputenv("XDG_DATA_HOME", (folder + QStringLiteral("data")).toUtf8());
        ShellPaths::SetProgramFolder(folder);
        QByteArray plugins;
        for (const char *module : {"CVEngine", "CVStdCtrls"}) {
            const QString file = QStringLiteral("lib%1.so").arg(QLatin1String(module));
            QFile::link(QStringLiteral(CV_INSTALL_DIR "/") + file, folder + file);
            plugins += "[" + QByteArray(module) + "]\nName=" + file.toUtf8() + "\n\n";
        }
        Write(folder + QStringLiteral("CVPlugin.ini"), plugins);
        Write(folder + QStringLiteral("Corvanta.ini"), "[Normal]\nCloseAppTip=0\nCVExt=0\nCVUpdate=0\n");
        TDMUI::SetStartArguments({QStringLiteral("Corvanta")});
        TDMUI::SetRefreshDesktopCaches(false);

        main = new TfrmMain;
        main->setWindowState(Qt::WindowNoState); // no start step: the cases open the maps
        main->resize(1600, 1000);
        main->show();
        Spin();
        // The editor module this program links is the one the host would load.
        void *self = dlopen(CV_INSTALL_DIR "/libCVDiagram.so", RTLD_NOW | RTLD_NOLOAD);
        diagramInit = reinterpret_cast<void (*)(ICVServices *)>(dlsym(self, "CVPluginInit"));
    }
    static void Write(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }
    void StartEditor()
    {
        if (!DMUI)
            diagramInit(main->Services());
    }
    void StopEditor()
    {
        for (TfrmDiagram *w : main->findChildren<TfrmDiagram *>())
            delete w;
        delete DMUI;
        Spin();
    }
};

THost &Host()
{
    static THost *host = new THost; // lives to the end of the program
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

// The editor's entry in a running host: the command table, its items in
// the host's menus, the toolbar, the add-document button, the settings pages.
void BM_PluginStartFirst(benchmark::State &state)
{
    THost &host = Host();
    for (auto _ : state)
        host.StartEditor();
}
BENCHMARK(BM_PluginStartFirst)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PluginStart(benchmark::State &state)
{
    THost &host = Host();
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
    THost &host = Host();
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
