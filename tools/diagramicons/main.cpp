// Draws the icon palette of the map editor: every picture as a 16 x 16 icon
// file ("DiagramRes/<group>/<name>.ico"); and, given a second folder, the
// pictures of the editor's commands there (see CommandPictures.h). The order of the palette lives in
// the lists "Config.xml" beside the pictures, not here; this program only
// paints what the lists name.
//
//   cvdiagramicons <palette folder> [<command pictures folder>]

#include "CommandPictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextStream>

#include <cmath>
#include <functional>

namespace {

using Draw = std::function<void(QPainter &)>;

// One palette entry: the group folder and file name it is written under, and the function that
// paints it on the 16 by 16 grid.
struct IconPicture
{
    const char *group;
    const char *file;
    // Called once with a fresh painter per icon. It may change the painter's transform or pens,
    // because nothing else draws on that painter afterwards.
    Draw draw;
};

// Round caps and joins, matching the command pictures, so short strokes on the tiny grid end
// softly.
QPen Pen(const QColor &color, qreal width = 1.0)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Bold sans text centred in rect, with pixels setting the font height. Qt falls back to another
// family if this one is missing.
void Text(QPainter &p, const QRectF &rect, const QString &text, const QColor &color, int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(true);
    p.setFont(font);
    p.setPen(color);
    p.drawText(rect, Qt::AlignCenter, text);
}

// Returns a drawing rather than drawing at once, so the list can store it; the captured fill and
// text are copies. The circle is inset by half a unit so its one-unit outline stays inside the
// 16-unit edge.
Draw Badge(const QColor &fill, const QString &text)
{
    return [=](QPainter &p) {
        p.setPen(Pen(fill.darker(140)));
        p.setBrush(fill);
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        Text(p, QRectF(0, 0, 16, 16), text, Qt::white, 11);
    };
}

// quarters is the number of 90-degree segments filled, clockwise from the top. Zero or less leaves
// the dial empty, and four or more fills it completely.
Draw Progress(int quarters)
{
    return [=](QPainter &p) {
        p.setPen(Pen(QColor(40, 110, 40)));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(QColor(60, 170, 60));
        p.setPen(Qt::NoPen);
        // drawPie takes angles in sixteenths of a degree, counterclockwise positive. Starting at
        // 90 times 16 is twelve o'clock, and a negative span turns clockwise. For quarters 2 the
        // span is minus 2880, which is half the dial down the right side.
        if (quarters >= 4)
            p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        else if (quarters > 0)
            p.drawPie(QRectF(2.5, 2.5, 11, 11), 90 * 16, -quarters * 90 * 16);
    };
}

// A pole with a waving cloth. The cloth is closed between two cubic curves that bend opposite
// ways, and its outline uses the cloth colour darkened to 150 percent.
Draw Flag(const QColor &color)
{
    return [=](QPainter &p) {
        p.setPen(Pen(QColor(80, 60, 40), 1.5));
        p.drawLine(QPointF(3, 1.5), QPointF(3, 15));
        QPainterPath cloth;
        cloth.moveTo(3.5, 2);
        cloth.cubicTo(7, 0.5, 9, 4, 14.5, 2.5);
        cloth.lineTo(14.5, 9);
        cloth.cubicTo(9, 10.5, 7, 7, 3.5, 8.5);
        cloth.closeSubpath();
        p.setPen(Pen(color.darker(150)));
        p.setBrush(color);
        p.drawPath(cloth);
    };
}

// mouth: -1 sad .. 1 smile; extra draws eyes or marks of its own.
Draw Face(qreal mouth, const QColor &fill, const std::function<void(QPainter &)> &eyes = {})
{
    // The mouth is a quadratic curve whose ends sit at y = 10.5 - mouth and whose control point
    // sits at 10.5 + 3 * mouth; y grows downward. For mouth 1 the ends are at 9.5 and the middle
    // at 11.5, so it curves down into a smile. For -1 it arches up, and for 0 it is a straight
    // line at 10.5.
    return [=](QPainter &p) {
        p.setPen(Pen(QColor(150, 110, 0)));
        p.setBrush(fill);
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        p.setBrush(QColor(60, 40, 0));
        p.setPen(Qt::NoPen);
        // A custom eyes function replaces both default eye dots. It starts with the dark brown
        // brush and no pen, so it must set a pen itself to draw lines.
        if (eyes) {
            eyes(p);
        } else {
            p.drawEllipse(QRectF(4.5, 4.5, 2, 2.5));
            p.drawEllipse(QRectF(9.5, 4.5, 2, 2.5));
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(Pen(QColor(60, 40, 0), 1.2));
        QPainterPath m;
        m.moveTo(4.5, 10.5 - mouth);
        m.quadTo(8, 10.5 + 3 * mouth, 11.5, 10.5 - mouth);
        p.drawPath(m);
    };
}

// A plain polyline at the given width, mostly 2.5; the points are copied into the returned
// drawing.
Draw Stroke(const QColor &color, const QPolygonF &line, qreal width = 2.5)
{
    return [=](QPainter &p) {
        p.setPen(Pen(color, width));
        p.drawPolyline(line);
    };
}

// Ten points alternating between outer and inner radius around c, starting straight up and
// stepping 36 degrees, which gives a five-pointed star.
QPolygonF Star(QPointF c, qreal outer, qreal inner)
{
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal r = i % 2 ? inner : outer;
        star << c + QPointF(r * std::cos(a), r * std::sin(a));
    }
    return star;
}

// The arrow is defined pointing up from the grid centre. rotate turns it clockwise on screen
// because y grows downward, so 90 points right and 180 points down.
Draw Arrow(qreal degrees, const QColor &color = QColor(30, 90, 190))
{
    return [=](QPainter &p) {
        // The translate and rotate are not undone. Anything drawn after this on the same painter
        // would be rotated too, so it has to be the last step of an icon.
        p.translate(8, 8);
        p.rotate(degrees);
        QPolygonF arrow{{0, -7}, {6, -1}, {2.2, -1}, {2.2, 7}, {-2.2, 7}, {-2.2, -1}, {-6, -1}};
        p.setPen(Pen(color.darker(140)));
        p.setBrush(color);
        p.drawPolygon(arrow);
    };
}

// A head and shoulders drawn around the grid centre, shifted by dx and scaled about that point.
// Two people can share one icon this way.
Draw Person(const QColor &shirt, qreal dx = 0, qreal scale = 1)
{
    return [=](QPainter &p) {
        // save and restore undo the translate and scale, so a second Person drawn on the same
        // painter starts from the unchanged grid; people.ico relies on this.
        p.save();
        p.translate(8 + dx, 8);
        p.scale(scale, scale);
        p.setPen(Pen(QColor(110, 70, 40)));
        p.setBrush(QColor(250, 205, 160));
        p.drawEllipse(QRectF(-3, -7, 6, 6));
        p.setPen(Pen(shirt.darker(140)));
        p.setBrush(shirt);
        QPainterPath body;
        body.moveTo(-6, 7.5);
        body.quadTo(-6, 0, 0, 0);
        body.quadTo(6, 0, 6, 7.5);
        body.closeSubpath();
        p.drawPath(body);
        p.restore();
    };
}

// A sheet with a folded corner. The optional inside drawing is painted last, on top of the sheet;
// with no drawing the result is a blank page.
Draw Paper(const std::function<void(QPainter &)> &inside = {})
{
    return [=](QPainter &p) {
        QPolygonF sheet{{2.5, 0.5}, {10, 0.5}, {13.5, 4}, {13.5, 15.5}, {2.5, 15.5}};
        p.setPen(Pen(QColor(110, 110, 110)));
        p.setBrush(Qt::white);
        p.drawPolygon(sheet);
        p.setBrush(QColor(220, 220, 220));
        p.drawPolygon(QPolygonF{{10, 0.5}, {10, 4}, {13.5, 4}});
        if (inside)
            inside(p);
    };
}

// Both forms draw the same back panel with its tab. The closed folder covers it with a straight
// front, while the open one uses a slanted front that leaves the back showing at the top.
Draw Folder(bool open)
{
    return [=](QPainter &p) {
        const QColor back(225, 170, 40), front(250, 205, 80);
        p.setPen(Pen(back.darker(140)));
        p.setBrush(back);
        p.drawPolygon(QPolygonF{{0.5, 2.5}, {5.5, 2.5}, {7, 4}, {15.5, 4}, {15.5, 14.5}, {0.5, 14.5}});
        p.setBrush(front);
        if (open)
            p.drawPolygon(QPolygonF{{3, 7}, {15.5, 7}, {13, 14.5}, {0.5, 14.5}});
        else
            p.drawRect(QRectF(0.5, 6, 15, 8.5));
    };
}

// The colours are locals, but the static list is built only on the first call, and the Flag,
// Stroke and lambda entries keep their own copies of them. Later calls return the same list by
// reference.
const QList<IconPicture> &Pictures()
{
    const QColor red(210, 40, 40), orange(240, 140, 20), yellow(240, 200, 20), green(50, 160, 60),
        blue(40, 100, 210), purple(140, 60, 180), gray(140, 140, 140), black(40, 40, 40);
    // The position of each entry is its index in this list, counting from zero. Adding or removing
    // an entry above the Files group moves the positions that the Files comment names.
    static const QList<IconPicture> pictures{
        // Priorities 1-9, hottest first.
        {"Priority", "priority1.ico", Badge(QColor(200, 30, 30), QStringLiteral("1"))},
        {"Priority", "priority2.ico", Badge(QColor(225, 90, 20), QStringLiteral("2"))},
        {"Priority", "priority3.ico", Badge(QColor(220, 150, 0), QStringLiteral("3"))},
        {"Priority", "priority4.ico", Badge(QColor(120, 160, 20), QStringLiteral("4"))},
        {"Priority", "priority5.ico", Badge(QColor(30, 150, 70), QStringLiteral("5"))},
        {"Priority", "priority6.ico", Badge(QColor(20, 140, 150), QStringLiteral("6"))},
        {"Priority", "priority7.ico", Badge(QColor(30, 100, 200), QStringLiteral("7"))},
        {"Priority", "priority8.ico", Badge(QColor(90, 70, 190), QStringLiteral("8"))},
        {"Priority", "priority9.ico", Badge(QColor(110, 110, 110), QStringLiteral("9"))},
        // Progress.
        {"Progress", "progress0.ico", Progress(0)},
        {"Progress", "progress25.ico", Progress(1)},
        {"Progress", "progress50.ico", Progress(2)},
        {"Progress", "progress75.ico", Progress(3)},
        {"Progress", "progress100.ico", [](QPainter &p) {
             // A full dial with a white tick drawn over it. Calling the returned drawings in turn
             // layers them on one painter.
             Progress(4)(p);
             Stroke(Qt::white, {{5, 8}, {7, 10.5}, {11, 5.5}}, 1.6)(p);
         }},
        {"Progress", "paused.ico", [](QPainter &p) {
             p.setPen(Pen(QColor(60, 90, 160)));
             p.setBrush(QColor(90, 130, 210));
             p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
             p.setBrush(Qt::white);
             p.setPen(Qt::NoPen);
             p.drawRect(QRectF(5, 4.5, 2, 7));
             p.drawRect(QRectF(9, 4.5, 2, 7));
         }},
        {"Progress", "cancelled.ico", [](QPainter &p) {
             p.setPen(Pen(QColor(190, 40, 40), 2));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(2, 2, 12, 12));
             p.drawLine(QPointF(4, 4), QPointF(12, 12));
         }},
        {"Progress", "clock.ico", [](QPainter &p) {
             p.setPen(Pen(QColor(70, 70, 70)));
             p.setBrush(Qt::white);
             p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
             p.setPen(Pen(QColor(30, 30, 30), 1.4));
             p.drawLine(QPointF(8, 8), QPointF(8, 3.5));
             p.drawLine(QPointF(8, 8), QPointF(11.5, 9.5));
         }},
        // Flags.
        {"Flags", "flag-red.ico", Flag(red)},
        {"Flags", "flag-orange.ico", Flag(orange)},
        {"Flags", "flag-yellow.ico", Flag(yellow)},
        {"Flags", "flag-green.ico", Flag(green)},
        {"Flags", "flag-blue.ico", Flag(blue)},
        {"Flags", "flag-purple.ico", Flag(purple)},
        {"Flags", "flag-gray.ico", Flag(gray)},
        {"Flags", "flag-black.ico", Flag(black)},
        // Faces.
        {"Faces", "smile.ico", Face(1, QColor(255, 215, 60))},
        {"Faces", "laugh.ico", [](QPainter &p) {
             Face(1.5, QColor(255, 215, 60))(p);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(200, 60, 60));
             // A lower half-ellipse for an open mouth: it starts at nine o'clock and sweeps 180
             // degrees counterclockwise, through six o'clock. It is painted over the mouth curve
             // of the face.
             p.drawChord(QRectF(4.5, 7, 7, 6), 180 * 16, 180 * 16);
         }},
        {"Faces", "neutral.ico", Face(0, QColor(255, 215, 60))},
        {"Faces", "sad.ico", Face(-1, QColor(150, 190, 240))},
        {"Faces", "angry.ico", Face(-1, QColor(240, 110, 80), [](QPainter &p) {
             p.setPen(Pen(QColor(60, 40, 0), 1.2));
             p.drawLine(QPointF(4, 4), QPointF(7, 6));
             p.drawLine(QPointF(12, 4), QPointF(9, 6));
         })},
        {"Faces", "surprised.ico", [](QPainter &p) {
             Face(0, QColor(255, 215, 60))(p);
             p.setPen(Pen(QColor(60, 40, 0), 1.2));
             p.setBrush(QColor(120, 40, 30));
             p.drawEllipse(QRectF(6.5, 9.5, 3, 3.5));
         }},
        {"Faces", "wink.ico", Face(1, QColor(255, 215, 60), [](QPainter &p) {
             // The left eye reuses the brush the face set just before calling this. The right eye
             // is a line, which needs a pen of its own.
             p.drawEllipse(QRectF(4.5, 4.5, 2, 2.5));
             p.setPen(Pen(QColor(60, 40, 0), 1.2));
             p.drawLine(QPointF(9, 6), QPointF(12, 6));
         })},
        {"Faces", "sleepy.ico", Face(0, QColor(200, 200, 230), [](QPainter &p) {
             p.setPen(Pen(QColor(60, 40, 0), 1.2));
             p.drawLine(QPointF(4, 6), QPointF(7, 6));
             p.drawLine(QPointF(9, 6), QPointF(12, 6));
         })},
        // Signs.
        {"Signs", "check.ico", Stroke(green, {{2.5, 8.5}, {6, 12.5}, {13.5, 3.5}})},
        {"Signs", "cross.ico", [=](QPainter &p) {
             Stroke(red, {{3, 3}, {13, 13}})(p);
             Stroke(red, {{13, 3}, {3, 13}})(p);
         }},
        {"Signs", "question.ico", Badge(QColor(40, 110, 210), QStringLiteral("?"))},
        {"Signs", "exclamation.ico", Badge(QColor(235, 130, 0), QStringLiteral("!"))},
        {"Signs", "info.ico", Badge(QColor(30, 140, 190), QStringLiteral("i"))},
        {"Signs", "plus.ico", [=](QPainter &p) {
             Stroke(green, {{8, 2.5}, {8, 13.5}}, 3)(p);
             Stroke(green, {{2.5, 8}, {13.5, 8}}, 3)(p);
         }},
        {"Signs", "minus.ico", Stroke(red, {{2.5, 8}, {13.5, 8}}, 3)},
        {"Signs", "star.ico", [](QPainter &p) {
             p.setPen(Pen(QColor(190, 130, 0)));
             p.setBrush(QColor(255, 205, 30));
             p.drawPolygon(Star({8, 8.5}, 7.5, 3.2));
         }},
        {"Signs", "heart.ico", [](QPainter &p) {
             QPainterPath heart;
             heart.moveTo(8, 14.5);
             heart.cubicTo(-2, 7, 3, -1, 8, 4);
             heart.cubicTo(13, -1, 18, 7, 8, 14.5);
             p.setPen(Pen(QColor(150, 20, 40)));
             p.setBrush(QColor(225, 40, 70));
             p.drawPath(heart);
         }},
        {"Signs", "idea.ico", [](QPainter &p) {
             p.setPen(Pen(QColor(180, 140, 0)));
             p.setBrush(QColor(255, 235, 100));
             p.drawEllipse(QRectF(3, 0.5, 10, 10));
             p.setBrush(QColor(150, 150, 150));
             p.setPen(Pen(QColor(90, 90, 90)));
             p.drawRect(QRectF(5.5, 10.5, 5, 4.5));
         }},
        {"Signs", "warning.ico", [](QPainter &p) {
             p.setPen(Pen(QColor(160, 110, 0)));
             p.setBrush(QColor(255, 200, 30));
             p.drawPolygon(QPolygonF{{8, 1}, {15.5, 14.5}, {0.5, 14.5}});
             Text(p, QRectF(0, 3, 16, 12), QStringLiteral("!"), Qt::black, 10);
         }},
        {"Signs", "stop.ico", [](QPainter &p) {
             QPolygonF octagon;
             for (int i = 0; i < 8; ++i) {
                 // Starting at pi over eight puts the vertices at 22.5 degrees plus multiples of
                 // 45, so the octagon has flat top, bottom and side edges.
                 const qreal a = M_PI / 8 + i * M_PI / 4;
                 octagon << QPointF(8 + 7.5 * std::cos(a), 8 + 7.5 * std::sin(a));
             }
             p.setPen(Pen(QColor(130, 10, 10)));
             p.setBrush(QColor(210, 30, 30));
             p.drawPolygon(octagon);
             p.setPen(Pen(Qt::white, 2));
             p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
         }},
        // Arrows.
        {"Arrows", "up.ico", Arrow(0)},
        {"Arrows", "down.ico", Arrow(180)},
        {"Arrows", "left.ico", Arrow(270)},
        {"Arrows", "right.ico", Arrow(90)},
        {"Arrows", "up-left.ico", Arrow(315)},
        {"Arrows", "up-right.ico", Arrow(45)},
        {"Arrows", "down-left.ico", Arrow(225)},
        {"Arrows", "down-right.ico", Arrow(135)},
        {"Arrows", "refresh.ico", [](QPainter &p) {
             p.setPen(Pen(QColor(30, 140, 60), 2));
             p.setBrush(Qt::NoBrush);
             // The arc runs 280 degrees from 60 degrees, which leaves an 80-degree gap. The
             // triangle drawn next marks the arc's start at the top of that gap.
             p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 280 * 16);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(30, 140, 60));
             p.drawPolygon(QPolygonF{{9, 0}, {14, 3.5}, {9, 6.5}});
         }},
        {"Arrows", "both-ways.ico", [](QPainter &p) {
             p.setPen(Pen(QColor(30, 90, 190), 2));
             p.drawLine(QPointF(3, 8), QPointF(13, 8));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(30, 90, 190));
             p.drawPolygon(QPolygonF{{0.5, 8}, {5, 3.5}, {5, 12.5}});
             p.drawPolygon(QPolygonF{{15.5, 8}, {11, 3.5}, {11, 12.5}});
         }},
        // Office.
        {"Office", "phone.ico", [](QPainter &p) {
             p.setPen(Pen(QColor(20, 20, 20)));
             p.setBrush(QColor(60, 60, 60));
             p.drawRoundedRect(QRectF(4.5, 0.5, 7, 15), 1.5, 1.5);
             p.setBrush(QColor(150, 210, 250));
             p.drawRect(QRectF(5.5, 2.5, 5, 9));
         }},
        {"Office", "mail.ico", [](QPainter &p) {
             p.setPen(Pen(QColor(90, 90, 90)));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(0.5, 3.5, 15, 10));
             p.drawPolyline(QPolygonF{{0.5, 3.5}, {8, 9}, {15.5, 3.5}});
         }},
        {"Office", "calendar.ico", [](QPainter &p) {
             p.setPen(Pen(QColor(90, 90, 90)));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(1.5, 2.5, 13, 12));
             p.setBrush(QColor(210, 50, 50));
             p.drawRect(QRectF(1.5, 2.5, 13, 3.5));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(90, 90, 90));
             for (int r = 0; r < 2; ++r)
                 for (int c = 0; c < 3; ++c)
                     p.drawRect(QRectF(3.5 + c * 3.5, 8 + r * 3, 2, 2));
         }},
        {"Office", "person.ico", Person(QColor(40, 110, 200))},
        {"Office", "people.ico", [](QPainter &p) {
             Person(QColor(60, 160, 80), 3.5, 0.8)(p);
             Person(QColor(40, 110, 200), -2.5, 0.9)(p);
         }},
        {"Office", "money.ico", [](QPainter &p) {
             p.setPen(Pen(QColor(170, 120, 0)));
             p.setBrush(QColor(250, 200, 40));
             p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
             Text(p, QRectF(0, 0, 16, 16), QStringLiteral("¥"), QColor(120, 80, 0), 11);
         }},
        {"Office", "chart.ico", [](QPainter &p) {
             p.setPen(Pen(QColor(80, 80, 80)));
             p.drawPolyline(QPolygonF{{1, 1}, {1, 15}, {15, 15}});
             p.setPen(Qt::NoPen);
             const QColor bars[] = {QColor(40, 110, 210), QColor(60, 170, 70), QColor(230, 140, 20)};
             const qreal heights[] = {6, 11, 8};
             for (int i = 0; i < 3; ++i) {
                 p.setBrush(bars[i]);
                 // Bars stand on y = 14 and are 3 units wide, 4 apart. With heights 6, 11 and 8,
                 // the first bar spans y 8 to 14 at x 3.
                 p.drawRect(QRectF(3 + i * 4, 14 - heights[i], 3, heights[i]));
             }
         }},
        {"Office", "key.ico", [](QPainter &p) {
             p.setPen(Pen(QColor(150, 110, 0), 2));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(1.5, 1.5, 6, 6));
             p.drawLine(QPointF(6.5, 6.5), QPointF(14, 14));
             p.drawLine(QPointF(11, 11), QPointF(13, 9));
             p.drawLine(QPointF(13, 13), QPointF(15, 11));
         }},
        {"Office", "lock.ico", [](QPainter &p) {
             p.setPen(Pen(QColor(110, 110, 110), 2));
             p.setBrush(Qt::NoBrush);
             // QPainter arc angles are in sixteenths of a degree, so 180 times 16 is the upper
             // half. The two short lines then carry the shackle's sides down to the body.
             p.drawArc(QRectF(4, 1, 8, 9), 0, 180 * 16);
             p.drawLine(QPointF(4, 5.5), QPointF(4, 7));
             p.drawLine(QPointF(12, 5.5), QPointF(12, 7));
             p.setPen(Pen(QColor(150, 100, 0)));
             p.setBrush(QColor(240, 190, 50));
             p.drawRect(QRectF(2.5, 7, 11, 8.5));
         }},
        {"Office", "home.ico", [](QPainter &p) {
             p.setPen(Pen(QColor(130, 40, 30)));
             p.setBrush(QColor(200, 70, 50));
             p.drawPolygon(QPolygonF{{8, 1}, {15.5, 8}, {0.5, 8}});
             p.setPen(Pen(QColor(120, 100, 70)));
             p.setBrush(QColor(245, 230, 200));
             p.drawRect(QRectF(2.5, 8, 11, 7.5));
             p.setBrush(QColor(120, 80, 40));
             p.drawRect(QRectF(6.5, 10.5, 3, 5));
         }},
        {"Office", "book.ico", [](QPainter &p) {
             p.setPen(Pen(QColor(30, 60, 120)));
             p.setBrush(QColor(50, 100, 190));
             p.drawRect(QRectF(2.5, 0.5, 11, 15));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(11.5, 1.5, 2, 13));
             p.setPen(Pen(Qt::white));
             p.drawLine(QPointF(5, 4.5), QPointF(9.5, 4.5));
         }},
        // Files: the folder (position 66) and the file (69) are what the
        // folder-tree importer gives its topics.
        {"Files", "folder.ico", Folder(false)},
        {"Files", "folder-open.ico", Folder(true)},
        {"Files", "archive.ico", [](QPainter &p) {
             p.setPen(Pen(QColor(120, 80, 30)));
             p.setBrush(QColor(200, 150, 80));
             p.drawRect(QRectF(1.5, 4.5, 13, 11));
             p.setBrush(QColor(220, 175, 110));
             p.drawRect(QRectF(0.5, 1.5, 15, 3.5));
             p.drawRect(QRectF(6, 7, 4, 2.5));
         }},
        {"Files", "file.ico", Paper()},
        {"Files", "text.ico", Paper([](QPainter &p) {
             p.setPen(Pen(QColor(120, 120, 120)));
             for (qreal y : {6.5, 9.0, 11.5, 14.0})
                 p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
         })},
        {"Files", "picture.ico", Paper([](QPainter &p) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(60, 150, 60));
             p.drawPolygon(QPolygonF{{3, 14.5}, {7, 8}, {9.5, 11.5}, {11, 9.5}, {13, 14.5}});
             p.setBrush(QColor(240, 180, 30));
             p.drawEllipse(QRectF(9, 5.5, 2.5, 2.5));
         })},
        {"Files", "link.ico", [](QPainter &p) {
             p.setPen(Pen(QColor(20, 80, 150)));
             p.setBrush(QColor(110, 170, 240));
             p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(4.5, 0.5, 7, 15));
             p.drawLine(QPointF(0.5, 8), QPointF(15.5, 8));
             p.drawLine(QPointF(2, 4), QPointF(14, 4));
             p.drawLine(QPointF(2, 12), QPointF(14, 12));
         }},
        {"Files", "attachment.ico", [](QPainter &p) {
             p.setPen(Pen(QColor(90, 90, 100), 1.4));
             p.setBrush(Qt::NoBrush);
             QPainterPath clip;
             clip.moveTo(10, 5);
             clip.lineTo(10, 12);
             // QPainterPath::arcTo takes plain degrees, unlike QPainter::drawArc, which takes
             // sixteenths; a negative sweep turns clockwise. The two arcs form the bottom and top
             // bends of the clip.
             clip.arcTo(QRectF(5, 9.5, 5, 5), 0, -180);
             clip.lineTo(5, 3.5);
             clip.arcTo(QRectF(5, 0.5, 7.5, 6), 180, -180);
             clip.lineTo(12.5, 12.5);
             p.drawPath(clip);
         }},
    };
    return pictures;
}

// Paints one 16 by 16 icon without any scaling, creates the icon's folder if needed and writes it
// in the ico format. It returns false if that format cannot be written or the file cannot be
// created.
bool WriteIcon(const QString &fileName, const Draw &draw)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it is destroyed, and painting finished,
        // before the image is written.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        draw(painter);
    }
    // Creates the group folder, such as "Faces", under the output folder. The result is not
    // checked; a missing folder makes the write fail instead.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QImageWriter writer(fileName, "ico");
    return writer.write(image);
}

} // namespace

int main(int argc, char **argv)
{
    // A QGuiApplication is needed because the drawings render text with fonts, which a
    // console-only application does not provide.
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    // The argument list includes the program name, so two entries mean the palette folder only and
    // three add the command pictures folder. Exit code 2 marks a usage error.
    if (args.size() != 2 && args.size() != 3) {
        err << "usage: cvdiagramicons <palette folder> [<command pictures folder>]\n";
        return 2;
    }
    // A relative folder is resolved against the current directory. The trailing slash lets the
    // group and file be appended directly.
    const QString out = QDir(args.at(1)).absolutePath() + QLatin1Char('/');
    // Icons are written in list order, and the first failure ends the program with code 1, leaving
    // earlier icons on disk.
    for (const IconPicture &icon : Pictures()) {
        const QString name = out + QLatin1String(icon.group) + QLatin1Char('/') + QLatin1String(icon.file);
        if (!WriteIcon(name, icon.draw)) {
            err << "cannot write " << name << "\n";
            return 1;
        }
    }
    QString failed;
    // The command pictures are written only when a second folder was given, and only after the
    // whole palette has been written.
    if (args.size() == 3 && !WriteCommandPictures(args.at(2), &failed)) {
        err << "cannot write " << failed << "\n";
        return 1;
    }
    // 0 only when every requested file was written.
    return 0;
}
