#pragma once
// Replaces QDockWidget's own title bar on the editor's side panels so it
// takes the skin's colour. Only a press on the close image is handled here;
// every other press goes on to the dock widget, which keeps panel dragging.
#include "CVColor.h"

#include <QPixmap>
#include <QWidget>

class QDockWidget;

class TORBDockTitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit TORBDockTitleBar(QDockWidget *dock);

    static constexpr int BarHeight = 20;
    // Fill colour of every bar; black until the skin gives its colour.
    static TColor BackColor;

    QSize sizeHint() const override { return QSize(40, BarHeight); }
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Where the close image is drawn, in the bar's coordinates.
    QRect CloseRect() const { return QRect(width() - 18, 2, 16, 16); }
    // The ink that stands out on a bar of colour back: black on a light bar,
    // white on a dark one (whichever contrasts more).
    static QColor InkFor(const QColor &back);
    // The close image as drawn on a bar of colour back.
    static QPixmap CloseImage(const QColor &back);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QDockWidget *FDock;
    QPixmap FPng;
    QColor FPngBack; // the bar colour FPng was drawn for
};
