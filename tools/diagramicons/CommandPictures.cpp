/*
 * Paints the map editor's command pictures with QPainter and saves each one as a PNG file at 16
 * and 32 pixels. Pictures() builds a map from image index to a drawing function, and every drawing
 * works in a 16-unit grid using the small shared helpers above it. Render scales that grid to the
 * requested size on a transparent image, and WriteCommandPictures walks every map entry at both
 * sizes. CommandPictureIndexes reads the keys of the same map, so both public functions report the
 * same set of indexes. The map is built fresh on each call, and no state is shared between calls.
 */
#include "CommandPictures.h"

#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

// Drawn on a 16 x 16 grid; the 32-pixel picture is the same drawing at twice
// the scale.
using Draw = std::function<void(QPainter &)>;

// Shared palette: kInk is the outline and text colour of most pictures, and the others are accent
// colours reused across several pictures.
const QColor kInk(60, 60, 60);
const QColor kBlue(40, 100, 190);
const QColor kGreen(40, 150, 60);
const QColor kRed(200, 50, 40);
const QColor kGold(235, 170, 20);

// Round caps and joins keep line ends and corners soft once the 16-unit drawing is scaled up to 32
// pixels.
QPen Pen(const QColor &color, qreal width = 1.0)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Draws a sheet of paper with its top-right corner folded over. The fold triangle is painted after
// the sheet so it covers the cut corner, and its fill can be overridden.
void Page(QPainter &p, const QColor &fold = QColor(220, 220, 220))
{
    p.setPen(Pen(kInk));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({{3, 1.5}, {10, 1.5}, {13, 4.5}, {13, 14.5}, {3, 14.5}}));
    p.setBrush(fold);
    p.drawPolygon(QPolygonF({{10, 1.5}, {13, 4.5}, {10, 4.5}}));
}

// A topic box: the outline is the given colour darkened to 140 percent and the fill is the same
// colour lightened to 150 percent, so one colour yields both tones.
void Topic(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setPen(Pen(c.darker(140)));
    p.setBrush(c.lighter(150));
    p.drawRoundedRect(r, 2, 2);
}

// A two-unit-wide plus sign centred on c; arm is half the length of each bar, so the default of 3
// spans six units.
void Plus(QPainter &p, const QPointF &c, const QColor &col, qreal arm = 3)
{
    p.setPen(Pen(col, 2));
    p.drawLine(c + QPointF(-arm, 0), c + QPointF(arm, 0));
    p.drawLine(c + QPointF(0, -arm), c + QPointF(0, arm));
}

// Draws one letter centred in the whole 16 by 16 grid at a 13-pixel font size. Qt substitutes
// another family if the named serif font is not installed, so the exact glyph depends on the
// machine.
void Letter(QPainter &p, const QString &text, bool bold, bool italic, bool underline)
{
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(13);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    p.setPen(kInk);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, text);
}

// Draws a line ending in a filled triangular head. The head is built from the unit direction u and
// its perpendicular n, so it follows the line at any angle.
void Arrow(QPainter &p, const QPointF &from, const QPointF &to, const QColor &c, qreal width = 1.8)
{
    p.setPen(Pen(c, width));
    p.drawLine(from, to);
    const QPointF d = to - from;
    // The lower bound stops a division by zero when from and to coincide. For (11.5, 6) to (13.5,
    // 11), d is (2, 5), len is about 5.39 and u is about (0.37, 0.93).
    const qreal len = std::max(0.01, std::hypot(d.x(), d.y()));
    const QPointF u = d / len, n(-u.y(), u.x());
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The tip reaches 1.5 units past to, and the base sits 3 units back with a 2.6-unit half width
    // on either side. In the example above the tip lands near (14.06, 12.39). The pen is cleared
    // first so the head has no outline.
    p.drawPolygon(QPolygonF({to + u * 1.5, to - u * 3 + n * 2.6, to - u * 3 - n * 2.6}));
}

// Keys are the command table's image indexes, and any index left out has no picture. std::map
// keeps the keys in ascending order, which fixes the order of both the index list and the files
// written.
std::map<int, Draw> Pictures()
{
    std::map<int, Draw> pictures;
    pictures[0] = [](QPainter &p) { Page(p); Plus(p, {8, 10}, kGreen); };                 // new
    pictures[1] = [](QPainter &p) {                                                        // save
        p.setPen(Pen(kInk));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 4.5));
        p.drawRect(QRectF(3.5, 9.5, 9, 5));
        p.setBrush(kInk);
        p.drawRect(QRectF(9, 2.5, 1.5, 2.5));
    };
    pictures[2] = [](QPainter &p) {                                                        // open
        p.setPen(Pen(QColor(150, 110, 20)));
        p.setBrush(QColor(240, 200, 90));
        p.drawPolygon(QPolygonF({{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {13.5, 5}, {13.5, 13.5}, {1.5, 13.5}}));
        p.setBrush(QColor(250, 220, 130));
        p.drawPolygon(QPolygonF({{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}}));
    };
    pictures[3] = [](QPainter &p) {                                                        // add central topic
        Topic(p, QRectF(1.5, 3.5, 13, 9), kBlue);
        Plus(p, {8, 8}, Qt::white, 2.5);
    };
    pictures[4] = [](QPainter &p) {                                                        // delete
        p.setPen(Pen(kRed, 2.4));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    };
    pictures[5] = [](QPainter &p) {                                                        // add child
        Topic(p, QRectF(1.5, 1.5, 8, 5), kBlue);
        Topic(p, QRectF(7.5, 9.5, 7, 5), kGreen);
        p.setPen(Pen(kInk));
        p.drawPolyline(QPolygonF({{4.5, 6.5}, {4.5, 12}, {7.5, 12}}));
    };
    pictures[6] = [](QPainter &p) {                                                        // add sibling
        Topic(p, QRectF(5.5, 1.5, 9, 5), kGreen);
        Topic(p, QRectF(5.5, 9.5, 9, 5), kGreen);
        p.setPen(Pen(kInk));
        p.drawPolyline(QPolygonF({{5.5, 4}, {2.5, 4}, {2.5, 12}, {5.5, 12}}));
    };
    pictures[7] = [](QPainter &p) { Letter(p, QStringLiteral("B"), true, false, false); };  // bold
    pictures[8] = [](QPainter &p) {                                                        // save the notes
        p.setPen(Pen(QColor(170, 130, 20)));
        p.setBrush(QColor(255, 235, 140));
        p.drawRect(QRectF(1.5, 1.5, 10, 12));
        p.setPen(Pen(QColor(150, 120, 50)));
        for (qreal y : {4.5, 7.0, 9.5})
            p.drawLine(QPointF(3.5, y), QPointF(9.5, y));
        p.setPen(Pen(kInk));
        p.setBrush(kBlue);
        p.drawRect(QRectF(8.5, 8.5, 6, 6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10, 8.5, 3, 2));
    };
    pictures[9] = [](QPainter &p) { Letter(p, QStringLiteral("I"), false, true, false); };  // italic
    pictures[10] = [](QPainter &p) { Letter(p, QStringLiteral("U"), false, false, true); }; // underline
    pictures[11] = [](QPainter &p) {                                                       // font colour
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawRect(QRectF(1.5, 12, 13, 3));
        p.setPen(Pen(kInk, 1.6));
        p.drawPolyline(QPolygonF({{4, 10}, {8, 1.5}, {12, 10}}));
        p.drawLine(QPointF(5.5, 7), QPointF(10.5, 7));
    };
    pictures[12] = [](QPainter &p) {                                                       // insert object: a package
        p.setPen(Pen(QColor(120, 80, 30)));
        p.setBrush(QColor(215, 165, 95));
        p.drawPolygon(QPolygonF({{1.5, 5}, {8, 2}, {14.5, 5}, {14.5, 12.5}, {8, 15}, {1.5, 12.5}}));
        p.setBrush(QColor(235, 195, 130));
        p.drawPolygon(QPolygonF({{1.5, 5}, {8, 2}, {14.5, 5}, {8, 8}}));
        p.drawLine(QPointF(8, 8), QPointF(8, 15));
        Plus(p, {12.5, 12.5}, kGreen, 2.5);
    };
    pictures[13] = [](QPainter &p) {                                                       // insert picture
        p.setPen(Pen(kInk));
        p.setBrush(QColor(200, 230, 250));
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF({{2, 13}, {6.5, 6.5}, {9.5, 10.5}, {11, 8.5}, {14, 13}}));
        p.setBrush(kGold);
        p.drawEllipse(QRectF(10, 4, 3, 3));
    };
    pictures[15] = [](QPainter &p) {                                                       // paste
        p.setPen(Pen(QColor(120, 80, 30)));
        p.setBrush(QColor(200, 150, 80));
        p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12.5), 1, 1);
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(QRectF(4, 1, 5, 3));
        p.setPen(Pen(kInk));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 6.5, 8, 8.5));
        p.setPen(Pen(kGreen));
        p.drawLine(QPointF(8.5, 9.5), QPointF(12.5, 9.5));
        p.drawLine(QPointF(8.5, 12), QPointF(12.5, 12));
    };
    pictures[16] = [](QPainter &p) {                                                       // copy
        p.setPen(Pen(kInk));
        p.setBrush(QColor(235, 240, 250));
        p.drawRect(QRectF(1.5, 1.5, 8, 10));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 4.5, 8, 10));
        p.setPen(Pen(kBlue));
        p.drawLine(QPointF(8.5, 8), QPointF(12.5, 8));
        p.drawLine(QPointF(8.5, 11), QPointF(12.5, 11));
    };
    pictures[17] = [](QPainter &p) {                                                       // cut: scissors
        p.setPen(Pen(kInk, 1.4));
        p.drawLine(QPointF(4.5, 1.5), QPointF(10.5, 11));
        p.drawLine(QPointF(11.5, 1.5), QPointF(5.5, 11));
        p.setPen(Pen(kRed, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2, 10, 4.5, 4.5));
        p.drawEllipse(QRectF(9.5, 10, 4.5, 4.5));
    };
    // Kept apart because the hyperlink picture and the remove-hyperlink picture share it. Index 19
    // captures a copy and then draws its red slash over the chain.
    auto chain = [](QPainter &p) {
        p.setPen(Pen(kBlue, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(1.5, 5, 7.5, 6), 3, 3);
        p.drawRoundedRect(QRectF(7, 5, 7.5, 6), 3, 3);
    };
    pictures[18] = chain;                                                                  // hyperlink
    pictures[19] = [chain](QPainter &p) {                                                  // remove hyperlink
        chain(p);
        p.setPen(Pen(kRed, 2));
        p.drawLine(QPointF(3, 14), QPointF(13, 2));
    };
    pictures[20] = [](QPainter &p) {                                                       // edit text: a pencil
        p.setPen(Pen(QColor(120, 120, 120)));
        p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 14.5));
        p.setPen(Pen(QColor(150, 100, 20)));
        p.setBrush(kGold);
        p.drawPolygon(QPolygonF({{10.5, 1.5}, {14, 5}, {6, 13}, {2.5, 9.5}}));
        p.setBrush(QColor(245, 215, 170));
        p.drawPolygon(QPolygonF({{2.5, 9.5}, {6, 13}, {1.5, 14}}));
        p.setBrush(QColor(230, 120, 120));
        p.drawPolygon(QPolygonF({{10.5, 1.5}, {14, 5}, {12.5, 6.5}, {9, 3}}));
    };
    pictures[21] = [](QPainter &p) {                                                       // link line
        QPainterPath path(QPointF(2, 13));
        path.cubicTo(3, 3, 10, 2, 12.5, 8.5);
        p.setPen(Pen(kBlue, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        // A short arrow laid over the end of the curve serves as its arrowhead. Only the head is
        // meant to show, since its shaft overlaps the curve.
        Arrow(p, QPointF(11.5, 6), QPointF(13.5, 11), kBlue, 1.2);
    };
    pictures[22] = [](QPainter &p) {                                                       // centre beside the children
        Topic(p, QRectF(0.5, 6, 5.5, 4), kBlue);
        for (qreal y : {1.5, 6.5, 11.5})
            Topic(p, QRectF(10, y, 5.5, 3.5), kGreen);
        p.setPen(Pen(kInk, 0.9));
        for (qreal y : {3.25, 8.25, 13.25})
            p.drawLine(QPointF(6, 8), QPointF(10, y));
    };
    pictures[23] = [](QPainter &p) {                                                       // bring to front
        p.setPen(Pen(QColor(120, 120, 120)));
        p.setBrush(QColor(215, 215, 215));
        p.drawRect(QRectF(1.5, 1.5, 8, 8));
        Topic(p, QRectF(5.5, 5.5, 9, 9), kBlue);
        Arrow(p, QPointF(10, 12.5), QPointF(10, 7.5), Qt::white, 1.6);
    };
    pictures[24] = [](QPainter &p) {                                                       // collapse or expand
        Topic(p, QRectF(0.5, 4.5, 9, 7), kGreen);
        p.setPen(Pen(kInk));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(9.5, 4.5, 6, 6));
        p.drawLine(QPointF(11, 7.5), QPointF(14, 7.5));
        p.drawLine(QPointF(12.5, 6), QPointF(12.5, 9));
    };
    pictures[25] = [](QPainter &p) {                                                       // clear the icons
        const QColor dots[] = {QColor(220, 60, 50), kGold, kGreen};
        for (int i = 0; i < 3; ++i) {
            p.setPen(Pen(dots[i].darker(140)));
            p.setBrush(dots[i]);
            p.drawEllipse(QRectF(0.5 + i * 5, 5, 5, 5));
        }
        p.setPen(Pen(kInk, 1.3));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(7.5, 10, 7.5, 4.5), 1, 1);
        p.setBrush(QColor(230, 120, 150));
        p.drawRoundedRect(QRectF(11, 10, 4, 4.5), 1, 1);
    };
    pictures[28] = [](QPainter &p) {                                                       // make a central topic
        Topic(p, QRectF(0.5, 5.5, 11, 8), kBlue);
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // The angle starts at minus pi over two, which is straight up because y grows
            // downward, and steps 36 degrees through ten points. Even points sit at radius 5 and
            // odd ones at 2.2, giving a five-pointed star. The first point is (11, 0.5).
            const qreal a = -M_PI / 2 + i * M_PI / 5;
            const qreal r = i % 2 ? 2.2 : 5;
            star << QPointF(11 + r * std::cos(a), 5.5 + r * std::sin(a));
        }
        p.setPen(Pen(QColor(170, 110, 0)));
        p.setBrush(kGold);
        p.drawPolygon(star);
    };
    pictures[31] = [](QPainter &p) {                                                       // import an XMind map
        Page(p);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(8);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kRed);
        p.drawText(QRectF(4, 2, 8, 8), Qt::AlignCenter, QStringLiteral("X"));
        Arrow(p, QPointF(0.5, 12), QPointF(9, 12), kGreen, 1.8);
    };
    return pictures;
}

// Renders one drawing at size pixels square. The painter is scaled so the 16-unit grid fills the
// image exactly.
QImage Render(const Draw &draw, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // The image starts fully transparent, so every spot no shape covers stays clear in the saved
    // PNG.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // For size 32 the factor is 2.0, so the point (8, 10) lands at pixel (16, 20). For size 16 the
    // factor is 1.
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    return image;
}

} // namespace

// Lists the keys of a freshly built map, in ascending order.
QList<int> CommandPictureIndexes()
{
    QList<int> indexes;
    for (const auto &entry : Pictures())
        indexes << entry.first;
    return indexes;
}

// Stops at the first file that fails, and any files written before it stay on disk. error may be
// null, in which case only false is returned.
bool WriteCommandPictures(const QString &outFolder, QString *error)
{
    const QString folder = QDir(outFolder).absolutePath();
    // The mkpath result is not checked; if the folder cannot be made, the first write fails
    // instead and is reported.
    QDir().mkpath(folder);
    for (const auto &[index, draw] : Pictures()) {
        for (int size : {16, 32}) {
            // For folder /out, index 3 and size 32, the name is "/out/3_32.png".
            const QString name = QStringLiteral("%1/%2_%3.png").arg(folder).arg(index).arg(size);
            QImageWriter writer(name, "png");
            // The painter used by Render is destroyed before the image is returned, so the image
            // holds the finished drawing by the time it is written.
            if (!writer.write(Render(draw, size))) {
                if (error)
                    *error = name;
                return false;
            }
        }
    }
    return true;
}
