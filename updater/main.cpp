// CVUpdate: checks the site for a newer Corvanta and installs it. The main
// program starts it without arguments; it lives in the tray until it is done.

#include "DeferredRemoval.h"
#include "SingleInstance.h"
#include "UpdateRecovery.h"
#include "UpdaterConst.h"
#include "frmMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Before anything else: an update cut short is finished or undone, and
    // what earlier runs left behind is removed.
    CVUpdateRecovery::RecoverOwnProgramFolder(true);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("CVUpdate"));
    QApplication::setQuitOnLastWindowClosed(false);
    CVUpdater::LoadQtChineseTexts();

    int exitCode = 0;
    {
        const QString version = CVUpdater::CurrentVersion();
        CVSingleInstance instance(version);
        if (!instance.Acquire()) {
            instance.SendWakeUp();
            return 0;
        }
        TfrmMain form(CVUpdater::AppDir(), version);
        QObject::connect(&instance, &CVSingleInstance::WakeUp, &form, &TfrmMain::WMUserExists);
        QObject::connect(&form, &TfrmMain::Quit, &app, [](int exitCode) { QCoreApplication::exit(exitCode); });
        form.Start();
        exitCode = app.exec();
    }
    // The window is gone and a new start may run; what the update moved
    // aside is removed before the process ends (whatever is left goes at the
    // next start).
    CVDeferredRemoval::WaitForAll();
    return exitCode;
}
