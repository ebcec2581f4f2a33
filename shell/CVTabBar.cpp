#include "CVTabBar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

TCVTabBar::TCVTabBar(QWidget *parent)
    : QTabBar(parent)
{
    setObjectName(QStringLiteral("TabSetBar"));
}

void TCVTabBar::mousePressEvent(QMouseEvent *event)
{
    const int before = currentIndex();
    QTabBar::mousePressEvent(event);
    if (currentIndex() != before)
        emit userChangedTab();
    // Taken here, so a right press does not travel on to the page control.
    event->accept();
    emit mouseDown(event->button(), event->globalPosition().toPoint());
}

void TCVTabBar::mouseReleaseEvent(QMouseEvent *event)
{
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
