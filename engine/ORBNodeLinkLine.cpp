/*
 * Keeps and draws one link line as a cubic Bezier with four stored points. InitPts builds a
 * default curve from the two topics, AdjustPosition shifts the ends when the topics move, and
 * SetPoint lets the control points be edited. Changing a destination keeps the topics' incoming
 * lists in step, so deleting either topic can detach the line. The bounds, the hit test and the
 * drawing all use the same four points, offset to pixel centres.
 */
#include "ORBNodeLinkLine.h"

#include "CVEngineGDI.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "ORBNodeLinkLineList.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr qreal kArrowSize = 5; // length and base of a head, in pen widths
constexpr qreal kCentre = 0.5;

int Mid(const TORBGraphicNode *n)
{
    return n->Top() + n->Height() / 2;
}

// Moves an integer point to the middle of its pixel, so thin antialiased strokes fall on whole
// pixels instead of spreading over two.
QPointF Centre(const QPoint &p)
{
    return QPointF(p.x() + kCentre, p.y() + kCentre);
}

} // namespace

TORBNodeLinkLine::TORBNodeLinkLine() = default;

TORBNodeLinkLine::~TORBNodeLinkLine()
{
    // Freed by someone other than its list: the list must not keep it.
    if (m_list)
        m_list->m_items.Remove(this);
    if (m_destNode)
        m_destNode->m_inLines.Remove(this);
    m_destNode = nullptr;
}

void TORBNodeLinkLine::SetNode(TORBGraphicNode *node)
{
    m_node = node;
    UpdateGeometry();
}

void TORBNodeLinkLine::SetDesNode(TORBGraphicNode *value)
{
    if (value == m_destNode)
        return;
    // The old destination must not keep a line that no longer ends there,
    // and the new one must know it, or deleting it would leave the line
    // pointing at a freed topic.
    if (m_destNode)
        m_destNode->m_inLines.Remove(this);
    m_destNode = value;
    if (m_destNode)
        m_destNode->AddInLine(this);
    // The points need both ends, so without a source they stay as they were.
    if (m_node)
        InitPts();
    UpdateGeometry();
    Invalidate();
}

void TORBNodeLinkLine::ForgetDestNode()
{
    if (!m_destNode)
        return;
    // This must happen before the destination is cleared: afterwards ComputePaintBounds returns an
    // empty rectangle, and the old area would never be repainted.
    Invalidate();
    m_destNode = nullptr;
    UpdateGeometry();
}

void TORBNodeLinkLine::SetFrame(TORBGraphicFrame *value)
{
    AttachToFrame(value);
}

void TORBNodeLinkLine::SetAroowsType(TCVNodeAroowsType value)
{
    if (value == m_aroowsType)
        return;
    m_aroowsType = value;
    // The bounds depend on the arrow type: heads need more padding than a bare pen.
    UpdateGeometry();
    Invalidate();
    if (Frame())
        Frame()->DoLinkLineChanged(this);
}

void TORBNodeLinkLine::SetLineType(TCVNodeLineType value)
{
    if (value == m_lineType)
        return;
    m_lineType = value;
    Invalidate();
    if (Frame())
        Frame()->DoLinkLineChanged(this);
}

void TORBNodeLinkLine::SetSelection(bool value)
{
    if (value == m_selection)
        return;
    m_selection = value;
    // A marked line's bounds also take in its control points, so the area changes too.
    UpdateGeometry();
    Invalidate();
}

bool TORBNodeLinkLine::HitTest(const QPoint &sheetPoint) const
{
    if (!IsShown())
        return false;
    // For a pen of width 2 the pointer counts within 1 + 3 = 4 pixels of the curve.
    const qreal reach = DrawPenWidth() / 2.0 + kHitMargin;
    return CV_BezierNear(Centre(m_points[0]), Centre(m_points[1]), Centre(m_points[2]),
                         Centre(m_points[3]), Centre(sheetPoint), reach);
}

void TORBNodeLinkLine::MouseEnter()
{
    // Drawn at once: the marks show whether or not a move comes first.
    SetSelection(true);
}

void TORBNodeLinkLine::MouseLeave()
{
    // Repainted, so that no mark stays on screen after the pointer.
    SetSelection(false);
}

void TORBNodeLinkLine::MouseMove(TShiftState, int, int)
{
    SetSelection(true);
}

void TORBNodeLinkLine::Click()
{
    SetSelection(true);
    if (Frame())
        Frame()->OnFormClick();
}

void TORBNodeLinkLine::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Frame())
        Frame()->OnFormMouseDown(Button, Shift, X, Y);
}

void TORBNodeLinkLine::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Frame())
        Frame()->OnFormMouseUp(Button, Shift, X, Y);
}

QPoint TORBNodeLinkLine::GetPoint(int index) const
{
    // An index outside 0..3 gives (0, 0).
    return index >= 0 && index < 4 ? m_points[index] : QPoint();
}

void TORBNodeLinkLine::SetPoint(int index, const QPoint &p)
{
    const QPoint bounded = CV_BoundPoint(p);
    // The point is clamped before the comparison, so a value that clamps to the stored one changes
    // nothing.
    if (index < 0 || index >= 4 || m_points[index] == bounded)
        return;
    m_points[index] = bounded;
    UpdateGeometry();
    Invalidate();
}

void TORBNodeLinkLine::InitPts()
{
    // All four points become (0, 0) when either end is missing.
    for (QPoint &p : m_points)
        p = QPoint();
    const TORBGraphicNode *S = m_node, *D = m_destNode;
    if (S && D) {
        // A root topic has no side of its own, so it takes the other end's side.
        const bool sLeft = S->ParentNode() ? S->IsLeft() : D->IsLeft();
        const bool dLeft = D->ParentNode() ? D->IsLeft() : sLeft;
        m_points[0] = QPoint(sLeft ? S->Left() : S->Left() + S->Width(), Mid(S));
        m_points[3] = QPoint(dLeft ? D->Left() : D->Left() + D->Width(), Mid(D));
        // For example, a right-side source with Left 100, Width 50, Top 0, Height 20 gives p0 =
        // (150, 10), and a right-side destination with Left 200, Width 40, Top 70, Height 20 gives
        // p3 = (240, 80). Then d = 35, rise = 24 and k = 22, so p1 = (192, 34) and p2 = (282, 56):
        // both control points bulge outwards on that side.
        const int d = (m_points[3].y() - m_points[0].y()) / 2;
        const int a = qAbs(d);
        if (sLeft == dLeft) {
            const int rise = a - a / 3;
            if (d >= 0) {
                m_points[1].setY(m_points[0].y() + rise);
                m_points[2].setY(m_points[3].y() - rise);
            } else {
                m_points[1].setY(m_points[0].y() - rise);
                m_points[2].setY(m_points[3].y() + rise);
            }
            const int k = 2 * (a / 3);
            if (sLeft) {
                m_points[1].setX(m_points[0].x() - k - S->Height());
                m_points[2].setX(m_points[3].x() - k - D->Height());
            } else {
                m_points[1].setX(m_points[0].x() + k + S->Height());
                m_points[2].setX(m_points[3].x() + k + D->Height());
            }
        } else {
            // With ends on opposite sides, both control points sit halfway up, pushed outwards
            // from their topics by 4 * (a / 3) plus the topic's height.
            m_points[1].setY(m_points[0].y() + d);
            m_points[2].setY(m_points[0].y() + d);
            const int k = 4 * (a / 3);
            if (sLeft) {
                m_points[1].setX(m_points[0].x() - k - S->Height());
                m_points[2].setX(m_points[3].x() + k + D->Height());
            } else {
                m_points[1].setX(m_points[0].x() + k + S->Height());
                m_points[2].setX(m_points[3].x() - k - D->Height());
            }
        }
    }
    UpdateGeometry();
    Invalidate();
}

void TORBNodeLinkLine::AdjustPosition()
{
    const TORBGraphicNode *S = m_node, *D = m_destNode;
    if (!S || !D)
        return;
    // Unlike InitPts, each end here follows its own topic's side, even for a root.
    const QPoint p0(S->IsLeft() ? S->Left() : S->Left() + S->Width(), Mid(S));
    const QPoint p3(D->IsLeft() ? D->Left() : D->Left() + D->Width(), Mid(D));
    if (p0 == m_points[0] && p3 == m_points[3])
        return;
    // For example, if the source moves by (10, -5), p0 and p1 both shift by (10, -5), and the
    // user's curve shape is kept.
    m_points[1] += p0 - m_points[0];
    m_points[0] = p0;
    m_points[2] += p3 - m_points[3];
    m_points[3] = p3;
    UpdateGeometry();
}

bool TORBNodeLinkLine::IsShown() const
{
    return Visible() && m_node && m_destNode && m_node->Visible() && m_destNode->Visible();
}

bool TORBNodeLinkLine::DrawingMeets(const QRect &sheetArea) const
{
    // A marked line also draws its control points and guides.
    if (m_selection)
        return true;
    // Room for the pen and the arrow heads.
    const qreal pad = 6.0 * qMax(1, DrawPenWidth()) + 2;
    return CV_BezierMeets(m_points[0], m_points[1], m_points[2], m_points[3],
                          QRectF(sheetArea).adjusted(-pad, -pad, pad, pad));
}

void TORBNodeLinkLine::ArrowHead(const QPointF &tip, const QPointF &from, qreal penWidth,
                                 QPointF out[3])
{
    QPointF dir = tip - from;
    const qreal len = std::hypot(dir.x(), dir.y());
    // When the two points coincide, the head points along +x instead of dividing by zero.
    dir = len > 0 ? dir / len : QPointF(1, 0);
    const qreal w = qMax<qreal>(1, penWidth);
    // With a pen of width 2, the head is 10 long and 10 wide at its base.
    const QPointF base = tip - dir * (kArrowSize * w);
    const QPointF perp(-dir.y(), dir.x());
    out[0] = tip;
    out[1] = base + perp * (kArrowSize * w / 2);
    out[2] = base - perp * (kArrowSize * w / 2);
}

QRect TORBNodeLinkLine::ComputePaintBounds() const
{
    if (!m_node || !m_destNode)
        return QRect();
    QRectF r = CV_BezierBounds(m_points[0], m_points[1], m_points[2], m_points[3]);
    if (m_selection) {
        for (const QPoint &p : m_points)
            r = r.united(QRectF(p, QSizeF(1, 1)));
    }
    const int w = qMax(1, DrawPenWidth());
    // With arrows and a pen of width 2, the pad is ceil(5 * 2) + 2 = 12 pixels.
    const int pad = m_aroowsType == natNone ? w / 2 + 2 : int(std::ceil(kArrowSize * w)) + 2;
    return r.toAlignedRect().adjusted(-pad, -pad, pad + 1, pad + 1);
}

void TORBNodeLinkLine::DoDraw(QPainter *ACanvas, const QPoint *P)
{
    // The points are sheet coordinates already, right for a view and for an export.
    if (!ACanvas || !IsShown())
        return;
    const TCVPen &pen = Pen();
    ACanvas->save();
    ACanvas->setRenderHint(QPainter::Antialiasing, true);
    const QPointF p0 = Centre(m_points[0]), p1 = Centre(m_points[1]);
    const QPointF p2 = Centre(m_points[2]), p3 = Centre(m_points[3]);
    if (pen.Style != psClear) {
        const QPen qpen = CV_MakePen(pen.Width, pen.Style, pen.Color);
        QPainterPath path(p0);
        path.cubicTo(p1, p2, p3);
        ACanvas->setPen(qpen);
        ACanvas->setBrush(Qt::NoBrush);
        ACanvas->drawPath(path);
        auto head = [&](const QPointF &tip, const QPointF &a, const QPointF &b, const QPointF &c) {
            // The direction the curve arrives with at its end.
            const QPointF from = a != tip ? a : (b != tip ? b : c);
            QPointF tri[3];
            ArrowHead(tip, from, DrawPenWidth(), tri);
            ACanvas->setPen(Qt::NoPen);
            ACanvas->setBrush(QColor::fromRgba(GPColor(pen.Color)));
            ACanvas->drawPolygon(tri, 3);
        };
        // natLeft puts a head at the destination end, natRight at the source end, and natBoth at
        // both.
        if (m_aroowsType == natLeft || m_aroowsType == natBoth)
            head(p3, p2, p1, p0);
        if (m_aroowsType == natRight || m_aroowsType == natBoth)
            head(p0, p1, p2, p3);
    }
    // The marks answer the pointer in a view; an image of the sheet (an
    // export, the preview a saved map keeps) shows none.
    if (m_selection && !P) {
        ACanvas->setBrush(Qt::NoBrush);
        ACanvas->setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        // Each control point gets a 5 by 5 square centred on its pixel.
        for (const QPoint &c : {m_points[1], m_points[2]})
            ACanvas->drawRect(QRectF(c.x() - 2 + kCentre, c.y() - 2 + kCentre, 5, 5));
        ACanvas->setPen(QPen(QColor(0xE6, 0xE6, 0xE6), 1));
        ACanvas->drawLine(p0, p1);
        ACanvas->drawLine(p2, p3);
    }
    ACanvas->restore();
}
