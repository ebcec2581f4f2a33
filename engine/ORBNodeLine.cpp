/*
 * Draws the connector from a topic to its parent and works out where it runs. GetGeometry derives
 * both ends and the control points from the two topics' rectangles and the line type. The paint
 * bounds, the visibility test and drawing all start from that one geometry, so they always agree.
 * With no parent there is no geometry and nothing is drawn.
 */
#include "ORBNodeLine.h"

#include "CVEngineGDI.h"
#include "ORBGraphicNode.h"

#include <QPainter>

TORBNodeLine::TORBNodeLine() = default;

TORBNodeLine::~TORBNodeLine()
{
    // A topic class that frees its connector line itself: the topic lets go.
    if (m_node && m_node->m_nodeLine.get() == this)
        m_node->m_nodeLine.release();
}

void TORBNodeLine::SetFrame(TORBGraphicFrame *value)
{
    AttachToFrame(value);
}

void TORBNodeLine::SetNode(TORBGraphicNode *node)
{
    m_node = node;
    UpdateGeometry();
}

void TORBNodeLine::SetLineType(TCVNodeLineType value)
{
    if (value == m_lineType)
        return;
    if (m_node) {
        // The topic is told before the type changes; any std::exception it throws is swallowed.
        try {
            m_node->DoChanged();
        } catch (const std::exception &) {
            // The report is a courtesy; the new type applies regardless.
        }
    }
    m_lineType = value;
    UpdateGeometry();
    Invalidate();
}

bool TORBNodeLine::GetGeometry(Geometry &g) const
{
    const TORBGraphicNode *node = m_node;
    const TORBGraphicNode *parent = node ? node->ParentNode() : nullptr;
    // A root topic, or a line with no topic, has no line.
    if (!parent)
        return false;
    // A central parent gives its middle height, any other its underline.
    const int y1 = parent->ParentNode() ? parent->Top() + parent->Height() - 1
                                        : parent->Top() + parent->Height() / 2;
    int x1, x2;
    // A left child runs from the parent's left edge to the child's last right column; a right
    // child runs from just past the parent's right edge to the child's left edge. For example, a
    // parent at Left 100, Width 80 and a right child at Left 220 give x1 = 180 and x2 = 220.
    if (node->IsLeft()) {
        x1 = parent->Left();
        x2 = node->Left() + node->Width() - 1;
    } else {
        x1 = parent->Left() + parent->Width();
        x2 = node->Left();
    }
    // The child end sits on the child's bottom row, so the line continues as its underline.
    const int y2 = node->Top() + node->Height() - 1;
    g.Start = QPoint(x1, y1);
    g.End = QPoint(x2, y2);
    g.Bezier = m_lineType == nltBezier;
    if (g.Bezier) {
        CV_BezierControlPoints(x1, y1, x2, y2, node->IsLeft(), g.Control1, g.Control2);
    } else {
        g.Control1 = g.Start;
        g.Control2 = g.End;
    }
    return true;
}

bool TORBNodeLine::IsShown() const
{
    // A root topic has no parent, so its line is never shown.
    return Visible() && m_node && m_node->ParentNode() && m_node->Visible();
}

QRect TORBNodeLine::ComputePaintBounds() const
{
    Geometry g;
    if (!GetGeometry(g))
        return QRect();
    const QRectF curve = CV_BezierBounds(g.Start, g.Control1, g.Control2, g.End);
    // Half the pen plus two pixels: a pen of width 3 pads by 3/2 + 2 = 3, and the right and bottom
    // get one more pixel for the last drawn column and row.
    const int pad = qMax(1, DrawPenWidth()) / 2 + 2;
    return curve.toAlignedRect().adjusted(-pad, -pad, pad + 1, pad + 1);
}

bool TORBNodeLine::DrawingMeets(const QRect &sheetArea) const
{
    Geometry g;
    if (!GetGeometry(g))
        return false;
    // A generous margin, six pen widths plus two, so a wide pen is not clipped at the edge of the
    // area; a pen of width 2 gives 14.
    const qreal pad = 6.0 * qMax(1, DrawPenWidth()) + 2;
    return CV_BezierMeets(g.Start, g.Control1, g.Control2, g.End,
                          QRectF(sheetArea).adjusted(-pad, -pad, pad, pad));
}

void TORBNodeLine::DoDraw(QPainter *ACanvas, const QPoint *P)
{
    Geometry g;
    if (!ACanvas || !IsShown() || !GetGeometry(g))
        return;
    const QPoint offset = P ? *P : QPoint();
    const QPoint a = g.Start + offset, b = g.End + offset;
    const TCVPen &pen = Pen();
    if (m_lineType == nltStraight)
        CV_DrawLine(ACanvas, a.x(), a.y(), b.x(), b.y(), pen.Width, pen.Style, pen.Color);
    else if (m_node->IsLeft())
        CV_DrawBezierR(ACanvas, a.x(), a.y(), b.x(), b.y(), pen.Width, pen.Style, pen.Color);
    else
        CV_DrawBezier(ACanvas, a.x(), a.y(), b.x(), b.y(), pen.Width, pen.Style, pen.Color);
}
