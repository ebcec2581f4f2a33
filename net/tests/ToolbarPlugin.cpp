// A plug-in module for the real-window test of the sharing module: it hands
// the host a toolbar with two buttons, as the editor module does, and
// reports to the file named by CV_TEST_TOOLBAR_REPORT
//   - once the toolbar is on screen, one line per toolbar entry:
//     "action=<objectName>|<tool tip>|<1 for a separator>|<x>,<y>,<w>,<h>"
//     with the button's place on the screen,
//   - "opened=<address>" for every web address the program hands to the
//     desktop (recorded here instead of starting a browser).

#include "ORBInterface.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <tuple>

namespace {

void Report(const QString &line)
{
    QFile file(qEnvironmentVariable("CV_TEST_TOOLBAR_REPORT"));
    if (file.open(QIODevice::Append))
        file.write((line + QLatin1Char('\n')).toUtf8());
}

QIcon Square(const QColor &colour)
{
    QPixmap image(32, 32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(5, 5, 22, 22), colour);
    return QIcon(image);
}

class DesktopRecorder : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl &url) { Report(QStringLiteral("opened=") + url.toString()); }
};

void ReportWhenShown(QToolBar *toolbar)
{
    auto *poll = new QTimer(toolbar);
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, toolbar, [toolbar, poll] {
        QWindow *window = toolbar->window()->windowHandle();
        if (!window || !window->isExposed() || !toolbar->isVisible())
            return;
        poll->stop();
        for (QAction *action : toolbar->actions()) {
            const QWidget *button = toolbar->widgetForAction(action);
            const QRect place = button ? QRect(button->mapToGlobal(QPoint(0, 0)), button->size()) : QRect();
            Report(QStringLiteral("action=%1|%2|%3|%4,%5,%6,%7")
                       .arg(action->objectName(), action->toolTip())
                       .arg(action->isSeparator() ? 1 : 0)
                       .arg(place.x())
                       .arg(place.y())
                       .arg(place.width())
                       .arg(place.height()));
        }
    });
    poll->start();
}

} // namespace

CV_PLUGIN_EXPORT void CVPluginInit(ICVServices *intf)
{
    CVPtr<ICVApplication> app = intf->getService<ICVApplication>();
    QMainWindow *mainWindow = app ? app->GetMainForm() : nullptr;
    if (!mainWindow)
        return;
    auto *toolbar = new QToolBar(QStringLiteral("工具栏"), mainWindow);
    toolbar->setObjectName(QStringLiteral("tbTest"));
    toolbar->setIconSize(QSize(32, 32));
    for (const auto &[name, text, colour] :
         {std::tuple{"actNew", "新建", QColor(0x3C, 0xA0, 0x50)}, std::tuple{"actOpen", "打开", QColor(0xE0, 0x90, 0x20)}}) {
        QAction *action = toolbar->addAction(Square(colour), QString::fromUtf8(text));
        action->setObjectName(QLatin1String(name));
    }
    mainWindow->addToolBar(toolbar);
    app->SetToolbar(toolbar);

    auto *desktop = new DesktopRecorder;
    desktop->setParent(toolbar);
    QDesktopServices::setUrlHandler(QStringLiteral("http"), desktop, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), desktop, "open");
    ReportWhenShown(toolbar);
}

CV_PLUGIN_EXPORT void CVPluginUninit()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

#include "ToolbarPlugin.moc"
