/*
 * Prepares a temporary program folder with linked engine and control libraries, a generated
 * plug-in list and settings file, and linked resource folders. It then opens the shell's main
 * window on that folder and finds the editor module's entry in the library already loaded.
 * StartEditor and StopEditor then build and tear down the editor interface on demand.
 */
#include "BenchEditorHost.h"

#include "FDiagram.h"
#include "ORBDiagramUI.h"
#include "ShellPaths.h"
#include "frmMain.h"

#include <QCoreApplication>
#include <QFile>

#include <dlfcn.h>

namespace {

// Runs posted events, then other pending ones, so queued work settles before the caller goes on.
void Spin()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void Write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

} // namespace

TBenchEditorHost::TBenchEditorHost()
{
    const QString folder = Dir.path() + QStringLiteral("/");
    qputenv("XDG_DATA_HOME", (folder + QStringLiteral("data")).toUtf8());
    ShellPaths::SetProgramFolder(folder);
    QByteArray plugins;
    for (const char *module : {"CVEngine", "CVStdCtrls"}) {
        const QString file = QStringLiteral("lib%1.so").arg(QLatin1String(module));
        QFile::link(QStringLiteral(CV_INSTALL_DIR "/") + file, folder + file);
        plugins += "[" + QByteArray(module) + "]\nName=" + file.toUtf8() + "\n\n";
    }
    Write(folder + QStringLiteral("CVPlugin.ini"), plugins);
    for (const char *data : {"DiagramRes", "DiagramCommands"})
        QFile::link(QStringLiteral(CV_INSTALL_DIR "/") + QLatin1String(data), folder + QLatin1String(data));
    Write(folder + QStringLiteral("Corvanta.ini"), "[Normal]\nCloseAppTip=0\nCVExt=0\nCVUpdate=0\n");
    TDMUI::SetStartArguments({QStringLiteral("Corvanta")});
    TDMUI::SetRefreshDesktopCaches(false);

    Main = new TfrmMain;
    Main->setWindowState(Qt::WindowNoState); // no start step: the cases open the maps
    Main->resize(1600, 1000);
    Main->show();
    Spin();
    // RTLD_NOLOAD gives a handle only to a library already in the process, so it never loads a
    // second copy.
    void *self = dlopen(CV_INSTALL_DIR "/libCVDiagram.so", RTLD_NOW | RTLD_NOLOAD);
    m_diagramInit = reinterpret_cast<void (*)(ICVServices *)>(dlsym(self, "CVPluginInit"));
}

void TBenchEditorHost::StartEditor()
{
    // Runs the entry only while DMUI is null, so repeated calls without StopEditor do nothing.
    if (!DMUI && m_diagramInit)
        m_diagramInit(Main->Services());
}

void TBenchEditorHost::StopEditor()
{
    for (TfrmDiagram *w : Main->findChildren<TfrmDiagram *>())
        delete w;
    delete DMUI;
    Spin();
}
