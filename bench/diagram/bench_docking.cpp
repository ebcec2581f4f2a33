// Map windows leaving the host's tab bar and docking back, in a real main
// window of the shell (offscreen): a window holding the 100,000 topics of
// `cvbench generate 100000 ... --sheets 2`, floated and docked again, each
// measured up to the end of the events it causes (the first paints of the
// window in its new place included). No topic is touched on the way.

#include "CVFrameManagerRegistry.h"
#include "CVTabSet.h"
#include "FDiagram.h"
#include "MapGenerator.h"
#include "ORBDiagramUI.h"
#include "ORBGraphicFrame.h"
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
// controls, with the editor's entry called here.
struct THost
{
    QTemporaryDir dir;
    TfrmMain *main = nullptr;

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
        // The palette and the command pictures as the build lays them out.
        for (const char *data : {"DiagramRes", "DiagramCommands"})
            QFile::link(QStringLiteral(CV_INSTALL_DIR "/") + QLatin1String(data), folder + QLatin1String(data));
        Write(folder + QStringLiteral("Corvanta.ini"), "[Normal]\nCloseAppTip=0\nCVExt=0\nCVUpdate=0\n");
        TDMUI::SetStartArguments({QStringLiteral("Corvanta")});
        TDMUI::SetRefreshDesktopCaches(false);
        main = new TfrmMain;
        main->setWindowState(Qt::WindowNoState);
        main->resize(1600, 1000);
        main->show();
        Spin();
        void *self = dlopen(CV_INSTALL_DIR "/libCVDiagram.so", RTLD_NOW | RTLD_NOLOAD);
        auto init = reinterpret_cast<void (*)(ICVServices *)>(dlsym(self, "CVPluginInit"));
        if (init && !DMUI)
            init(main->Services());
    }
    static void Write(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }
};

THost &Host()
{
    static THost *host = new THost; // lives to the end of the program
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
    TCVTabSet *tabs = Host().main->TabSet();
    tabs->UndockPage(tabs->indexOf(w), tabs->mapToGlobal(QPoint(200, 200)), QPoint(20, 10), false);
    Spin();
}

void Dock(TfrmDiagram *w)
{
    w->Dock(Host().main->TabSet()->mapToGlobal(QPoint(20, 8)));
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
