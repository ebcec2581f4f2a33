#pragma once
// The tab row of the document page control. It tells a change of the current
// tab made by the user (mouse, wheel, keys) apart from one made by code,
// reports mouse presses and releases with their screen position, and reports
// a tab dragged off the row (its window is to float).

#include <QPoint>
#include <QTabBar>

class TCVTabBar : public QTabBar
{
    Q_OBJECT

public:
    explicit TCVTabBar(QWidget *parent = nullptr);

signals:
    void userChangedTab();
    void mouseDown(Qt::MouseButton button, const QPoint &globalPos);
    void mouseUp(Qt::MouseButton button, const QPoint &globalPos);
    // The left button pressed on tab index was dragged off the row;
    // offset: where the pointer took the tab, in the tab's coordinates.
    void tabDraggedOut(int index, const QPoint &globalPos, const QPoint &offset);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int FDragIndex = -1;
    QPoint FPressPos;
};
