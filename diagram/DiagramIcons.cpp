#include "DiagramIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// One picture per image index: a page, a folder, a disk, topic boxes and
// marks, in a few colours, scaled to the size asked.
void paintCommand(QPainter &p, int index, int size)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    const QColor blue(40, 100, 190), green(40, 150, 60), red(200, 50, 40), ink(60, 60, 60);
    auto page = [&](QColor fold) {
        p.setPen(QPen(ink, 1));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(3, 1.5), QPointF(10, 1.5), QPointF(13, 4.5),
                                 QPointF(13, 14.5), QPointF(3, 14.5)}));
        p.setBrush(fold);
        p.drawPolygon(QPolygonF({QPointF(10, 1.5), QPointF(13, 4.5), QPointF(10, 4.5)}));
    };
    auto topic = [&](QRectF r, QColor c) {
        p.setPen(QPen(c.darker(140), 1));
        p.setBrush(c.lighter(150));
        p.drawRoundedRect(r, 2, 2);
    };
    auto plus = [&](QPointF c, QColor col) {
        p.setPen(QPen(col, 2));
        p.drawLine(c + QPointF(-3, 0), c + QPointF(3, 0));
        p.drawLine(c + QPointF(0, -3), c + QPointF(0, 3));
    };
    switch (index) {
    case 0: page(QColor(220, 220, 220)); plus(QPointF(8, 10), green); break;       // new
    case 1:                                                                          // save
        p.setPen(QPen(ink, 1)); p.setBrush(blue); p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.setBrush(Qt::white); p.drawRect(QRectF(4.5, 2.5, 7, 4)); p.drawRect(QRectF(4.5, 9.5, 7, 4));
        break;
    case 2:                                                                          // open
        p.setPen(QPen(ink, 1)); p.setBrush(QColor(240, 200, 90));
        p.drawPolygon(QPolygonF({QPointF(1.5, 4.5), QPointF(6, 4.5), QPointF(7.5, 6), QPointF(14.5, 6),
                                 QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
        break;
    case 3: topic(QRectF(2.5, 4.5, 11, 7), blue); break;                             // central topic
    case 4: p.setPen(QPen(red, 2.2)); p.drawLine(4, 4, 12, 12); p.drawLine(12, 4, 4, 12); break; // delete
    case 5:                                                                          // child
        topic(QRectF(1.5, 2.5, 7, 5), blue); topic(QRectF(7.5, 9.5, 7, 5), green);
        p.setPen(QPen(ink, 1)); p.drawLine(QPointF(5, 7.5), QPointF(5, 12)); p.drawLine(QPointF(5, 12), QPointF(7.5, 12));
        break;
    case 6:                                                                          // sibling
        topic(QRectF(4.5, 1.5, 9, 5), green); topic(QRectF(4.5, 9.5, 9, 5), green);
        p.setPen(QPen(ink, 1)); p.drawLine(QPointF(2, 4), QPointF(2, 12));
        break;
    case 7: case 9: case 10: {                                                       // bold, italic, underline
        QFont f(QStringLiteral("Sans"));
        f.setPixelSize(12); f.setBold(index == 7); f.setItalic(index == 9); f.setUnderline(index == 10);
        p.setFont(f); p.setPen(ink);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, index == 7 ? QStringLiteral("B")
                                                          : index == 9 ? QStringLiteral("I") : QStringLiteral("U"));
        break;
    }
    case 11: p.setPen(Qt::NoPen); p.setBrush(red); p.drawRect(QRectF(2, 11, 12, 3));     // font colour
        p.setPen(QPen(ink, 1.5)); p.drawLine(QPointF(5, 9.5), QPointF(8, 2)); p.drawLine(QPointF(8, 2), QPointF(11, 9.5));
        break;
    case 15: case 16: case 17:                                                          // paste, copy, cut
        page(QColor(220, 220, 220));
        p.setPen(QPen(index == 17 ? red : index == 16 ? blue : green, 1.5));
        p.drawLine(QPointF(5, 8), QPointF(11, 8)); p.drawLine(QPointF(5, 11), QPointF(11, 11));
        break;
    case 18: case 19:                                                                   // link, remove link
        p.setPen(QPen(blue, 1.8)); p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2, 5, 7, 6)); p.drawEllipse(QRectF(7, 5, 7, 6));
        if (index == 19) { p.setPen(QPen(red, 2)); p.drawLine(3, 13, 13, 3); }
        break;
    case 21: {                                                                          // link line
        QPainterPath path(QPointF(2, 12)); path.cubicTo(5, 2, 11, 2, 14, 12);
        p.setPen(QPen(blue, 1.5)); p.setBrush(Qt::NoBrush); p.drawPath(path);
        break;
    }
    case 24: topic(QRectF(2.5, 4.5, 11, 7), green); plus(QPointF(8, 8), ink); break;   // expand
    case 25: case 28: topic(QRectF(2.5, 4.5, 11, 7), index == 25 ? red : blue); break;
    default: topic(QRectF(3.5, 3.5, 9, 9), QColor::fromHsv((index * 47) % 360, 150, 200)); break;
    }
}

QPixmap canvas(int w, int h)
{
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    return pm;
}

} // namespace

namespace DiagramIcons {

QIcon Command(int index)
{
    if (index < 0)
        return {};
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pm = canvas(size, size);
        QPainter p(&pm);
        paintCommand(p, index, size);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

QPixmap AddDocument()
{
    QPixmap pm = canvas(16, 16);
    QPainter p(&pm);
    paintCommand(p, 0, 16);
    return pm;
}

QPixmap AddSheet()
{
    QPixmap pm = canvas(16, 16);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 150, 60), 2));
    p.drawLine(3, 8, 13, 8);
    p.drawLine(8, 3, 8, 13);
    return pm;
}

QPixmap NotesToggle(bool open)
{
    QPixmap pm = canvas(32, 12);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 90));
    const QPolygonF up({QPointF(10, 9), QPointF(22, 9), QPointF(16, 3)});
    const QPolygonF down({QPointF(10, 3), QPointF(22, 3), QPointF(16, 9)});
    p.drawPolygon(open ? down : up);
    return pm;
}

QPixmap Close()
{
    QPixmap pm = canvas(16, 16);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(230, 230, 230), 2));
    p.drawLine(4, 4, 12, 12);
    p.drawLine(12, 4, 4, 12);
    return pm;
}

} // namespace DiagramIcons
