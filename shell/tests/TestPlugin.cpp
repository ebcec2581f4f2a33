// A tiny plug-in module for the shell's tests, built three times under the
// names TestPluginA, TestPluginB and TestPluginC (the last without an exit).
// It appends what happens to it to the file named by CV_TEST_PLUGIN_LOG and
// fails on request: CV_TEST_PLUGIN_FAIL lists "<name>:<what>" entries, with
// what = init (CVError), initstd (std::exception), initother (an int) or
// uninit (CVError from the exit). TestPluginU calls a function that nothing
// defines, so it must fail to load rather than crash when its entry runs.
// With CV_TEST_PLUGIN_QUIT set, its entry makes a real run of the program end
// by itself: error boxes go to the log as "error <message>" instead of the
// screen, and the program quits as soon as its event loop runs.

#include "CVError.h"
#include "CVOwnership.h"
#include "CVPrompt.h"
#include "ORBInterface.h"

#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>
#include <QObject>
#include <QTimer>

#include <stdexcept>

#ifndef CV_TEST_PLUGIN_NAME
#error CV_TEST_PLUGIN_NAME must name the module
#endif

namespace {

const QString kName = QStringLiteral(CV_TEST_PLUGIN_NAME);

void record(const QString &line)
{
    const QString path = qEnvironmentVariable("CV_TEST_PLUGIN_LOG");
    if (path.isEmpty())
        return;
    QFile log(path);
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write((line + QLatin1Char('\n')).toUtf8());
}

bool failing(const char *what)
{
    const QStringList requests = qEnvironmentVariable("CV_TEST_PLUGIN_FAIL").split(QLatin1Char(','));
    return requests.contains(kName + QLatin1Char(':') + QLatin1String(what));
}

// Runs when the module is loaded, so the log shows loads between entries.
struct LoadRecorder
{
    LoadRecorder() { record(QStringLiteral("load ") + kName); }
} loadRecorder;

// Stands in for a plug-in's user-interface module, owned by the application.
class TestModule : public QObject
{
public:
    ~TestModule() override { record(QStringLiteral("destroy module ") + kName); }
};

// The module's own reference, so that its exit can check the host's services.
CVPtr<ICVServices> ownServices;

class LoggingPrompt : public ICVPromptHandler
{
public:
    void ShowException(const QString &message) override { record(QStringLiteral("error ") + message); }
};
LoggingPrompt loggingPrompt;

void quitOnceRunning()
{
    CVPrompt::SetHandler(&loggingPrompt);
    // Asked again and again: a quit before the program's event loop runs
    // is not heard.
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, &QCoreApplication::quit);
    timer->start(50);
}

} // namespace

#ifdef CV_TEST_PLUGIN_UNRESOLVED
extern "C" void cvTestSymbolThatNobodyDefines();
#endif

CV_PLUGIN_EXPORT void CVPluginPrepare(int argc, char **argv)
{
    record(QStringLiteral("prepare ") + kName + QLatin1Char(' ')
           + (argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString()));
}

CV_PLUGIN_EXPORT void CVPluginInit(ICVServices *intf)
{
    record(QStringLiteral("init ") + kName);
    if (qEnvironmentVariableIsSet("CV_TEST_PLUGIN_QUIT"))
        quitOnceRunning();
#ifdef CV_TEST_PLUGIN_UNRESOLVED
    cvTestSymbolThatNobodyDefines();
#endif
    if (failing("init"))
        throw CVError(QStringLiteral("模块故障 ") + kName);
    if (failing("initstd"))
        throw std::runtime_error("standard failure");
    if (failing("initother"))
        throw 42;
    CVServices = intf;
    ownServices = intf;
    auto *module = new TestModule;
    module->setObjectName(QStringLiteral("module ") + kName);
    CVOwnership::Add(module);
}

#ifndef CV_TEST_PLUGIN_NO_UNINIT
CV_PLUGIN_EXPORT void CVPluginUninit()
{
    bool alive = false;
    if (ownServices) {
        CVPtr<ICVApplication> app = ownServices->getService<ICVApplication>();
        alive = app && app->GetMainForm();
    }
    record(QStringLiteral("uninit ") + kName + (alive ? QStringLiteral(" services-alive")
                                                        : QStringLiteral(" services-gone")));
    ownServices = nullptr;
    CVServices = nullptr;
    if (CVPrompt::Handler() == &loggingPrompt)
        CVPrompt::SetHandler(nullptr);
    if (failing("uninit"))
        throw CVError(QStringLiteral("exit failure"));
}
#endif
