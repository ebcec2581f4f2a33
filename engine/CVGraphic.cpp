/*
 * Base drawing object whose setters clamp or compare the new value, return early when nothing
 * changes, and otherwise call a virtual hook. The hooks either recompute the paint bounds through
 * UpdateGeometry or ask the frame to repaint through Invalidate; subclasses override them to add
 * their own work. Text measures come from a shared font fetched on first use and dropped when the
 * font changes. Paint draws at the graphic's own origin inside save/restore, while Draw draws at a
 * sheet point and leaves the style on the painter.
 */
#include "CVGraphic.h"

#include "CVEngineGDI.h"
#include "CVSharedFont.h"
#include "ORBGraphicFrame.h"

#include <QPainter>

TCVGraphic::TCVGraphic() = default;

TCVGraphic::~TCVGraphic()
{
    if (m_frame)
        m_frame->GraphicDetached(this);
}

void TCVGraphic::SetBounds(int left, int top, int width, int height)
{
    // Clamping comes before the comparison, so an out-of-range value that clamps to the current
    // one changes nothing and fires no hook.
    left = CV_BoundCoordinate(left);
    top = CV_BoundCoordinate(top);
    width = CV_BoundCoordinate(width);
    height = CV_BoundCoordinate(height);
    if (left == m_left && top == m_top && width == m_width && height == m_height)
        return;
    // The old rectangle is taken before the fields change, so BoundsChanged receives the previous
    // bounds.
    const QRect old = BoundsRect();
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    BoundsChanged(old);
}

void TCVGraphic::SetVisible(bool value)
{
    if (value == m_visible)
        return;
    m_visible = value;
    VisibleChanged();
}

void TCVGraphic::SetPen(const TCVPen &value)
{
    if (value == m_pen)
        return;
    m_pen = value;
    PenChanged();
}

void TCVGraphic::SetBrush(const TCVBrush &value)
{
    if (value == m_brush)
        return;
    m_brush = value;
    BrushChanged();
}

void TCVGraphic::SetFont(const TCVFont &value)
{
    if (value == m_font)
        return;
    m_font = value;
    // Without this reset, later measures would keep using the previous font's metrics; the next
    // QtFont, FontMetrics, TextWidth or LineBox call fetches a shared font for the new value.
    m_sharedFont.reset();
    FontChanged();
}

int TCVGraphic::DrawPenWidth() const
{
    return CV_DrawPenWidth(m_pen.Width);
}

void TCVGraphic::SetPenColor(TColor color)
{
    TCVPen pen = m_pen;
    pen.Color = color;
    SetPen(pen);
}

void TCVGraphic::SetPenWidth(int width)
{
    TCVPen pen = m_pen;
    pen.Width = width;
    SetPen(pen);
}

void TCVGraphic::SetPenStyle(TPenStyle style)
{
    TCVPen pen = m_pen;
    pen.Style = style;
    SetPen(pen);
}

void TCVGraphic::SetBrushColor(TColor color)
{
    TCVBrush brush = m_brush;
    brush.Color = color;
    SetBrush(brush);
}

const QFont &TCVGraphic::QtFont() const
{
    if (!m_sharedFont)
        m_sharedFont = TCVSharedFont::Get(m_font);
    return m_sharedFont->Font();
}

const QFontMetrics &TCVGraphic::FontMetrics() const
{
    if (!m_sharedFont)
        m_sharedFont = TCVSharedFont::Get(m_font);
    return m_sharedFont->Metrics();
}

int TCVGraphic::TextWidth(const QString &text) const
{
    if (!m_sharedFont)
        m_sharedFont = TCVSharedFont::Get(m_font);
    // For a title with breaks, the widest line wins. For example, "ab\ncdef" measures as the width
    // of "cdef".
    if (!CV_IsMultiLineTitle(text))
        return m_sharedFont->Width(text);
    int width = 0;
    for (const QString &line : CV_TitleLines(text))
        width = qMax(width, m_sharedFont->Width(line));
    return width;
}

int TCVGraphic::TextHeight(const QString &text) const
{
    // A title of three lines whose line box is 14 high gives 42; a title with no breaks always
    // counts as one line.
    const int lines = CV_IsMultiLineTitle(text) ? int(CV_TitleLines(text).size()) : 1;
    return LineBox().Height * lines;
}

const TCVLineBox &TCVGraphic::LineBox() const
{
    if (!m_sharedFont)
        m_sharedFont = TCVSharedFont::Get(m_font);
    return m_sharedFont->LineBox();
}

void TCVGraphic::Paint(QPainter &painter)
{
    painter.save();
    ApplyStyle(painter);
    DoDraw(&painter, nullptr);
    painter.restore();
}

void TCVGraphic::Draw(QPainter &painter)
{
    QPoint p(m_left, m_top);
    AdjustXY(&p);
    ApplyStyle(painter);
    DoDraw(&painter, &p);
}

void TCVGraphic::AdjustXY(QPoint *)
{
}

void TCVGraphic::DoDraw(QPainter *, const QPoint *)
{
}

void TCVGraphic::Invalidate()
{
    if (m_frame)
        m_frame->RequestRepaint(m_paintBounds);
}

void TCVGraphic::UpdateGeometry()
{
    const QRect bounds = ComputePaintBounds();
    if (bounds == m_paintBounds)
        return;
    // Both the vacated area and the new one are repainted, so nothing is left behind where the
    // graphic used to be.
    const QRect old = m_paintBounds;
    m_paintBounds = bounds;
    if (m_frame) {
        m_frame->GraphicGeometryChanged(this);
        m_frame->RequestRepaint(old);
        m_frame->RequestRepaint(bounds);
    }
}

void TCVGraphic::BoundsChanged(const QRect &)
{
    UpdateGeometry();
}

void TCVGraphic::VisibleChanged()
{
    Invalidate();
}

void TCVGraphic::PenChanged()
{
    // UpdateGeometry repaints only when the bounds move, so Invalidate is still needed for a
    // colour or style change that keeps the same area.
    UpdateGeometry();
    Invalidate();
}

void TCVGraphic::BrushChanged()
{
    Invalidate();
}

void TCVGraphic::FontChanged()
{
    Invalidate();
}

void TCVGraphic::AttachToFrame(TORBGraphicFrame *frame)
{
    if (frame == m_frame)
        return;
    if (m_frame)
        m_frame->GraphicDetached(this);
    m_frame = frame;
    if (m_frame) {
        // The bounds are set before GraphicAttached, so the frame files the graphic at its current
        // area.
        m_paintBounds = ComputePaintBounds();
        m_frame->GraphicAttached(this);
    }
}

void TCVGraphic::ApplyStyle(QPainter &painter) const
{
    painter.setPen(CV_MakePen(m_pen.Width, m_pen.Style, m_pen.Color));
    // With a clear brush, filled shapes leave whatever lies beneath them visible.
    if (m_brush.Style == bsClear)
        painter.setBrush(Qt::NoBrush);
    else
        painter.setBrush(QColor::fromRgba(GPColor(m_brush.Color)));
    painter.setFont(QtFont());
}
