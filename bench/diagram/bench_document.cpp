// The document life cycle in the editor, offscreen, in a real main window
// with the engine, the node controls and the editor loaded as plug-ins:
// opening a generated 100,000-topic map (the map of `cvbench generate
// 100000`: validate, window, read, scroll, first paint), saving it, closing
// it, and a 50,000-node FreeMind map read into a new sheet of a map.
// Run: QT_QPA_PLATFORM=offscreen [CV_BENCH_MAP=map.cv] bench/bench_document

#include "CVApplication.h"
#include "CVOwnership.h"
#include "CVPlainSheetHost.h"
#include "CVPrompt.h"
#include "FDiagram.h"
#include "FreemindMapGenerator.h"
#include "MapGenerator.h"
#include "ORBDiagramUI.h"
#include "ORBFrameManager.h"
#include "ORBGraphicFrame.h"
#include "ORBSDIManager.h"
#include "ORBScrollBox.h"
#include "ShellPaths.h"
#include "frmMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

QTemporaryDir *g_dir = nullptr;
QString g_map100k;
QString g_freemind50k;

void Spin()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Modified maps are closed without saving.
class TAnswerNo : public ICVPromptHandler
{
public:
    int MessageBox(QWidget *, const QString &, const QString &, CVPrompt::Buttons,
                   CVPrompt::Icon) override
    {
        return CVPrompt::IDNO;
    }
};

void WriteFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

// The program folder lists the built modules; the start step opens a new
// map, which the benchmarks close first.
TfrmMain *StartEditor(const QString &folder)
{
    QDir().mkpath(folder);
    ShellPaths::SetProgramFolder(folder);
    WriteFile(folder + QStringLiteral("Corvanta.ini"), "[Normal]\nCloseAppTip=0\nCVExt=0\nCVUpdate=0\n");
    QByteArray plugins;
    for (const char *module : {"CVEngine", "CVStdCtrls", "CVDiagram"}) {
        const QString file = QStringLiteral("lib%1.so").arg(QLatin1String(module));
        QFile::link(QStringLiteral(CV_INSTALL_DIR "/") + file, folder + file);
        plugins += "[" + QByteArray(module) + "]\nName=" + file.toUtf8() + "\nIsPackaged=1\n\n";
    }
    WriteFile(folder + QStringLiteral("CVPlugin.ini"), plugins);
    // The icon palette the editor reads at its start (without it, a warning box waits).
    QFile::link(QStringLiteral(CV_INSTALL_DIR "/DiagramRes"), folder + QStringLiteral("DiagramRes"));
    TDMUI::SetStartArguments({QStringLiteral("Corvanta")});
    TDMUI::SetRefreshDesktopCaches(false);
    auto *main = new TfrmMain;
    main->show();
    main->activateWindow();
    QApplication::setActiveWindow(main);
    Spin();
    Spin();
    return main;
}

// CV_BENCH_MAP names a map made beforehand (`cvbench generate 100000
// map.cv`), so that the peak memory is the editor's alone; without it the
// same map is made here.
void GenerateInputs()
{
    g_freemind50k = g_dir->filePath(QStringLiteral("big.mm"));
    WriteFile(g_freemind50k, GenerateFreemindMap(50000, 7));
    g_map100k = qEnvironmentVariable("CV_BENCH_MAP");
    if (!g_map100k.isEmpty() && QFile::exists(g_map100k))
        return;
    g_map100k = g_dir->filePath(QStringLiteral("map100k.cv"));
    TORBFrameManager map;
    TMapGeneratorOptions options;
    options.Topics = 100000;
    TMapGenerator(options).Fill([&](const QString &caption) { return CVAddPlainSheet(&map, caption); });
    map.FileName = g_map100k;
    map.Save();
}

TfrmDiagram *Last()
{
    return ORBSDIManager && ORBSDIManager->Count() > 0
               ? qobject_cast<TfrmDiagram *>(ORBSDIManager->GetItem(ORBSDIManager->Count() - 1))
               : nullptr;
}

void CloseAll()
{
    DMUI->actCloseAllExecute();
    Spin();
}

TfrmDiagram *Open(const QString &path)
{
    DMUI->OpenDocFile(path, oftCorvanta, false);
    TfrmDiagram *w = Last();
    // The first paint of the sheet in view.
    w->CurrentBox()->viewport()->repaint();
    return w;
}

void BM_EditorOpen100k(benchmark::State &state)
{
    CloseAll();
    for (auto _ : state) {
        TfrmDiagram *w = Open(g_map100k);
        state.PauseTiming();
        if (!w || w->CurrentFrame()->NodeTotal() < 100000)
            state.SkipWithError("the map did not open whole");
        CloseAll();
        state.ResumeTiming();
    }
    state.counters["peak_rss_mb"] = double(PeakRssKb()) / 1024.0;
}
BENCHMARK(BM_EditorOpen100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EditorSave100k(benchmark::State &state)
{
    CloseAll();
    const QString copy = g_dir->filePath(QStringLiteral("save100k.cv"));
    QFile::remove(copy);
    QFile::copy(g_map100k, copy);
    TfrmDiagram *w = Open(copy);
    for (auto _ : state) {
        w->SetIsChanged(true);
        if (!DMUI->SaveWindow(w, false) || w->IsChanged())
            state.SkipWithError("not saved");
    }
    CloseAll();
    state.counters["peak_rss_mb"] = double(PeakRssKb()) / 1024.0;
}
BENCHMARK(BM_EditorSave100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EditorClose100k(benchmark::State &state)
{
    CloseAll();
    for (auto _ : state) {
        state.PauseTiming();
        Open(g_map100k);
        Spin();
        state.ResumeTiming();
        CloseAll(); // the question (none: unmodified), the page and the sheets go
        state.PauseTiming();
        if (ORBSDIManager->Count() != 0)
            state.SkipWithError("the window stayed");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorClose100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportFreemind50kIntoSheet(benchmark::State &state)
{
    CloseAll();
    TAnswerNo no;
    CVPrompt::SetHandler(&no);
    for (auto _ : state) {
        state.PauseTiming();
        DMUI->actNewFileExecute();
        Spin();
        TfrmDiagram *w = Last();
        state.ResumeTiming();
        w->NewSheetByFileName(QStringLiteral("big"), g_freemind50k, oftFreeMind, nullptr, nullptr);
        w->CurrentBox()->viewport()->repaint();
        state.PauseTiming();
        if (w->SheetCount() != 4 || w->CurrentFrame()->NodeTotal() != 50000)
            state.SkipWithError("the sheet is not whole");
        CloseAll();
        state.ResumeTiming();
    }
    CVPrompt::SetHandler(nullptr);
}
BENCHMARK(BM_ImportFreemind50kIntoSheet)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CVApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QTemporaryDir dir;
    g_dir = &dir;
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    GenerateInputs();
    StartEditor(dir.filePath(QStringLiteral("Corvanta/")));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CVOwnership::DestroyAll();
    ShellPaths::SetProgramFolder(QString());
    return 0;
}
