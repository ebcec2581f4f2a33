/*
 * Supports the editor tests. SetUp builds a temporary program folder that links the built modules
 * and data folders and lists the modules in CVPlugin.ini, points the desktop data and config
 * folders into a temporary directory, and fixes the start arguments. TearDown destroys the owned
 * objects and restores those globals. CreateMain, NewMap and Run fire the window or an action and
 * then drain the event loop with Spin. Windows reads the document windows from the SDI registry,
 * and WriteMap saves a two-sheet map with one topic.
 */
#include "DiagramTestSupport.h"

#include "CVOwnership.h"
#include "CVPlainSheetHost.h"
#include "FDiagram.h"
#include "ORBDiagramUI.h"
#include "ORBFrameManager.h"
#include "ORBGraphicFrame.h"
#include "ORBMainNode.h"
#include "ORBSDIManager.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTest>

#ifndef CV_DIAGRAM_MODULE_DIR
#define CV_DIAGRAM_MODULE_DIR CV_INSTALL_DIR
#endif

// Sends posted events, processes pending ones, then flushes deferred deletions, so objects
// released with deleteLater during those passes are gone before the caller checks. A positive ms
// then waits that long with events still running.
void Spin(int ms)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (ms > 0)
        QTest::qWait(ms);
}

void EditorTest::SetUp()
{
    // The data folder lives in dataHome and is discarded with it.
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    // Settings that the installation cannot take go here, not to the
    // user's real configuration.
    qputenv("XDG_CONFIG_HOME", (dataHome.path() + QStringLiteral("/config")).toUtf8());
    folder.WriteQuietSettings();
    QByteArray plugins;
    for (const char *module : {"CVEngine", "CVStdCtrls", "CVDiagram"}) {
        const QString file = QStringLiteral("lib%1.so").arg(QLatin1String(module));
        // A link to the built module: the one copy the editor links is the
        // one the shell loads (the quit test links an instrumented editor).
        const QString dir = qstrcmp(module, "CVDiagram") == 0 ? QStringLiteral(CV_DIAGRAM_MODULE_DIR)
                                                              : QStringLiteral(CV_INSTALL_DIR);
        QFile::link(dir + QLatin1Char('/') + file, folder.File(file));
        // Each module adds a section to the plugin list, e.g. "[CVEngine]" with
        // "Name=libCVEngine.so" and "IsPackaged=1".
        plugins += "[" + QByteArray(module) + "]\nName=" + file.toUtf8() + "\nIsPackaged=1\n\n";
    }
    folder.WriteFile(QStringLiteral("CVPlugin.ini"), plugins);
    // The icon palette, the command pictures and the sample maps as the
    // build lays them out.
    for (const char *data : {"DiagramRes", "DiagramCommands", "demo"})
        QFile::link(QStringLiteral(CV_INSTALL_DIR "/") + QLatin1String(data),
                    folder.File(QLatin1String(data)));
    // With only the program name as start argument, the start step opens a new map. TearDown
    // restores both settings.
    TDMUI::SetStartArguments({QStringLiteral("Corvanta")});
    TDMUI::SetRefreshDesktopCaches(false);
}

void EditorTest::TearDown()
{
    // Owned objects are destroyed and their deferred deletions flushed before the globals are
    // reset.
    CVOwnership::DestroyAll();
    Spin();
    TDMUI::SetStartArguments({});
    TDMUI::SetRefreshDesktopCaches(true);
}

TfrmMain *EditorTest::CreateMain()
{
    main = new TfrmMain;
    main->show(); // maximized: the start notification follows from the event loop
    main->activateWindow();
    QApplication::setActiveWindow(main);
    // Two passes: events posted while the first pass runs are handled by the second.
    Spin();
    Spin();
    return main;
}

QList<TfrmDiagram *> EditorTest::Windows() const
{
    QList<TfrmDiagram *> list;
    // A missing registry yields an empty list.
    for (int i = 0; ORBSDIManager && i < ORBSDIManager->Count(); ++i)
        if (auto *w = qobject_cast<TfrmDiagram *>(ORBSDIManager->GetItem(i)))
            list.append(w);
    return list;
}

TfrmDiagram *EditorTest::NewMap()
{
    DMUI->actNewFile->trigger();
    Spin();
    // The last registered window is taken as the new map, or null when there is none.
    return Windows().isEmpty() ? nullptr : Windows().last();
}

QString EditorTest::WriteFile(const QString &name, const QByteArray &content) const
{
    folder.WriteFile(name, content);
    return folder.File(name);
}

void EditorTest::Run(QAction *action)
{
    // Queued, so the trigger runs inside Spin's event processing rather than on the caller's
    // stack. The second Spin handles what the action posts.
    QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
    Spin();
    Spin();
}

void WriteMap(const QString &path, const QString &firstTopic)
{
    TORBFrameManager map;
    for (const QString &name : {QStringLiteral("甲"), QStringLiteral("乙")})
        CVAddPlainSheet(&map, name);
    auto *topic = new TORBMainNode;
    // The topic is attached to sheet 0, then given its text and placed at 1400,1300 at its own
    // size.
    topic->SetFrame(map.GetItem(0));
    map.GetItem(0)->AddNode(topic);
    topic->SetText(firstTopic);
    topic->SetBounds(1400, 1300, topic->Width(), topic->Height());
    map.FileName = path;
    map.Save();
}
