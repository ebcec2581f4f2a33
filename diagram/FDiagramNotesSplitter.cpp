/*
 * Lets the user resize a pane by dragging this bar. A left press on an open pane records the
 * global press y and the pane's height, each move sets a bounded fixed height, and the release
 * ends the drag and emits Moved.
 */
#include "FDiagramNotesSplitter.h"

#include <QMouseEvent>

TDiagramNotesSplitter::TDiagramNotesSplitter(QWidget *pane, QWidget *parent)
    : QWidget(parent), FPane(pane)
{
    setObjectName(QStringLiteral("Splitter1"));
    setFixedHeight(15);
    setCursor(Qt::SizeVerCursor);
}

void TDiagramNotesSplitter::mousePressEvent(QMouseEvent *event)
{
    // A closed pane is not resized.
    if (event->button() != Qt::LeftButton || !FPane || FPane->isHidden())
        return;
    FPressY = int(event->globalPosition().y());
    FPressHeight = FPane->height();
}

void TDiagramNotesSplitter::mouseMoveEvent(QMouseEvent *event)
{
    if (FPressY < 0 || !FPane)
        return;
    const int limit = parentWidget() ? parentWidget()->height() - 80 : 600;
    // Dragging up grows the pane: press at y 500 with height 100, move to 450, height 150. The
    // height is kept between 15 and the parent's height less 80.
    const int height = qBound(15, FPressHeight + FPressY - int(event->globalPosition().y()), qMax(15, limit));
    FPane->setFixedHeight(height);
}

void TDiagramNotesSplitter::mouseReleaseEvent(QMouseEvent *)
{
    if (FPressY >= 0) {
        FPressY = -1;
        emit Moved();
    }
}
