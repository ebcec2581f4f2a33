#pragma once
// Base of everything drawn on a sheet: topics, connector lines and link
// lines. A plain object in sheet coordinates that paints itself either at its
// own origin (a view's repaint) or onto another painter at a given point
// (image export), and tells its sheet when its area must be repainted.

#include "CVEngineTypes.h"
#include "CVFontTable.h"
#include "CVGraphicHeap.h"
#include "CVGraphicStyle.h"
#include "CVSpatialIndex.h"

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>

#include <memory>

class QPainter;
class TCVSharedFont;
class TORBGraphicFrame;

enum TCVGraphicKind { gkNode, gkNodeLine, gkLinkLine };

class TCVGraphic
{
public:
    TCVGraphic();
    virtual ~TCVGraphic();

    TCVGraphic(const TCVGraphic &) = delete;
    TCVGraphic &operator=(const TCVGraphic &) = delete;
    // A map has hundreds of thousands of these: see CVGraphicHeap.h.
    CV_GRAPHIC_HEAP_OPERATORS

    virtual TCVGraphicKind Kind() const = 0;

    // The sheet the graphic is placed on (none before it is placed).
    TORBGraphicFrame *Frame() const { return m_frame; }

    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    QRect BoundsRect() const { return QRect(m_left, m_top, m_width, m_height); }
    // Each value is kept within kCVMaxCoordinate.
    void SetLeft(int value) { SetBounds(value, m_top, m_width, m_height); }
    void SetTop(int value) { SetBounds(m_left, value, m_width, m_height); }
    void SetWidth(int value) { SetBounds(m_left, m_top, value, m_height); }
    void SetHeight(int value) { SetBounds(m_left, m_top, m_width, value); }
    void SetBounds(int left, int top, int width, int height);

    bool Visible() const { return m_visible; }
    void SetVisible(bool value);

    const TCVPen &Pen() const { return m_pen; }
    // The pen width as drawing and layout use it (see CV_DrawPenWidth).
    int DrawPenWidth() const;
    const TCVBrush &Brush() const { return m_brush; }
    const TCVFont &Font() const { return m_font; }
    virtual void SetPen(const TCVPen &value);
    virtual void SetBrush(const TCVBrush &value);
    virtual void SetFont(const TCVFont &value);
    void SetPenColor(TColor color);
    void SetPenWidth(int width);
    void SetPenStyle(TPenStyle style);
    void SetBrushColor(TColor color);

    int Tag() const { return m_tag; }
    void SetTag(int value) { m_tag = value; }
    const QString &Hint() const { return m_hint; }
    void SetHint(const QString &value) { m_hint = value; }
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool value) { m_showHint = value; }
    // Pointer shape a view shows over the graphic.
    Qt::CursorShape Cursor() const { return m_cursor; }
    void SetCursor(Qt::CursorShape value) { m_cursor = value; }

    // Text measured with the graphic's font (needs a QGuiApplication).
    const QFont &QtFont() const;
    const QFontMetrics &FontMetrics() const;
    int TextWidth(const QString &text) const;
    // A title's height: its lines (see CV_TitleLines) by the font's line box.
    int TextHeight(const QString &text) const;
    const TCVLineBox &LineBox() const;

    // A view's repaint: the painter's origin is the graphic's own origin
    // (a topic's top-left corner; the sheet origin for lines).
    void Paint(QPainter &painter);
    // Paints onto another painter whose coordinates are sheet coordinates:
    // P := (Left, Top), AdjustXY, then DoDraw with P. Leaves the painter
    // with the graphic's pen, brush and font.
    void Draw(QPainter &painter);

    // Turns a point of the graphic's place into the coordinates an external
    // painter uses. Positions are sheet coordinates already, so the base
    // does nothing; kept as a hook for subclasses.
    virtual void AdjustXY(QPoint *P);
    // Paints the graphic; P null: at its own origin, P set: at P.
    virtual void DoDraw(QPainter *ACanvas, const QPoint *P);

    // Whether the graphic draws anything at all now.
    virtual bool IsShown() const { return m_visible; }
    // The sheet area its drawing covers (topics: their bounds; lines: their
    // curve with the pen and arrow heads).
    QRect PaintBounds() const { return m_paintBounds; }
    // Whether its drawing comes into a sheet area its paint bounds meet: a
    // long curve's box may meet an area the curve itself passes far from.
    virtual bool DrawingMeets(const QRect &) const { return true; }
    // Asks the sheet's views to repaint the graphic's area.
    void Invalidate();
    // Stacking order on the sheet: larger is in front.
    qint64 ZOrder() const { return m_zOrder; }

protected:
    virtual QRect ComputePaintBounds() const { return BoundsRect(); }
    // Recomputes the paint bounds, refiles the graphic with its sheet and
    // repaints both the old and the new area.
    void UpdateGeometry();
    virtual void BoundsChanged(const QRect &oldBounds);
    virtual void VisibleChanged();
    virtual void PenChanged();
    virtual void BrushChanged();
    virtual void FontChanged();

    // Places the graphic on frame (or takes it off with nullptr).
    void AttachToFrame(TORBGraphicFrame *frame);

    // Applies the graphic's pen, brush and font to painter.
    void ApplyStyle(QPainter &painter) const;

private:
    friend class TORBGraphicFrame;
    friend class TCVSpatialIndex;

    TORBGraphicFrame *m_frame = nullptr;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_visible = true;
    TCVPen m_pen;
    TCVBrush m_brush;
    TCVFont m_font;
    int m_tag = 0;
    QString m_hint;
    bool m_showHint = true;
    Qt::CursorShape m_cursor = Qt::ArrowCursor;
    // Shared with every graphic of the same font; made on first use.
    mutable std::shared_ptr<const TCVSharedFont> m_sharedFont;

    QRect m_paintBounds;
    qint64 m_zOrder = 0;
    // Sheet bookkeeping: the spatial index entry and the pending refile slot.
    TCVIndexEntry m_indexEntry;
    int m_dirtySlot = -1;
    bool m_isLine = false;
};
