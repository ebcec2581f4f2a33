/*
 * Checks how a sheet becomes a picture. ExportBitmap renders the visible drawing into a new image
 * with a margin around it. GetBitmap paints onto a caller's painter in sheet coordinates and
 * reports the bounds. ExportPreview is expected to match the export for a small sheet and to be
 * scaled down for a huge one. PaintArea draws a view, which unlike an export shows the current
 * topic's resize handles. Each test builds topics with TestNode helpers and checks single pixels
 * or counts of pixels.
 */
#include "CVError.h"
#include "ORBEngineRes.h"
#include "Pixels.h"
#include "TestNode.h"

#include <gtest/gtest.h>

namespace {

// The body colours the tests look for. A topic left unset paints kRed, as A does in every test
// here; B is switched to kGreen to tell the two topics apart.
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kGreen = qRgb(0, 255, 0);

// A pixel counts as handle colour when blue exceeds red by more than 60 and is above 120, so a red
// body, a white ground or a black outline never qualifies.
bool IsHandle(QRgb c)
{
    // The handle icon's blues, whatever the smoothing does to them.
    return qBlue(c) > qRed(c) + 60 && qBlue(c) > 120;
}

} // namespace

// The drawing spans sheet (100,100) to (499,299), which is 400 × 200. A 50-pixel margin on each
// side makes the image 500 × 300: A's corner moves from (100,100) to (50,50) and B's far corner
// from (499,299) to (449,249).
TEST(Export, SizeAndOffsetWithMargin)
{
    TORBGraphicFrame frame;
    TestNode *a = AddRoot(frame, "A", 100, 100, 100, 50);
    TestNode *b = AddKid(a, "B", 400, 250, 100, 50);
    b->BodyColor = kGreen;
    QImage image = frame.ExportBitmap();
    ASSERT_EQ(image.size(), QSize(500, 300));
    EXPECT_EQ(image.pixel(50, 50), kRed);
    EXPECT_EQ(image.pixel(149, 99), kRed);
    EXPECT_TRUE(IsWhite(image, QPoint(49, 50)));
    EXPECT_TRUE(IsWhite(image, QPoint(50, 49)));
    EXPECT_EQ(image.pixel(449, 249), kGreen);
    EXPECT_TRUE(IsWhite(image, QPoint(450, 249)));
    EXPECT_TRUE(IsWhite(image, QPoint(0, 0)));
    EXPECT_TRUE(IsWhite(image, QPoint(499, 299)));
    // The connector between them is drawn (without widening the image).
    EXPECT_LT(DarkestAround(image, QPoint(250, 162)), 160);

    // GetBitmap paints onto the caller's painter at sheet coordinates, with no shift, and reports
    // the drawing's bounds with inclusive corners.
    QRect bounds;
    QImage sheet = WhiteImage(600, 400);
    QPainter painter(&sheet);
    frame.GetBitmap(painter, bounds);
    painter.end();
    EXPECT_EQ(bounds, QRect(QPoint(100, 100), QPoint(499, 299)));
    EXPECT_EQ(sheet.pixel(100, 100), kRed) << "sheet coordinates, unmoved";

    // A preview of a small sheet is the export itself.
    EXPECT_EQ(frame.ExportPreview(), image);
}

// A spans 100..199 × 100..149. The handle points sit 4 or 5 pixels inside its corners and edge
// midpoints, while its centre (150,125) and B's corner (304,104) stay body red.
TEST(Export, HandlesOnlyOnTheCurrentTopicOnAViewNeverInAnExport)
{
    TORBGraphicFrame frame;
    TestNode *a = AddRoot(frame, "A", 100, 100, 100, 50);
    TestNode *b = AddKid(a, "B", 300, 100, 100, 50);
    a->DoClick();
    QImage view = WhiteImage(500, 300);
    QPainter painter(&view);
    frame.PaintArea(painter, view.rect());
    painter.end();
    // The eight handles of the current topic (all resize zones offered).
    for (const QPoint &h : {QPoint(104, 104), QPoint(150, 104), QPoint(195, 104), QPoint(104, 125),
                            QPoint(104, 145), QPoint(150, 145), QPoint(195, 145), QPoint(195, 125)})
        EXPECT_TRUE(IsHandle(view.pixel(h))) << h.x() << "," << h.y();
    EXPECT_EQ(view.pixel(150, 125), kRed);
    EXPECT_EQ(view.pixel(304, 104), kRed) << "no handles on another topic";
    // A topic offering no zones shows none.
    b->SetMouseDrags(0);
    b->DoClick();
    view = WhiteImage(500, 300);
    painter.begin(&view);
    frame.PaintArea(painter, view.rect());
    painter.end();
    EXPECT_EQ(view.pixel(304, 104), kRed);
    EXPECT_EQ(view.pixel(104, 104), kRed);

    // With A current again, the export still shows body red at A's shifted corners (54,54) and
    // (145,54): handles appear on views only.
    a->DoClick();
    const QImage image = frame.ExportBitmap();
    EXPECT_EQ(image.pixel(54, 54), kRed);
    EXPECT_EQ(image.pixel(145, 54), kRed);
}

TEST(Export, CollapsedSignEvenBeforeTheModuleEntryRan)
{
    // EngineRes is still null here, so the collapsed sign must be drawn without anything the
    // module entry would set up.
    ASSERT_EQ(EngineRes, nullptr) << "the entry has not run in this test program";
    TORBGraphicFrame frame;
    TestNode *a = AddRoot(frame, "A", 100, 100, 100, 50);
    AddKid(a, "B", 300, 100, 100, 50);
    a->SetExpanded(false);
    a->DoClick();
    const QImage image = frame.ExportBitmap();
    // The sign's visible part, inside the topic's bottom-right corner; no handle.
    const QPoint sign(50 + 100 - 15 + 7, 50 + 50 - 15 + 7);
    EXPECT_FALSE(Near(image.pixel(sign), kRed, 60));
    EXPECT_EQ(image.pixel(54, 54), kRed);
    QImage view = WhiteImage(300, 200);
    QPainter painter(&view);
    frame.PaintArea(painter, view.rect());
    painter.end();
    EXPECT_FALSE(Near(view.pixel(100 + 100 - 15 + 7, 100 + 50 - 15 + 7), kRed, 60));
    EXPECT_EQ(view.pixel(104, 104), kRed) << "a collapsed current topic shows no handles";
}

TEST(Export, EmptySheetHiddenTopicsAndLinkLineBounds)
{
    TORBGraphicFrame frame;
    QImage image = frame.ExportBitmap();
    // With nothing to draw, only the two margins remain: 2 × 50 = 100 pixels each way, all white.
    EXPECT_EQ(image.size(), QSize(100, 100));
    EXPECT_EQ(image.pixel(50, 50), qRgb(255, 255, 255));
    EXPECT_EQ(frame.ExportPreview().size(), QSize(100, 100));
    // bounds starts non-empty, so the check proves that GetBitmap overwrites it.
    QRect bounds(1, 2, 3, 4);
    QPainter painter(&image);
    frame.GetBitmap(painter, bounds);
    painter.end();
    EXPECT_TRUE(bounds.isEmpty());

    // Hidden topics neither draw nor widen the image.
    TestNode *a = AddRoot(frame, "A", 100, 100, 100, 50);
    TestNode *b = AddKid(a, "B", 3000, 3000, 100, 50);
    a->SetExpanded(false);
    // Folded, only A counts: 100 × 50 plus margins gives 200 × 150. Unfolded, B at (3000,3000)
    // stretches the drawing to 3000 × 2950, and the margins make that 3100 × 3050.
    EXPECT_EQ(frame.ExportBitmap().size(), QSize(200, 150));
    a->SetExpanded(true);
    EXPECT_EQ(frame.ExportBitmap().size(), QSize(3100, 3050));

    // A link line counts with its curve only, not the whole sheet.
    b->SetBounds(300, 100, 100, 50);
    TestNode *c = AddKid(a, "C", 300, 400, 100, 50);
    TORBNodeLinkLine *line = b->NodeLinkLine()->Add(c);
    const QRect lineBounds = line->PaintBounds();
    EXPECT_LT(lineBounds.width(), 300);
    const QRect drawing = frame.DrawingBounds();
    // C's bottom edge is 400 + 50 − 1 = 449. The right edge is 399, where B and C end, unless the
    // curve reaches further.
    EXPECT_EQ(drawing, QRect(QPoint(100, 100), QPoint(qMax(399, lineBounds.right()), 449)));
}

TEST(Export, HugeSheetsGiveAClearMessageOrAScaledPreview)
{
    TORBGraphicFrame frame;
    TestNode *a = AddRoot(frame, "A", 0, 0, 1000, 1000);
    AddKid(a, "B", 60000, 20000, 100, 50);
    // The drawing spans 0..60099 × 0..20049, so with margins the bitmap would be 60200 × 20150.
    // ExportBitmap throws a CVError quoting that size instead of returning an image.
    try {
        frame.ExportBitmap();
        FAIL() << "an image of 60,200 x 20,150 pixels cannot be made";
    } catch (const CVError &e) {
        EXPECT_TRUE(e.message().contains("60200 x 20150")) << e.message().toStdString();
    }
    // ExportPreview caps the pixel count. A scale near 0.0287 gives about 1728 × 578, and the
    // check allows 1% over the cap for rounding. A's centre (500,500) plus the margin lands near
    // (15,15).
    const QImage preview = frame.ExportPreview(1'000'000);
    ASSERT_FALSE(preview.isNull());
    EXPECT_LE(qint64(preview.width()) * preview.height(), 1'010'000);
    // Both topics are still in it, scaled down in proportion.
    EXPECT_NEAR(double(preview.width()) / preview.height(), 60200.0 / 20150.0, 0.02);
    const double s = double(preview.width()) / 60200.0;
    EXPECT_EQ(preview.pixel(int((50 + 500) * s), int((50 + 500) * s)), kRed);
}

TEST(Export, ASignTallerThanItsTopicIsPaintedAndRepaintedWhole)
{
    RecordingListener view; // outlives the frame, which tells it of its end
    TORBGraphicFrame frame;
    frame.AddListener(&view);
    TestNode *a = AddRoot(frame, "A", 100, 100, 80, 12);
    AddKid(a, "B", 300, 100, 80, 12);
    // This is the sign square's sheet rect at A's bottom-right corner. A is only 12 high, so the
    // sign reaches above A's top at y = 100.
    const QRect sign(100 + 80 - kCVSignSize, 100 + 12 - kCVSignSize, kCVSignSize, kCVSignSize);
    // repainted checks that the repaint rects logged since the last call together cover the whole
    // sign, then clears the log.
    auto repainted = [&] {
        QRegion asked;
        for (const QRect &r : std::as_const(view.Repaints))
            asked += r;
        view.Repaints.clear();
        return (QRegion(sign) - asked).isEmpty();
    };
    auto blueIn = [](const QImage &image, const QRect &area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += IsHandle(image.pixel(x, y)) ? 1 : 0;
        return n;
    };
    // The rows of the sign above the topic's box.
    const QRect above(sign.left(), sign.top(), sign.width(), 100 - sign.top());
    view.Repaints.clear();

    a->SetExpanded(false);
    EXPECT_EQ(a->SignRect().translated(a->Left(), a->Top()), sign);
    EXPECT_TRUE(repainted()) << "folding repaints the whole sign";
    QImage screen = WhiteImage(400, 300);
    {
        QPainter painter(&screen);
        frame.PaintArea(painter, screen.rect());
    }
    EXPECT_GT(blueIn(screen, above), 5) << "the view does not cut the sign at the topic's top";
    const QRect bounds = frame.DrawingBounds();
    EXPECT_TRUE(bounds.contains(sign));
    const QImage picture = frame.ExportBitmap();
    // Export coordinates are sheet coordinates shifted by the margin minus the drawing's top-left
    // corner; here that corner can lie above A because of the sign.
    const QPoint shift(TORBGraphicFrame::kExportMargin - bounds.left(), TORBGraphicFrame::kExportMargin - bounds.top());
    EXPECT_GT(blueIn(picture, above.translated(shift)), 5) << "nor does the picture";

    a->SetExpanded(true);
    EXPECT_TRUE(repainted()) << "opening repaints where the sign was";
    screen = WhiteImage(400, 300);
    {
        QPainter painter(&screen);
        frame.PaintArea(painter, screen.rect());
    }
    // Once A is expanded it draws no sign, so no handle blue is left in the sign's square.
    EXPECT_EQ(blueIn(screen, sign), 0);
}
