#include "ShellReport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

namespace ShellReport {

namespace {

// Milliseconds since the process started (the kernel's start time, so the
// program's loading counts too), -1 when unknown.
qint64 MsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // Fields after the command name in parentheses; the start time is the
    // 22nd field, in clock ticks after boot.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    const double upSeconds = uptime.readAll().split(' ').value(0).toDouble();
    const double ticks = double(sysconf(_SC_CLK_TCK));
    if (ticks <= 0 || upSeconds <= 0)
        return -1;
    return qint64((upSeconds - startTicks / ticks) * 1000.0);
}

void Write(const QString &fileName, const QString &report)
{
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(report.toUtf8());
        file.commit();
    }
}

// Adds, at the first paint of a sheet's view, when that was (the map is on
// screen).
class TSheetPaintWatch : public QObject
{
public:
    TSheetPaintWatch(const QString &fileName, const QString &report)
        : m_fileName(fileName), m_report(report)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->parent()
            && watched->parent()->objectName() == QLatin1String("FrameBox")) {
            qApp->removeEventFilter(this);
            // After the paint itself.
            const QString fileName = m_fileName;
            const QString report = m_report;
            QTimer::singleShot(0, qApp, [fileName, report] {
                Write(fileName, report + QStringLiteral("sheet_painted_ms=%1\n").arg(MsSinceProcessStart()));
            });
            deleteLater();
        }
        return false;
    }

private:
    QString m_fileName;
    QString m_report;
};

} // namespace

void WriteWhenExposed(QMainWindow *window, const QString &fileName)
{
    auto *poll = new QTimer(window);
    poll->setInterval(10);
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
        report += QStringLiteral("exposed_ms=%1\n").arg(MsSinceProcessStart());
        Write(fileName, report);
        new TSheetPaintWatch(fileName, report);
    });
    poll->start();
}

} // namespace ShellReport
