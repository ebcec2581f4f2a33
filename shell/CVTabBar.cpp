/*
 * Wraps QTabBar's own handlers. Each compares the current index before and after the base handler
 * and emits userChangedTab only when it changed, so setCurrentIndex from code raises nothing. A
 * left press remembers its tab and position. The first move beyond the row plus a margin emits
 * tabDraggedOut once and clears that press.
 */
#include "CVTabBar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <utility>

TCVTabBar::TCVTabBar(QWidget *parent)
    : QTabBar(parent)
{
    setObjectName(QStringLiteral("TabSetBar"));
}

void TCVTabBar::mousePressEvent(QMouseEvent *event)
{
    FDragIndex = event->button() == Qt::LeftButton ? tabAt(event->position().toPoint()) : -1;
    FPressPos = event->position().toPoint();
    const int before = currentIndex();
    QTabBar::mousePressEvent(event);
    if (currentIndex() != before)
        emit userChangedTab();
    // Taken here, so a right press does not travel on to the page control.
    event->accept();
    emit mouseDown(event->button(), event->globalPosition().toPoint());
}

void TCVTabBar::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Off the row by more than its height: the tab leaves the bar. Moving
    // along the row keeps it.
    const int margin = qMax(height(), 12);
    if (FDragIndex >= 0 && (event->buttons() & Qt::LeftButton)
        && !rect().adjusted(-margin, -margin, margin, margin).contains(pos)) {
        const int index = std::exchange(FDragIndex, -1);
        const QPoint offset = FPressPos - tabRect(index).topLeft();
        emit tabDraggedOut(index, event->globalPosition().toPoint(), offset);
        event->accept();
        return;
    }
    QTabBar::mouseMoveEvent(event);
}

void TCVTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    // A release ends any pending drag, so a later move without a new press never drags a tab out.
    FDragIndex = -1;
    QTabBar::mouseReleaseEvent(event);
    event->accept();
    emit mouseUp(event->button(), event->globalPosition().toPoint());
}

void TCVTabBar::wheelEvent(QWheelEvent *event)
{
    const int before = currentIndex();
    QTabBar::wheelEvent(event);
    if (currentIndex() != before)
        emit userChangedTab();
}

void TCVTabBar::keyPressEvent(QKeyEvent *event)
{
    const int before = currentIndex();
    QTabBar::keyPressEvent(event);
    if (currentIndex() != before)
        emit userChangedTab();
}
