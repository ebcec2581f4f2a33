#include "ORBDiagramClasses.h"

#include "DiagramIcons.h"

#include <QDockWidget>
#include <QMouseEvent>
#include <QPainter>

TColor TORBDockTitleBar::BackColor = 0;

TORBDockTitleBar::TORBDockTitleBar(QDockWidget *dock)
    : QWidget(dock), FDock(dock), FPng(DiagramIcons::Close())
{
    setFixedHeight(BarHeight);
}

void TORBDockTitleBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, TColorToQColor(BackColor));
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    // A light caption on a dark bar and a dark one on a light bar.
    const QColor back = TColorToQColor(BackColor);
    p.setPen(back.lightness() < 128 ? Qt::white : Qt::black);
    p.drawText(QRect(r.left() + 2, r.top() + 3, r.width() - 22, r.height() - 3),
               Qt::AlignLeft | Qt::AlignTop, FDock->windowTitle());
    p.drawPixmap(r.right() - 17, r.top() + 2, FPng);
}

void TORBDockTitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && CloseRect().contains(event->position().toPoint())) {
        FDock->close();
        event->accept();
        return;
    }
    event->ignore(); // the dock widget drags the panel
}
