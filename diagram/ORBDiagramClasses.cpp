#include "ORBDiagramClasses.h"

#include "DiagramIcons.h"

#include <QDockWidget>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

TColor TORBDockTitleBar::BackColor = 0;

namespace {
// Relative luminance and contrast ratio as the accessibility guidelines
// define them.
double luminance(const QColor &c)
{
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

TORBDockTitleBar::TORBDockTitleBar(QDockWidget *dock)
    : QWidget(dock), FDock(dock)
{
    setFixedHeight(BarHeight);
}

QColor TORBDockTitleBar::InkFor(const QColor &back)
{
    // Black or white: one of them contrasts at least 4.5 : 1 with any colour.
    const QColor dark(Qt::black);
    return contrast(dark, back) >= contrast(Qt::white, back) ? dark : QColor(Qt::white);
}

QPixmap TORBDockTitleBar::CloseImage(const QColor &back)
{
    return DiagramIcons::Close(InkFor(back));
}

void TORBDockTitleBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, TColorToQColor(BackColor));
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    // A light caption on a dark bar and a dark one on a light bar; the
    // close image likewise.
    const QColor back = TColorToQColor(BackColor);
    p.setPen(InkFor(back));
    if (FPng.isNull() || FPngBack != back) {
        FPng = CloseImage(back);
        FPngBack = back;
    }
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
