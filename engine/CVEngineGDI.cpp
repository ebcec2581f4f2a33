/*
 * Draws lines, cubic curves, rectangles and ellipses anti-aliased on a QPainter, and tests cubic
 * curves against an area or a point. Every drawing call checks its painter and style first, then
 * opens a TPainterScope so the painter's state is saved on entry and restored on exit. Pens come
 * from CV_MakePen, which clamps the width and turns a style ordinal into a dash pattern. At shifts
 * whole-pixel coordinates onto Qt's pixel centres. The curve tests keep halving the curve at its
 * midpoint and drop halves whose bounds rule them out, to at most 24 levels.
 */
#include "CVEngineGDI.h"

#include <QPainter>
#include <QPainterPath>
#include <QVector>

#include <cmath>

namespace {

// Pixel centres sit at whole coordinates; Qt puts them at +0.5.
constexpr qreal kCentre = 0.5;

// Saves the painter and turns anti-aliasing on; the destructor restores it, so the hint and any
// pen or brush set in between do not outlive the call. The painter must not be null: every caller
// checks dc before making one.
class TPainterScope
{
public:
    explicit TPainterScope(QPainter *p) : m_p(p)
    {
        m_p->save();
        m_p->setRenderHint(QPainter::Antialiasing, true);
    }
    ~TPainterScope() { m_p->restore(); }

private:
    QPainter *m_p;
};

// (3, 4) becomes (3.5, 4.5), so a one-pixel pen at y = 4 fills row 4 alone rather than half of
// rows 3 and 4.
QPointF At(int x, int y)
{
    return QPointF(x + kCentre, y + kCentre);
}

// Gives the lowest and highest value on one axis of the cubic for t in [0, 1]. These are the two
// end values, plus the curve's value wherever the derivative is zero inside the range.
void AxisExtrema(qreal a, qreal b, qreal c, qreal d, qreal &lo, qreal &hi)
{
    // Derivative of the cubic on one axis: 3(-a+3b-3c+d)t^2 + 6(a-2b+c)t + 3(b-a).
    const qreal qa = -a + 3 * b - 3 * c + d;
    // qa t^2 + qb t + qc is the derivative divided by 3; the factor does not move its roots.
    const qreal qb = 2 * (a - 2 * b + c);
    const qreal qc = b - a;
    auto value = [&](qreal t) {
        const qreal u = 1 - t;
        return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
    };
    auto consider = [&](qreal t) {
        // Only strictly interior t counts: the ends are already in lo and hi, and roots outside
        // [0, 1] are not on the curve.
        if (t > 0 && t < 1) {
            const qreal v = value(t);
            lo = qMin(lo, v);
            hi = qMax(hi, v);
        }
    };
    lo = qMin(a, d);
    hi = qMax(a, d);
    // With qa near zero the derivative is linear, with its one root at -qc/qb. For example a = 0,
    // b = 1, c = 1, d = 0 gives qa = 0, qb = -2, qc = 1, so t = 0.5, the value there is 0.75, and
    // hi becomes 0.75.
    if (qFuzzyIsNull(qa)) {
        if (!qFuzzyIsNull(qb))
            consider(-qc / qb);
        return;
    }
    const qreal disc = qb * qb - 4 * qa * qc;
    // No real root means the derivative keeps one sign, so the ends are the extremes.
    if (disc < 0)
        return;
    const qreal root = std::sqrt(disc);
    consider((-qb + root) / (2 * qa));
    consider((-qb - root) / (2 * qa));
}

// The curve lies inside the box of its points, so halves whose box misses
// the area are dropped; the depth bounds the work on degenerate curves.
bool BezierMeets(const QPointF &p0, const QPointF &p1, const QPointF &p2, const QPointF &p3,
                 const QRectF &area, int depth)
{
    const qreal l = qMin(qMin(p0.x(), p1.x()), qMin(p2.x(), p3.x()));
    const qreal r = qMax(qMax(p0.x(), p1.x()), qMax(p2.x(), p3.x()));
    const qreal t = qMin(qMin(p0.y(), p1.y()), qMin(p2.y(), p3.y()));
    const qreal b = qMax(qMax(p0.y(), p1.y()), qMax(p2.y(), p3.y()));
    // The box of the four points holds the whole curve, so a box that misses the area proves the
    // curve misses it.
    if (r < area.left() || l > area.right() || b < area.top() || t > area.bottom())
        return false;
    // Taken as a meeting when recursion runs out, when the box is within 2 pixels each way, or
    // when the box lies wholly inside the area.
    if (depth == 0 || (r - l <= 2 && b - t <= 2)
        || (l >= area.left() && r <= area.right() && t >= area.top() && b <= area.bottom()))
        return true;
    // Splits at t = 0.5 by repeated midpoints; the two halves together trace exactly the same
    // curve.
    const QPointF p01 = (p0 + p1) / 2, p12 = (p1 + p2) / 2, p23 = (p2 + p3) / 2;
    const QPointF p012 = (p01 + p12) / 2, p123 = (p12 + p23) / 2;
    const QPointF mid = (p012 + p123) / 2;
    return BezierMeets(p0, p01, p012, mid, area, depth - 1)
        || BezierMeets(mid, p123, p23, p3, area, depth - 1);
}

// Squared distance from p to the segment from a to b.
qreal SegmentDistance2(const QPointF &a, const QPointF &b, const QPointF &p)
{
    const QPointF ab = b - a;
    const qreal len2 = QPointF::dotProduct(ab, ab);
    // A zero-length segment gives t = 0, so the result is the distance to a. Clamping t to [0, 1]
    // keeps the nearest point on the segment, not on its infinite line.
    qreal t = len2 > 0 ? QPointF::dotProduct(p - a, ab) / len2 : 0;
    t = qBound<qreal>(0, t, 1);
    const QPointF d = p - (a + ab * t);
    return QPointF::dotProduct(d, d);
}

// The piece of the curve lies in the box of its control points and in the
// band along its chord that holds them: pieces whose box or band stays
// farther than distance from the point are dropped. A piece whose control
// points lie within a quarter pixel of its chord is taken as that chord.
bool BezierNear(const QPointF &p0, const QPointF &p1, const QPointF &p2, const QPointF &p3,
                const QPointF &point, qreal distance, int depth)
{
    const qreal l = qMin(qMin(p0.x(), p1.x()), qMin(p2.x(), p3.x()));
    const qreal r = qMax(qMax(p0.x(), p1.x()), qMax(p2.x(), p3.x()));
    const qreal t = qMin(qMin(p0.y(), p1.y()), qMin(p2.y(), p3.y()));
    const qreal b = qMax(qMax(p0.y(), p1.y()), qMax(p2.y(), p3.y()));
    // The box is widened by distance on every side before the point is tested against it.
    if (point.x() < l - distance || point.x() > r + distance || point.y() < t - distance
        || point.y() > b + distance)
        return false;
    constexpr qreal kFlat = 0.25;
    const QPointF chord = p3 - p0;
    const qreal length = std::sqrt(QPointF::dotProduct(chord, chord));
    // Distances from the chord's line, signed, times the chord's length.
    auto side = [&](const QPointF &q) {
        return chord.x() * (q.y() - p0.y()) - chord.y() * (q.x() - p0.x());
    };
    const qreal d1 = side(p1), d2 = side(p2), d = side(point);
    const qreal reach = distance * length;
    // The curve stays between the signed offsets of its control points, and both ends have offset
    // 0. So the point must lie within reach of the range from min(0, d1, d2) to max(0, d1, d2).
    // reach is distance times length because side values are scaled by the chord's length.
    if (d < qMin(0.0, qMin(d1, d2)) - reach || d > qMax(0.0, qMax(d1, d2)) + reach)
        return false;
    // Once flat, or out of depth, the piece is measured as its chord.
    if (depth == 0
        || (SegmentDistance2(p0, p3, p1) <= kFlat * kFlat
            && SegmentDistance2(p0, p3, p2) <= kFlat * kFlat))
        return SegmentDistance2(p0, p3, point) <= distance * distance;
    const QPointF p01 = (p0 + p1) / 2, p12 = (p1 + p2) / 2, p23 = (p2 + p3) / 2;
    const QPointF p012 = (p01 + p12) / 2, p123 = (p12 + p23) / 2;
    const QPointF mid = (p012 + p123) / 2;
    return BezierNear(p0, p01, p012, mid, point, distance, depth - 1)
        || BezierNear(mid, p123, p23, p3, point, distance, depth - 1);
}

} // namespace

QRgb GPColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    // ColorToRGB keeps red in the low byte, then green, then blue: 0x00336699 gives red 0x99,
    // green 0x66, blue 0x33. Alpha is always 255.
    const int red = rgb & 0xFF;
    const int green = (rgb >> 8) & 0xFF;
    const int blue = (rgb >> 16) & 0xFF;
    return qRgba(red, green, blue, 255);
}

int CV_DrawPenWidth(int penWidth)
{
    // A pen this wide is a damaged file, not a drawing.
    return qBound(0, penWidth, 100);
}

QPen CV_MakePen(int penWidth, int dash, TColor color)
{
    // psClear draws nothing. Every other style gets flat caps and mitred joins.
    if (dash == psClear)
        return QPen(Qt::NoPen);
    QPen pen(QColor::fromRgba(GPColor(color)));
    pen.setWidthF(CV_DrawPenWidth(penWidth));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    switch (dash) {
    case psDash:
        // Qt dash patterns count in pen widths: {3, 1} is three widths drawn and one left empty.
        pen.setDashPattern({3, 1});
        break;
    case psDot:
        pen.setDashPattern({1, 1});
        break;
    case psDashDot:
        pen.setDashPattern({3, 1, 1, 1});
        break;
    case psDashDotDot:
        pen.setDashPattern({3, 1, 1, 1, 1, 1});
        break;
    // psSolid, psInsideFrame, psUserStyle, psAlternate and any out-of-range ordinal all land here
    // and draw solid.
    default:
        pen.setStyle(Qt::SolidLine);
        break;
    }
    return pen;
}

void CV_DrawLine(QPainter *dc, int x1, int y1, int x2, int y2, int penWidth, int dash,
                 TColor color)
{
    if (!dc || dash == psClear)
        return;
    TPainterScope scope(dc);
    dc->setPen(CV_MakePen(penWidth, dash, color));
    dc->drawLine(At(x1, y1), At(x2, y2));
}

void CV_DrawBezier(QPainter *dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                   int y4, int penWidth, int dash, TColor color)
{
    if (!dc || dash == psClear)
        return;
    TPainterScope scope(dc);
    dc->setPen(CV_MakePen(penWidth, dash, color));
    // Without NoBrush the path would also be filled, out to the chord that closes it.
    dc->setBrush(Qt::NoBrush);
    QPainterPath path(At(x1, y1));
    path.cubicTo(At(x2, y2), At(x3, y3), At(x4, y4));
    dc->drawPath(path);
}

void CV_BezierControlPoints(int x1, int y1, int x2, int y2, bool reversed, QPoint &c1,
                            QPoint &c2)
{
    // For (0, 0) to (100, 50) the control points are (30, 0) and (70, 50); reversed, they are
    // (-30, 0) and (130, 50).
    const int out = reversed ? -30 : 30;
    c1 = QPoint(x1 + out, y1);
    c2 = QPoint(x2 - out, y2);
}

void CV_DrawBezier(QPainter *dc, int x1, int y1, int x2, int y2, int penWidth, int dash,
                   TColor color)
{
    QPoint c1, c2;
    CV_BezierControlPoints(x1, y1, x2, y2, false, c1, c2);
    CV_DrawBezier(dc, x1, y1, c1.x(), c1.y(), c2.x(), c2.y(), x2, y2, penWidth, dash, color);
}

void CV_DrawBezierR(QPainter *dc, int x1, int y1, int x2, int y2, int penWidth, int dash,
                    TColor color)
{
    QPoint c1, c2;
    CV_BezierControlPoints(x1, y1, x2, y2, true, c1, c2);
    CV_DrawBezier(dc, x1, y1, c1.x(), c1.y(), c2.x(), c2.y(), x2, y2, penWidth, dash, color);
}

void CV_DrawRect(QPainter *dc, int x, int y, int width, int height, int penWidth, int dash,
                 int shape, TColor penColor, TColor fillColor)
{
    // An unknown shape returns before any state is saved or anything is drawn.
    if (!dc || (shape != 0 && shape != 1))
        return;
    TPainterScope scope(dc);
    // The fill covers the box's pixels; the outline runs through pixel centres.
    const QRectF fillBox(x + kCentre, y + kCentre, width, height);
    dc->setPen(Qt::NoPen);
    dc->setBrush(QColor::fromRgba(GPColor(fillColor)));
    if (shape == 0)
        dc->drawRect(fillBox);
    else
        dc->drawEllipse(fillBox);
    // The fill is drawn even when there is no outline.
    if (dash == psClear)
        return;
    dc->setBrush(Qt::NoBrush);
    dc->setPen(CV_MakePen(penWidth, dash, penColor));
    if (shape == 0)
        dc->drawRect(fillBox);
    else
        dc->drawEllipse(fillBox);
}

QRectF CV_BezierBounds(const QPointF &p0, const QPointF &p1, const QPointF &p2,
                       const QPointF &p3)
{
    qreal x0, x1, y0, y1;
    AxisExtrema(p0.x(), p1.x(), p2.x(), p3.x(), x0, x1);
    AxisExtrema(p0.y(), p1.y(), p2.y(), p3.y(), y0, y1);
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

bool CV_BezierMeets(const QPointF &p0, const QPointF &p1, const QPointF &p2, const QPointF &p3,
                    const QRectF &area)
{
    // 24 halvings bound the recursion on curves whose boxes keep meeting the area's edges.
    return BezierMeets(p0, p1, p2, p3, area, 24);
}

bool CV_BezierNear(const QPointF &p0, const QPointF &p1, const QPointF &p2, const QPointF &p3,
                   const QPointF &point, qreal distance)
{
    return BezierNear(p0, p1, p2, p3, point, distance, 24);
}
