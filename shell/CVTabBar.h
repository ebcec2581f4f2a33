#pragma once
// The tab row of the document page control. It tells a change of the current
// tab made by the user (mouse, wheel, keys) apart from one made by code, and
// reports mouse presses and releases with their screen position.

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

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
