#pragma once
// Measures a real sheet view offscreen: paints its viewport repeatedly and
// moves the pointer across it, giving the median time of each.

#include <QPoint>
#include <QSize>

class TORBGraphicFrame;

struct TPaintFigures
{
    double PaintMs = 0;
    double HoverMs = 0;
    int Paints = 0;
    int Moves = 0;
};

// at: the sheet point shown at the viewport's centre; none: the first
// central topic's centre.
TPaintFigures MeasurePaint(TORBGraphicFrame *frame, const QSize &viewport, const QPoint *at);
