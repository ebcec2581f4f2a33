#pragma once
// Pixel checks on images rendered offscreen.

#include <QImage>
#include <QPainter>
#include <QPointF>

inline QImage WhiteImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Darkest grey level (0 black .. 255 white) in the 3 x 3 block around p.
inline int DarkestAround(const QImage &image, QPoint p)
{
    int darkest = 255;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint q = p + QPoint(dx, dy);
            if (image.rect().contains(q))
                darkest = qMin(darkest, qGray(image.pixel(q)));
        }
    return darkest;
}

inline bool IsWhite(const QImage &image, QPoint p)
{
    return image.pixel(p) == qRgb(255, 255, 255);
}

// Whether the pixel is close to the colour (antialiasing leaves a little slack).
inline bool Near(QRgb a, QRgb b, int slack = 12)
{
    return qAbs(qRed(a) - qRed(b)) <= slack && qAbs(qGreen(a) - qGreen(b)) <= slack
        && qAbs(qBlue(a) - qBlue(b)) <= slack;
}

inline QPointF CubicAt(QPointF p0, QPointF p1, QPointF p2, QPointF p3, qreal t)
{
    const qreal u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}
