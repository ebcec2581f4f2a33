/*
 * Checks the drawing helpers pixel by pixel. Colours are packed integers with red in the low byte
 * and become opaque Qt colours; system colours resolve through the application palette. Pen styles
 * map from ordinals, and unknown ones draw solid. Two-point curves bend through control points 30
 * pixels out, and shapes given by number are outlined and filled.
 */
#include "CVEngineGDI.h"
#include "Pixels.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

TEST(Gdi, ColoursAreOpaqueAndSystemColoursResolved)
{
    // 0xD8A67C gives red 0x7C, green 0xA6 and blue 0xD8. Even a zero input comes out with alpha
    // 255.
    EXPECT_EQ(GPColor(0xD8A67C), qRgba(0x7C, 0xA6, 0xD8, 255));
    EXPECT_EQ(GPColor(0x00000000), qRgba(0, 0, 0, 255));

    const QPalette saved = QApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Active, QPalette::Text, QColor(0x12, 0x34, 0x56));
    QApplication::setPalette(palette);
    // clWindowText resolves to the palette's active Text colour, so changing the palette changes
    // the result. The saved palette is restored afterwards so later tests are unaffected.
    EXPECT_EQ(GPColor(CVColors::clWindowText), qRgba(0x12, 0x34, 0x56, 255));
    QApplication::setPalette(saved);

    // Drawn in that colour, fully opaque.
    QImage image = WhiteImage(40, 20);
    QPainter p(&image);
    // 0x0000FF is red in this byte order.
    CV_DrawLine(&p, 0, 10, 39, 10, 1, psSolid, 0x0000FF);
    p.end();
    EXPECT_EQ(image.pixel(20, 10), qRgb(255, 0, 0));
    EXPECT_TRUE(IsWhite(image, QPoint(20, 9))) << "a one-pixel line covers one row";
    EXPECT_TRUE(IsWhite(image, QPoint(20, 11)));
}

TEST(Gdi, PenStylesByOrdinal)
{
    // Ink and gaps along a horizontal line of the style.
    struct Trace
    {
        int ink = 0;
        int gaps = 0;
    };
    // Samples x from 5 to 194, 190 pixels along the line's row. Grey below 200 counts as ink and
    // pure white as a gap, so a solid line gives 190 ink and 0 gaps.
    auto draw = [](int style, int width) {
        QImage image = WhiteImage(200, 20);
        QPainter p(&image);
        CV_DrawLine(&p, 0, 10, 199, 10, width, style, 0);
        p.end();
        Trace t;
        for (int x = 5; x < 195; ++x) {
            const int g = qGray(image.pixel(x, 10));
            t.ink += g < 200;
            t.gaps += g == 255;
        }
        return t;
    };
    EXPECT_EQ(draw(psSolid, 2).ink, 190);
    EXPECT_EQ(draw(psSolid, 2).gaps, 0);
    for (int style : {psDash, psDot, psDashDot, psDashDotDot}) {
        const Trace t = draw(style, 2);
        EXPECT_GT(t.ink, 30) << style;
        EXPECT_GT(t.gaps, 10) << style;
    }
    EXPECT_EQ(draw(psClear, 2).ink, 0) << "a clear pen draws nothing";
    // Inside-frame, user, alternate and any ordinal outside the list all draw as solid.
    for (int style : {int(psInsideFrame), int(psUserStyle), int(psAlternate), 42, -3}) {
        EXPECT_EQ(draw(style, 2).ink, 190) << style;
        EXPECT_EQ(draw(style, 2).gaps, 0) << style;
    }
    EXPECT_EQ(draw(psSolid, 0).ink, 190) << "width 0 still draws a thin line";
    // PenStyleFromOrdinal keeps an unknown ordinal such as 9 as it is rather than mapping it.
    EXPECT_EQ(PenStyleFromOrdinal(7), psUserStyle);
    EXPECT_EQ(int(PenStyleFromOrdinal(9)), 9) << "kept for saving";
}

TEST(Gdi, TwoPointCurvesUseControlPointsThirtyPixelsOut)
{
    QPoint c1, c2;
    // For the curve from (0,0) to (100,50), the control points sit 30 pixels right of the start
    // and 30 left of the end. The reversed form mirrors them outward, to −30 and 130.
    CV_BezierControlPoints(0, 0, 100, 50, false, c1, c2);
    EXPECT_EQ(c1, QPoint(30, 0));
    EXPECT_EQ(c2, QPoint(70, 50));
    CV_BezierControlPoints(0, 0, 100, 50, true, c1, c2);
    EXPECT_EQ(c1, QPoint(-30, 0));
    EXPECT_EQ(c2, QPoint(130, 50));

    // The painted curves pass through their own quarter points, not the other's.
    const QPointF a(20, 10), b(120, 60);
    // These are the quarter points of each form's cubic between the same ends. Each painted curve
    // must be dark at its own point and light at the other's.
    const QPointF q = CubicAt(a, a + QPointF(30, 0), b - QPointF(30, 0), b, 0.25);
    const QPointF qr = CubicAt(a, a - QPointF(30, 0), b + QPointF(30, 0), b, 0.25);
    QImage right = WhiteImage(160, 80), left = WhiteImage(160, 80);
    QPainter pr(&right), pl(&left);
    CV_DrawBezier(&pr, 20, 10, 120, 60, 2, psSolid, 0);
    CV_DrawBezierR(&pl, 20, 10, 120, 60, 2, psSolid, 0);
    pr.end();
    pl.end();
    EXPECT_LT(DarkestAround(right, q.toPoint()), 100);
    EXPECT_GT(DarkestAround(right, qr.toPoint()), 200);
    EXPECT_LT(DarkestAround(left, qr.toPoint()), 100);
    EXPECT_GT(DarkestAround(left, q.toPoint()), 200);
}

TEST(Gdi, RectangleEllipseAndUnknownShape)
{
    QImage image = WhiteImage(120, 60);
    QPainter p(&image);
    // Shape 0 is a rectangle and 1 an ellipse, each outlined in black and filled with the last
    // colour, green and red here. Shape 2 paints nothing, so its blue never shows.
    CV_DrawRect(&p, 10, 10, 40, 30, 1, psSolid, 0, 0x000000, 0x00FF00);
    CV_DrawRect(&p, 60, 10, 40, 30, 1, psSolid, 1, 0x000000, 0x0000FF);
    CV_DrawRect(&p, 0, 0, 120, 60, 1, psSolid, 2, 0x000000, 0xFF0000);
    p.end();
    EXPECT_EQ(image.pixel(30, 25), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(10, 25), qRgb(0, 0, 0)) << "outline on the box edge";
    EXPECT_EQ(image.pixel(80, 25), qRgb(255, 0, 0));
    EXPECT_TRUE(IsWhite(image, QPoint(61, 11))) << "the ellipse leaves the box corners";
    EXPECT_TRUE(IsWhite(image, QPoint(5, 5))) << "shape 2 draws nothing";
    EXPECT_TRUE(IsWhite(image, QPoint(115, 55)));
}
