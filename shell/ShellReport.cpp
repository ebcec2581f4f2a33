#include "ShellReport.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QWindow>

namespace ShellReport {

void WriteWhenExposed(QMainWindow *window, const QString &fileName)
{
    auto *poll = new QTimer(window);
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, window, [window, poll, fileName] {
        if (!window->windowHandle() || !window->windowHandle()->isExposed())
            return;
        poll->stop();
        poll->deleteLater();
        QString report;
        report += QStringLiteral("window=%1\n").arg(window->winId());
        report += QStringLiteral("title=%1\n").arg(window->windowTitle());
        report += QStringLiteral("maximized=%1\n").arg(window->isMaximized() ? 1 : 0);
        for (QAction *action : window->menuBar()->actions()) {
            if (QMenu *menu = action->menu())
                report += QStringLiteral("menu=%1|%2\n").arg(menu->objectName(), menu->title());
        }
        QSaveFile file(fileName);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(report.toUtf8());
            file.commit();
        }
    });
    poll->start();
}

} // namespace ShellReport
