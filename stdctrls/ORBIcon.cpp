/*
 * Draws a topic marker and tracks whether the pointer is over it. IsEnter and IsExit set the hot
 * flag, repaint the owning topic and fire the enter or exit callback only when the flag changes;
 * DoDraw and IsClick read that flag.
 */
#include "ORBIcon.h"

#include "ORBChildNode.h"

#include <QPainter>

void TORBIcon::DoDraw(TORBChildNode *Sender, QPainter *ACanvas, const QPoint *APoint) const
{
    if (!ACanvas)
        return;
    // APoint, when given, shifts the whole drawing, so m_rect stays in topic coordinates.
    const QPoint at = m_rect.topLeft() + (APoint ? *APoint : QPoint());
    const QRect square(at, QSize(16, 16));
    ACanvas->save();
    ACanvas->setRenderHint(QPainter::Antialiasing, false);
    // A picture drawn elsewhere (P set) shows no hover highlight.
    if (m_isSel && !APoint) {
        ACanvas->fillRect(square, TColorToQColor(kHotColor));
        ACanvas->setPen(QPen(TColorToQColor(kHotFrameColor), 0));
        ACanvas->setBrush(Qt::NoBrush);
        ACanvas->drawRect(square.adjusted(0, 0, -1, -1));
    } else if (Sender) {
        // Without a Sender nothing is filled, and the image lands on whatever was drawn beneath.
        ACanvas->fillRect(square, TColorToQColor(Sender->BackgroundFor(APoint)));
    }
    if (!Image.isNull()) {
        ACanvas->setRenderHint(QPainter::SmoothPixmapTransform, true);
        ACanvas->drawImage(square, Image);
    }
    ACanvas->restore();
}

bool TORBIcon::IsClick()
{
    if (!m_isSel || !OnClick)
        return false;
    OnClick(this);
    return true;
}

bool TORBIcon::IsEnter(TORBChildNode *Sender, const QPoint &APoint)
{
    // Edges count as inside: with m_rect from (40, 4) to (56, 20), a pointer at x = 56 is still
    // hot.
    const bool hot = m_rect.left() <= APoint.x() && APoint.x() <= m_rect.right()
        && m_rect.top() <= APoint.y() && APoint.y() <= m_rect.bottom();
    if (hot != m_isSel) {
        m_isSel = hot;
        if (Sender)
            Sender->Invalidate();
        if (hot && OnMouseEnter)
            OnMouseEnter(this);
        else if (!hot && OnMouseExit)
            OnMouseExit(this);
    }
    return hot;
}

void TORBIcon::IsExit(TORBChildNode *Sender)
{
    if (!m_isSel)
        return;
    m_isSel = false;
    if (Sender)
        Sender->Invalidate();
    if (OnMouseExit)
        OnMouseExit(this);
}
