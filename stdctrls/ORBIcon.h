#pragma once
// A hot 16 x 16 marker inside a topic (the hyperlink and the notes marker):
// its place in the topic, whether the pointer is over it, and what happens
// when the pointer enters, leaves or clicks it.

#include "CVColor.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <functional>

class QPainter;
class TORBChildNode;
class TORBIcon;

using TIconEnterEvent = std::function<void(TORBIcon *Sender)>;
using TIconExitEvent = std::function<void(TORBIcon *Sender)>;
using TIconClickEvent = std::function<void(TORBIcon *Sender)>;

class TORBIcon
{
public:
    static constexpr TColor kHotColor = 0xF7CF6C;
    static constexpr TColor kHotFrameColor = 0xBE8188;

    // The place in the owning topic's coordinates as four edges, Right =
    // Left + 16 and Bottom = Top + 16; the icon is drawn 16 x 16 from the
    // top-left corner and is hot over the whole rectangle, edges included.
    QRect Rect() const { return m_rect; }
    void SetRect(int left, int top, int right, int bottom)
    {
        m_rect = QRect(QPoint(left, top), QPoint(right, bottom));
    }

    QImage Image;

    bool IsSel() const { return m_isSel; }
    void SetIsSel(bool value) { m_isSel = value; }

    TIconEnterEvent OnMouseEnter;
    TIconExitEvent OnMouseExit;
    TIconClickEvent OnClick;

    // Draws the icon on its square: the hot colours when the pointer is over
    // it, else the owner's current background. APoint moves it (export).
    void DoDraw(TORBChildNode *Sender, QPainter *ACanvas, const QPoint *APoint) const;
    // Fires OnClick when hot; true when it did.
    bool IsClick();
    // Hot state for the pointer at APoint (topic coordinates); repaints the
    // owner and fires OnMouseEnter or OnMouseExit when it changes.
    bool IsEnter(TORBChildNode *Sender, const QPoint &APoint);
    // The pointer left the topic: no longer hot.
    void IsExit(TORBChildNode *Sender);

private:
    QRect m_rect;
    bool m_isSel = false;
};
