// CVUpdate: checks the site for a newer Corvanta and installs it. The main
// program starts it without arguments; it lives in the tray until it is done.

#include "SingleInstance.h"
#include "UpdateRecovery.h"
#include "UpdateWorker.h"
#include "UpdaterConst.h"
#include "frmMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Before anything else: an update cut short is finished or undone, and
    // what earlier runs left behind is removed.
    const CVUpdateRecovery::Outcome recovery = CVUpdateRecovery::RecoverOwnProgramFolder(true);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("CVUpdate"));
    QApplication::setQuitOnLastWindowClosed(false);
    CVUpdater::LoadQtChineseTexts();

    const QString version = CVUpdater::CurrentVersion();
    CVSingleInstance instance(version);
    if (!instance.Acquire()) {
        instance.SendWakeUp();
        return 0;
    }

    TfrmMain form(CVUpdater::AppDir(), version);
    // A repair that failed is said before anything else.
    form.Worker()->StartupRecovery = recovery;
    QObject::connect(&instance, &CVSingleInstance::WakeUp, &form, &TfrmMain::WMUserExists);
    QObject::connect(&form, &TfrmMain::Quit, &app, [](int exitCode) { QCoreApplication::exit(exitCode); });
    form.Start();
    return app.exec();
}
