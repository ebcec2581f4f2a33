#include "ORBMainNode.h"

#include "CVEngineGDI.h"

#include <QPainter>

#include <cmath>

TORBMainNode::TORBMainNode()
{
    StoreText(QStringLiteral("新主题"));
    SetMouseDrags(mdkAll);
    SetShape(mnsEllipse);
    // Starts at 80 x 40 regardless of the text; the next layout widens it if
    // the content needs more room.
    SetBounds(Left(), Top(), 80, 40);
}

void TORBMainNode::SetShape(TORBMainNodeShape Value)
{
    m_shape = Value;
    switch (int(Value)) {
    case mnsRectangle:
        m_space = 8;
        break;
    case mnsEllipse:
        m_space = 22;
        break;
    case mnsRoundRect:
        m_space = 12;
        break;
    default:
        break;
    }
    DoChanged();
    DoSetShape();
}

void TORBMainNode::DoSetShape()
{
    try {
        AdjustAll();
    } catch (const std::exception &) {
        // The topic is repainted with whatever the layout managed.
    }
    Invalidate();
}

int TORBMainNode::MarkersWidth() const
{
    const int markers = (Link().isEmpty() ? 0 : kIconSize) + (IsDescription() ? kIconSize : 0);
    return markers > 0 ? markers + kMarkerGap : 0;
}

void TORBMainNode::AdjustAll()
{
    if (Tag() == -1)
        return;
    const QSize text = TextExtent(Text());
    const int pw = DrawPenWidth();
    NoteLayoutPenWidth();
    int w = text.width() + 2 * m_space + pw + kIconSize * int(Images().size()) + MarkersWidth();
    SetNoExWidth(w);
    if (ChildCount() > 0)
        w += kExpandMargin;
    // A title taller than the box (a large font) makes the box taller.
    int h = qMax(Height(), text.height() + 2 * qMax(1, pw) + 2);
    if (pw > 1) {
        // A thick outline takes its width inside the shape: the shape grows
        // until the content lies clear of it.
        const QSize room = RoomForContent(text, pw, QSize(qMax(w, Width()), h));
        w = qMax(w, room.width());
        h = qMax(h, room.height());
    }
    if (h > Height())
        SetHeight(h);
    if (w <= Width())
        return;
    NodeInfo().First_W = Width();
    SetWidth(w);
    if (ChildCount() > 0) {
        SetIsLeft(false);
        // It grew at the right edge, so only the right-side subtrees follow.
        ResizeChildNode(this, QPoint(Left(), Top()), false, true);
    }
}

QSize TORBMainNode::RoomForContent(const QSize &text, int pw, const QSize &size) const
{
    // The content as DoDraw places it: left of the middle by (pw + 7) / 2
    // and above it by (pw - 1) / 2; measured here as a box around the middle.
    const bool hasIcons = !Images().isEmpty() || MarkersWidth() > 0;
    const int contentW = kIconSize * int(Images().size()) + 1 + text.width() + MarkersWidth();
    const int contentH = qMax(text.height(), hasIcons ? int(kIconSize) : 0);
    const double cw = contentW + pw + 7;
    const double ch = contentH + pw;
    // The outline's inner edge lies pw in from the box, and a pixel more
    // keeps the text off it.
    const double inset = 2.0 * (pw + 1);
    int w = size.width(), h = size.height();
    if (m_shape == mnsEllipse) {
        const double a = w / 2.0 - pw - 1, b = h / 2.0 - pw - 1;
        const bool fits = a > 0 && b > 0
            && (cw / 2 / a) * (cw / 2 / a) + (ch / 2 / b) * (ch / 2 / b) <= 1.0;
        if (!fits) {
            // The box of an ellipse of both axes √2 times the content's holds it.
            w = qMax(w, int(std::ceil(M_SQRT2 * cw + inset)));
            h = qMax(h, int(std::ceil(M_SQRT2 * ch + inset)));
        }
    } else {
        // A rounded corner's curve stays clear of a centred content's corner
        // while it is smaller than the margin it leaves; add it all the same.
        const int corner = m_shape == mnsRoundRect ? qMin(w, h) / 8 : 0;
        w = qMax(w, int(std::ceil(cw + inset)) + corner);
        h = qMax(h, int(std::ceil(ch + inset)) + corner);
    }
    return QSize(w, h);
}

void TORBMainNode::DoDraw(QPainter *ACanvas, const QPoint *P)
{
    if (!ACanvas || !Visible())
        return;
    const QPoint o = P ? *P : QPoint();
    ACanvas->save();
    ACanvas->setBackgroundMode(Qt::TransparentMode);

    const int pw = DrawPenWidth();
    const int half = pw / 2;
    int w = Width() - pw + 1;
    int h = Height() - pw + 1;
    if (pw == 0) {
        --w;
        --h;
    }
    const int m = qMin(w, h);
    const TColor fill = BackgroundFor(P);
    const TCVPen &pen = Pen();
    switch (int(m_shape)) {
    case mnsRectangle:
        CV_DrawRect(ACanvas, o.x() + half, o.y() + half, w - pw, h - pw, pw, pen.Style, 0,
                    pen.Color, fill);
        break;
    case mnsEllipse:
        CV_DrawRect(ACanvas, o.x() + half, o.y() + half, w - pw, h - pw, pw, pen.Style, 1,
                    pen.Color, fill);
        break;
    case mnsRoundRect: {
        // Drawn plainly, not anti-aliased: the box runs from (half, half) to
        // (half + w, half + h), right and bottom edges outside.
        ACanvas->setRenderHint(QPainter::Antialiasing, false);
        ACanvas->setBrush(TColorToQColor(fill));
        ACanvas->setPen(CV_MakePen(pw, pen.Style, pen.Color));
        const qreal corner = (m / 4) / 2.0;
        ACanvas->drawRoundedRect(QRect(o.x() + half, o.y() + half, w - 1, h - 1), corner, corner);
        break;
    }
    default:
        break;
    }
    ACanvas->setRenderHint(QPainter::Antialiasing, false);

    int x = (Width() - NoExWidth()) / 2 + m_space - 4;
    const int iconTop = (h - kIconSize) / 2;
    const QList<int> &images = Images();
    for (int i = 0; i < images.size(); ++i)
        DrawImageIcon(ACanvas, images.at(i), o + QPoint(x + kIconSize * i, iconTop));
    x += kIconSize * int(images.size()) + 1;

    const QSize text = TextExtent(Text());
    const QRect textRect(o.x() + x, o.y() + (h - text.height()) / 2, text.width(), text.height());
    DrawTitle(ACanvas, textRect, Qt::AlignHCenter | Qt::AlignTop);
    int textRight = x + text.width() + (MarkersWidth() > 0 ? kMarkerGap : 0);
    // The markers' places are set here, so hover and click use those of the
    // last drawing.
    if (IsLink()) {
        LinkIcon().SetRect(textRight, iconTop, textRight + kIconSize, iconTop + kIconSize);
        textRight += kIconSize;
        DrawLinkIcon(ACanvas, P);
    }
    if (IsDescription()) {
        NotesIcon().SetRect(textRight, iconTop, textRight + kIconSize, iconTop + kIconSize);
        NotesIcon().DoDraw(this, ACanvas, P);
    }
    ACanvas->restore();
    TORBChildNode::DoDraw(ACanvas, P);
}
