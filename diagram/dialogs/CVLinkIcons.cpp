/*
 * Draws the hyperlink dialog's pictures in code with QPainter instead of loading them. Each public
 * function starts from a transparent square pixmap, switches on antialiasing and chooses one
 * drawing by its argument. Any value it does not know falls through to the last drawing. The
 * private helpers draw in the 32 x 32 space that CV_LinkKindIcon gives them.
 */
#include "CVLinkIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// QPixmap contents start undefined, so the transparent fill is what keeps the corners around each
// shape see-through.
QPixmap Blank(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A globe: circle, equator, two meridian arcs.
void DrawGlobe(QPainter &p)
{
    p.setPen(QPen(QColor(30, 90, 170), 2));
    p.setBrush(QColor(120, 180, 240));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(30, 90, 170), 1.5));
    // A narrow ellipse 12 wide inside the 26-wide globe draws both meridians as one outline.
    p.drawEllipse(QRectF(10, 3, 12, 26));
    p.drawLine(QPointF(3, 16), QPointF(29, 16));
    // The two parallels at y 9.5 and 22.5 run only from x 6 to 26, where the circle is narrower
    // than at the equator.
    p.drawLine(QPointF(6, 9.5), QPointF(26, 9.5));
    p.drawLine(QPointF(6, 22.5), QPointF(26, 22.5));
}

// A sheet of paper with a folded corner and text lines.
void DrawDocument(QPainter &p)
{
    QPainterPath page;
    page.moveTo(6, 2);
    page.lineTo(20, 2);
    page.lineTo(27, 9);
    page.lineTo(27, 30);
    page.lineTo(6, 30);
    page.closeSubpath();
    p.setPen(QPen(QColor(110, 110, 110), 1.5));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.setBrush(QColor(220, 220, 220));
    // The fold triangle is drawn over the corner that the page path cuts off between (20, 2) and
    // (27, 9).
    p.drawPolygon(QPolygonF({QPointF(20, 2), QPointF(20, 9), QPointF(27, 9)}));
    p.setPen(QPen(QColor(70, 130, 200), 1.5));
    // Gives four text lines, at y 14, 18, 22 and 26.
    for (int y = 14; y <= 26; y += 4)
        p.drawLine(QPointF(10, y), QPointF(23, y));
}

// A central topic joined to two topics.
void DrawTopics(QPainter &p)
{
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    // The joining lines come first so the shapes painted after them cover their ends.
    p.drawLine(QPointF(12, 16), QPointF(22, 7));
    p.drawLine(QPointF(12, 16), QPointF(22, 25));
    p.setBrush(QColor(250, 190, 70));
    p.drawEllipse(QRectF(2, 10, 16, 12));
    p.setBrush(QColor(140, 200, 120));
    p.drawRoundedRect(QRectF(18, 2, 12, 9), 2, 2);
    p.drawRoundedRect(QRectF(18, 21, 12, 9), 2, 2);
}

} // namespace

QPixmap CV_LinkKindIcon(int kind)
{
    QPixmap pixmap = Blank(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case 0: DrawGlobe(p); break;
    case 1: DrawDocument(p); break;
    // Kind 2 and every other value, negative ones included, draw the topics picture.
    default: DrawTopics(p); break;
    }
    return pixmap;
}

QPixmap CV_TopicTreeIcon(int image)
{
    QPixmap pixmap = Blank(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    switch (image) {
    case 0: // sheet: a page with a tab
        p.setBrush(QColor(255, 255, 255));
        // Coordinates end in .5 so that the 1-pixel pen falls on pixel centres and stays sharp.
        p.drawRect(QRectF(1.5, 3.5, 13, 11));
        p.setBrush(QColor(90, 150, 220));
        p.drawRect(QRectF(1.5, 1.5, 6, 2));
        break;
    case 1: // central topic
        p.setBrush(QColor(250, 190, 70));
        p.drawEllipse(QRectF(1.5, 3.5, 13, 9));
        break;
    // Image 2 and any other value draw the plain topic.
    default: // topic
        p.setBrush(QColor(140, 200, 120));
        p.drawRoundedRect(QRectF(1.5, 4.5, 13, 7), 2, 2);
        break;
    }
    return pixmap;
}

QPixmap CV_WarningIcon()
{
    QPixmap pixmap = Blank(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(160, 110, 0), 1));
    p.setBrush(QColor(255, 200, 40));
    // The outline is a triangle with its apex at the top centre. The stroke and dot drawn after it
    // form the exclamation mark.
    p.drawPolygon(QPolygonF({QPointF(8, 1), QPointF(15, 14.5), QPointF(1, 14.5)}));
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(8, 5.5), QPointF(8, 10));
    p.drawPoint(QPointF(8, 12.5));
    return pixmap;
}
