/*
 * Draws the caption strip of a floating map window and turns the user's mouse gestures on it into
 * docking: a left press records where it started, a move with the left button held past the
 * platform's drag distance starts one docking drag of the form, and a left double-click docks the
 * form at once. Release and double-click clear the pressed state, so one press starts at most one
 * drag.
 */
#include "FDiagramDockGrip.h"

#include "CVColor.h"
#include "ORBDiagramClasses.h"
#include "ORBSDIForm.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

TDiagramDockGrip::TDiagramDockGrip(TORBSDIForm *form)
    : QWidget(form), FForm(form)
{
    setObjectName(QStringLiteral("pnlDockGrip"));
    setFixedHeight(GripHeight);
    setCursor(Qt::SizeAllCursor);
    setToolTip(QStringLiteral("拖到主窗口的标签栏上即可停靠（双击停靠）"));
}

void TDiagramDockGrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The strip uses the dock title bar's colour, with its bottom edge in a darker shade and the
    // caption in the ink InkFor picks for that colour.
    const QColor back = TColorToQColor(TORBDockTitleBar::BackColor);
    p.fillRect(rect(), back);
    p.setPen(back.darker(125));
    p.drawLine(rect().bottomLeft(), rect().bottomRight());
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(TORBDockTitleBar::InkFor(back));
    p.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
               FForm->windowTitle());
}

void TDiagramDockGrip::mousePressEvent(QMouseEvent *event)
{
    FPressed = event->button() == Qt::LeftButton;
    FPressPos = event->position().toPoint();
    event->accept();
}

void TDiagramDockGrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!FPressed || !(event->buttons() & Qt::LeftButton))
        return;
    // Example: a press at (5,5) and a move to (8,9) is a Manhattan length of 7, which starts
    // nothing while the drag distance is 10.
    if ((event->position().toPoint() - FPressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared first, so the moves that follow during the drag cannot start a second one.
    FPressed = false;
    // The pointer keeps its place in the window while it is dragged.
    FForm->StartDockDrag(mapTo(FForm, FPressPos));
    event->accept();
}

void TDiagramDockGrip::mouseReleaseEvent(QMouseEvent *event)
{
    FPressed = false;
    event->accept();
}

void TDiagramDockGrip::mouseDoubleClickEvent(QMouseEvent *event)
{
    FPressed = false;
    if (event->button() == Qt::LeftButton)
        FForm->Dock();
    event->accept();
}
