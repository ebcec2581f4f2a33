// CVUpdate: checks the site for a newer Corvanta and installs it. The main
// program starts it without arguments; it lives in the tray until it is done.

#include "SingleInstance.h"
#include "UpdateRecovery.h"
#include "UpdaterConst.h"
#include "frmMain.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char **argv)
{
    // Before anything else: an update cut short is finished or undone, and
    // what earlier runs left behind is removed.
    CVUpdateRecovery::RecoverOwnProgramFolder(true);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("CVUpdate"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own Chinese texts, so that standard buttons read 确定, 是, 否.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    else
        qWarning("CVUpdate: Qt's Chinese translations (qtbase_zh_CN) are not installed");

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
    return app.exec();
}
