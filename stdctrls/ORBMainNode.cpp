#include "ORBMainNode.h"

#include "CVEngineGDI.h"

#include <QPainter>

TORBMainNode::TORBMainNode()
{
    StoreText(QStringLiteral("新主题"));
    SetMouseDrags(mdkAll);
    SetShape(mnsEllipse);
    // A new central topic is exactly 80 x 40 whatever its text; the first
    // later layout may widen it.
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

void TORBMainNode::AdjustAll()
{
    if (Tag() == -1)
        return;
    int w = TextExtent(Text()).width() + 2 * m_space + DrawPenWidth()
        + kIconSize * int(Images().size());
    if (!Link().isEmpty())
        w += kIconSize;
    if (IsDescription())
        w += kIconSize;
    SetNoExWidth(w);
    if (ChildCount() > 0)
        w += kExpandMargin;
    if (w <= Width())
        return;
    NodeInfo().First_W = Width();
    SetWidth(w);
    if (ChildCount() > 0) {
        SetIsLeft(false);
        // Only right-side children move, by the growth.
        ResizeChildNode(this, QPoint(Left(), Top()), false, true);
    }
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
    const TColor fill = CurrentBackground();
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
    int textRight = x + text.width();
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
