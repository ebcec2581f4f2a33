/*
 * Paints the module's marker icons with QPainter on transparent 16 x 16 images. Each Make function
 * draws a fresh image. NotesIcon and LinkIcon build their icons once, on first call, into
 * function-local statics and hand those out, with LinkIcon choosing by link type. DrawLinkMark
 * adds the shared chain-link corner to the file and topic pictures.
 */
#include "ORBStdCtrlsRes.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QImage Blank()
{
    // Filled transparent, so only the painted shapes cover anything and anti-aliased edges blend
    // with the topic beneath.
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The small chain link in the bottom-right corner of the file and topic markers.
void DrawLinkMark(QPainter &p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x1E, 0x5B, 0xB8), 1.4));
    // Two rounded rectangles 2.5 px apart overlap to form the chain.
    p.drawRoundedRect(QRectF(8.5, 11.0, 4.5, 3.0), 1.5, 1.5);
    p.drawRoundedRect(QRectF(11.0, 11.0, 4.5, 3.0), 1.5, 1.5);
}

} // namespace

QImage TORBStdCtrlsRes::MakeNotesIcon()
{
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1.0, 2.0, 14.0, 9.5), 3.0, 3.0);
    QPainterPath tail;
    tail.moveTo(4.0, 10.5);
    tail.lineTo(3.5, 14.5);
    tail.lineTo(8.0, 10.5);
    tail.closeSubpath();
    p.setPen(QPen(QColor(0x6E, 0x6E, 0x6E), 1.0));
    p.setBrush(QColor(0xD8, 0xD8, 0xD8));
    // The bubble and its tail are united first, so one outline runs round both with no seam where
    // they meet.
    p.drawPath(bubble.united(tail));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x55, 0x55, 0x55));
    // Three dots at equal 3.5 px steps along the bubble's middle row.
    for (qreal x : {4.5, 8.0, 11.5})
        p.drawEllipse(QPointF(x, 6.75), 1.1, 1.1);
    return image;
}

QImage TORBStdCtrlsRes::MakeUrlIcon()
{
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0x1F, 0x5F, 0xA8), 1.0));
    p.setBrush(QColor(0x8C, 0xC4, 0xF2));
    p.drawEllipse(QRectF(1.5, 1.5, 13.0, 13.0));
    p.setBrush(Qt::NoBrush);
    // The narrow ellipse and the lines drawn over the filled disc give the globe its meridians and
    // latitudes.
    p.drawEllipse(QRectF(5.0, 1.5, 6.0, 13.0));
    p.drawLine(QPointF(8.0, 1.5), QPointF(8.0, 14.5));
    p.drawLine(QPointF(1.5, 8.0), QPointF(14.5, 8.0));
    p.drawLine(QPointF(2.8, 4.8), QPointF(13.2, 4.8));
    p.drawLine(QPointF(2.8, 11.2), QPointF(13.2, 11.2));
    return image;
}

QImage TORBStdCtrlsRes::MakeFileIcon()
{
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath folder;
    folder.moveTo(1.0, 3.0);
    folder.lineTo(6.0, 3.0);
    folder.lineTo(7.5, 4.5);
    folder.lineTo(14.5, 4.5);
    folder.lineTo(14.5, 12.5);
    folder.lineTo(1.0, 12.5);
    folder.closeSubpath();
    p.setPen(QPen(QColor(0xB0, 0x80, 0x20), 1.0));
    p.setBrush(QColor(0xF4, 0xC8, 0x5A));
    p.drawPath(folder);
    p.setBrush(QColor(0xFB, 0xDD, 0x86));
    p.drawRect(QRectF(1.0, 6.5, 13.5, 6.0));
    DrawLinkMark(p);
    return image;
}

QImage TORBStdCtrlsRes::MakeNodeIcon()
{
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1.0));
    p.drawLine(QPointF(5.0, 7.0), QPointF(10.0, 3.0));
    p.drawLine(QPointF(5.0, 7.0), QPointF(10.0, 9.0));
    p.setPen(QPen(QColor(0x2C, 0x6E, 0x3C), 1.0));
    p.setBrush(QColor(0x7C, 0xC8, 0x8A));
    p.drawRoundedRect(QRectF(0.5, 5.0, 5.5, 4.0), 1.0, 1.0);
    p.setBrush(QColor(0xC8, 0xE8, 0xCE));
    p.drawRect(QRectF(9.5, 1.5, 5.5, 3.0));
    p.drawRect(QRectF(9.5, 7.5, 5.5, 3.0));
    DrawLinkMark(p);
    return image;
}

const QImage &TORBStdCtrlsRes::NotesIcon()
{
    // A function-local static built on first call, so callers may keep the returned reference.
    static const QImage icon = MakeNotesIcon();
    return icon;
}

QImage TORBStdCtrlsRes::LinkIcon(TORBLinkType type)
{
    // All three are built on the first call, whichever type is asked for; the QImage returned by
    // value shares its data with the static.
    static const QImage url = MakeUrlIcon();
    static const QImage file = MakeFileIcon();
    static const QImage node = MakeNodeIcon();
    switch (int(type)) {
    case nlURL:
        return url;
    case nlFile:
        return file;
    case nlNode:
        return node;
    default:
        return QImage();
    }
}
