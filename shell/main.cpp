// The program block: the application object, the main window, the message
// loop, and afterwards the owned forms and modules destroyed newest first
// (documents, plug-in modules, the main window).

#include "CVApplication.h"
#include "CVOwnership.h"
#include "CVPrompt.h"
#include "ORBPluginManager.h"
#include "ShellCloseRequests.h"
#include "ShellDisplay.h"
#include "ShellIcons.h"
#include "ShellReport.h"
#include "frmMain.h"

#include "UpdateRecovery.h"

#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Before anything else: an update cut short is finished or undone. One
    // that cannot be is said once the window is up.
    QString unfinishedUpdate;
    CVUpdateRecovery::RecoverOwnProgramFolder(false, &unfinishedUpdate);

    QByteArray why;
    if (!ShellDisplay::Available(argc, argv, &why)) {
        std::fprintf(stderr,
                     "Corvanta: no display available (%s).\n"
                     "Corvanta is a desktop program and needs an X or Wayland session.\n"
                     "Corvanta 需要图形界面，但找不到可用的显示。\n",
                     why.constData());
        return 1;
    }

    // Modules may begin work that needs no window (the editor reads the map
    // named on the command line) while the application and window are made.
    TORBPluginManager().Prepare(argc, argv);

    CVApplication app(argc, argv);
    QApplication::setWindowIcon(ShellIcons::ProgramIcon());

    auto *mainWindow = new TfrmMain;
    mainWindow->show();
    if (!unfinishedUpdate.isEmpty())
        QTimer::singleShot(0, mainWindow, [mainWindow, unfinishedUpdate] {
            CVPrompt::MessageBox(mainWindow, unfinishedUpdate, QStringLiteral("自动更新"), CVPrompt::MB_OK,
                                 CVPrompt::MB_ICONWARNING);
        });
    ShellCloseRequests closeRequests(mainWindow);
    const QString reportFile = qEnvironmentVariable("CORVANTA_WINDOW_REPORT");
    if (!reportFile.isEmpty())
        ShellReport::WriteWhenExposed(mainWindow, reportFile);
    const int result = app.exec();

    CVOwnership::DestroyAll();
    return result;
}
