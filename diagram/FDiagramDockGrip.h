#pragma once
// The strip along the top of a floating map window: the window's caption on
// the skin's colour, and the handle by which the window is dragged back onto
// the host's tab bar (a double-click docks it at once). Hidden while the
// window is a page.
#include <QPoint>
#include <QWidget>

class TORBSDIForm;

class TDiagramDockGrip : public QWidget
{
    Q_OBJECT

public:
    explicit TDiagramDockGrip(TORBSDIForm *form);

    static constexpr int GripHeight = 20;
    QSize sizeHint() const override { return QSize(80, GripHeight); }
    QSize minimumSizeHint() const override { return QSize(20, GripHeight); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    TORBSDIForm *FForm;
    QPoint FPressPos;
    bool FPressed = false;
};
