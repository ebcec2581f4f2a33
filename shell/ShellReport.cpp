#include "ShellReport.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSaveFile>
#include <QSet>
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

// Keeps the report and adds to it: at the first paint of a sheet's view, when
// that was (the map is on screen); when a dialog closes with OK (an open or
// import command starts reading), when that was, and then when a sheet not
// painted before is first painted (the map it read is on screen).
class TReportWatch : public QObject
{
public:
    TReportWatch(const QString &fileName, const QString &report)
        : m_fileName(fileName), m_report(report)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            if (watched->parent() && watched->parent()->objectName() == QLatin1String("FrameBox"))
                SheetPainted(watched);
            break;
        case QEvent::Hide:
            // The result is set before the dialog hides.
            if (auto *dialog = qobject_cast<QDialog *>(watched); dialog && dialog->isWindow()
                && dialog->result() == QDialog::Accepted) {
                Add(QStringLiteral("dialog=%1\ndialog_accepted_ms=%2\n")
                        .arg(dialog->windowTitle())
                        .arg(MsSinceProcessStart()));
                m_waitingForSheet = true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void SheetPainted(QObject *view)
    {
        const bool first = !m_firstPaintSeen;
        const bool fresh = !m_painted.contains(view);
        m_firstPaintSeen = true;
        if (fresh) {
            m_painted.insert(view);
            connect(view, &QObject::destroyed, this, [this, view] { m_painted.remove(view); });
        }
        const bool afterDialog = m_waitingForSheet && fresh;
        if (afterDialog)
            m_waitingForSheet = false;
        if (!first && !afterDialog)
            return;
        // After the paint itself.
        QTimer::singleShot(0, this, [this, first, afterDialog] {
            const qint64 now = MsSinceProcessStart();
            if (first)
                Add(QStringLiteral("sheet_painted_ms=%1\n").arg(now));
            if (afterDialog)
                Add(QStringLiteral("sheet_after_dialog_ms=%1\n").arg(now));
        });
    }

    void Add(const QString &lines)
    {
        m_report += lines;
        Write(m_fileName, m_report);
    }

    QString m_fileName;
    QString m_report;
    QSet<const QObject *> m_painted;
    bool m_firstPaintSeen = false;
    bool m_waitingForSheet = false;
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
        new TReportWatch(fileName, report);
    });
    poll->start();
}

} // namespace ShellReport
