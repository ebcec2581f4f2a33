#pragma once
// Stateless anti-aliased drawing calls over QPainter, shared by the lines and
// the topic controls. Coordinates are whole pixels of the painter; a pixel's
// centre lies at its integer coordinate, so a one-pixel line on row y covers
// exactly that row. Each call leaves the painter's state as it found it.

#include "CVColor.h"
#include "CVEngineTypes.h"

#include <QPen>
#include <QPoint>
#include <QRgb>

class QPainter;

// The opaque ARGB value of a colour value; a system colour is first resolved
// to its current RGB value.
QRgb GPColor(TColor color);

// The width a pen is drawn with: a damaged file's value kept for saving but
// drawn within 0..100.
int CV_DrawPenWidth(int penWidth);

// A pen of the given width, pen style ordinal and colour, with the dash
// patterns of the drawing library the map files were made with. Style
// psClear gives Qt::NoPen; the ordinals 6-8 and anything out of range draw
// solid.
QPen CV_MakePen(int penWidth, int dash, TColor color);

void CV_DrawLine(QPainter *dc, int x1, int y1, int x2, int y2, int penWidth, int dash,
                 TColor color);
void CV_DrawBezier(QPainter *dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                   int y4, int penWidth, int dash, TColor color);
// From (x1, y1) leaving to the right, into (x2, y2) from the left.
void CV_DrawBezier(QPainter *dc, int x1, int y1, int x2, int y2, int penWidth, int dash,
                   TColor color);
// The mirror image: leaving to the left, entering from the right.
void CV_DrawBezierR(QPainter *dc, int x1, int y1, int x2, int y2, int penWidth, int dash,
                    TColor color);
// Shape 0: rectangle, 1: the ellipse inscribed in the box; filled, then
// outlined. Any other shape draws nothing.
void CV_DrawRect(QPainter *dc, int x, int y, int width, int height, int penWidth, int dash,
                 int shape, TColor penColor, TColor fillColor);

// The two control points the two-point curve forms use: 30 pixels out
// horizontally (to the right of the start for CV_DrawBezier, to the left for
// CV_DrawBezierR).
void CV_BezierControlPoints(int x1, int y1, int x2, int y2, bool reversed, QPoint &c1,
                            QPoint &c2);

// Exact bounding box of a cubic curve through four points.
QRectF CV_BezierBounds(const QPointF &p0, const QPointF &p1, const QPointF &p2,
                       const QPointF &p3);
// Whether the cubic curve through the four points comes into area (its box
// may meet the area while the curve itself passes far away).
bool CV_BezierMeets(const QPointF &p0, const QPointF &p1, const QPointF &p2, const QPointF &p3,
                    const QRectF &area);
// Whether the cubic curve through the four points passes within distance of
// point (a pointer over a drawn curve).
bool CV_BezierNear(const QPointF &p0, const QPointF &p1, const QPointF &p2, const QPointF &p3,
                   const QPointF &point, qreal distance);
