/*
 * Checks the central topic control under the fixed text measure of ten pixels a character. It
 * covers its defaults, how its width follows the text and the shape's inner margin, and how its
 * growth shifts the children on its right. It also covers how each shape is painted with pen, fill
 * and selection colour, where the link and notes markers sit, and that a hidden central topic
 * stays out of an exported picture. NoExWidth follows the current text, while Width keeps the
 * largest size reached.
 */
#include "StdTestSupport.h"

#include <gtest/gtest.h>

TEST(MainNode, NewCentralTopicIsEightyByFortyEllipseAndOnlyGrows)
{
    TORBMainNode m;
    EXPECT_EQ(m.Text(), QStringLiteral("新主题"));
    EXPECT_EQ(m.Width(), 80);
    EXPECT_EQ(m.Height(), 40);
    EXPECT_EQ(m.Shape(), mnsEllipse);
    EXPECT_EQ(m.Space(), 22);

    // Ten characters at ten pixels, twice the ellipse margin of 22, and one pixel.
    m.SetText(QStringLiteral("abcdefghij")); // 100 + 44 + 1
    EXPECT_EQ(m.Width(), 145);
    EXPECT_EQ(m.NoExWidth(), 145);
    m.SetText(QStringLiteral("ab"));
    EXPECT_EQ(m.Width(), 145) << "a shorter text never narrows it";
    EXPECT_EQ(m.NoExWidth(), 65);
    EXPECT_EQ(m.Height(), 40) << "the height is never laid out";
}

TEST(MainNode, ShapeSetsInnerMarginReportsAndLaysOut)
{
    TORBFrameEx frame;
    EventLog log(frame);
    auto *m = new TORBMainNode;
    m->SetFrame(&frame);
    frame.AddNode(m);
    m->SetShape(mnsRectangle);
    EXPECT_EQ(m->Space(), 8);
    m->SetText(QStringLiteral("abcde")); // 50 + 16 + 1
    EXPECT_EQ(m->NoExWidth(), 67);
    // Under the rectangle margin of 8 the natural width 67 stays below the starting 80, so Width
    // does not move.
    EXPECT_EQ(m->Width(), 80);
    // Drops the events of the setup, so the next check sees only what the shape change reports.
    log.Take();

    m->SetShape(mnsEllipse); // 50 + 44 + 1
    // One change report carrying the topic's text; the ellipse's natural width 95 is above 80, so
    // Width grows to it.
    EXPECT_EQ(log.Take(), QStringList{"changed:abcde"});
    EXPECT_EQ(m->NoExWidth(), 95);
    EXPECT_EQ(m->Width(), 95);
    m->SetShape(mnsRoundRect);
    EXPECT_EQ(m->Space(), 12);
    // The round rectangle margin of 12 gives 50 + 24 + 1 = 75, under 95, so Width holds.
    EXPECT_EQ(m->Width(), 95);
    // A shape no build knows (a damaged file) is kept and keeps the margin.
    m->SetShape(TORBMainNodeShape(7));
    EXPECT_EQ(int(m->Shape()), 7);
    EXPECT_EQ(m->Space(), 12);
}

TEST(MainNode, GrowthMovesRightChildrenByTheGrowthOnly)
{
    TORBFrameEx frame;
    TORBMainNode *m = AddMain(frame, "Ro", 1000, 500);
    TORBChildNode *right = AddTopic(m, "right", 1200, 500);
    TORBChildNode *rightKid = AddTopic(right, "kid", 1400, 500);
    TORBChildNode *left = AddTopic(m, "left", 800, 500);
    ASSERT_EQ(m->Width(), 80);

    m->SetText(QStringLiteral("abcdefghijkl")); // 120 + 44 + 1, + 24 for the children
    // Width goes from 80 to 189, a growth of 109; the left edge stays at 1000, so the right-hand
    // child and its own child move 109 and the left child stays.
    EXPECT_EQ(m->Width(), 189);
    EXPECT_EQ(m->Left(), 1000);
    EXPECT_EQ(right->Left(), 1200 + 109);
    EXPECT_EQ(rightKid->Left(), 1400 + 109);
    EXPECT_EQ(left->Left(), 800);
    // The record keeps the width from before the growth.
    EXPECT_EQ(m->NodeInfo().First_W, 80);
}

TEST(MainNode, DrawsShapeBodyWithPenAndFill)
{
    TORBFrameEx frame;
    TORBMainNode *m = AddMain(frame, "Ro", 20, 20);
    m->SetPenColor(0x000000);
    m->SetBrushColor(0x00FF00);
    const QRgb black = qRgb(0, 0, 0), green = qRgb(0, 255, 0), white = qRgb(255, 255, 255);

    m->SetShape(mnsRectangle);
    // The node sits at (20, 20) in a white 200 × 120 picture, so its 80 × 40 body covers x 20..99
    // and y 20..59.
    QImage image = Render(m, 200, 120);
    // Pen width 1: the outline runs round (0, 0)-(W - 1, H - 1).
    EXPECT_TRUE(Near(image.pixel(20 + 40, 20), black, 40));
    EXPECT_TRUE(Near(image.pixel(20 + 40, 20 + 39), black, 40));
    EXPECT_TRUE(Near(image.pixel(20 + 79, 20 + 20), black, 40));
    EXPECT_EQ(image.pixel(20 + 80, 20 + 20), white);
    EXPECT_EQ(image.pixel(20 + 5, 20 + 5), green);

    // Rounded rectangle: corner ellipse 10 x 10, so the very corner stays blank.
    m->SetShape(mnsRoundRect);
    image = Render(m, 200, 120);
    EXPECT_EQ(image.pixel(20, 20), white);
    EXPECT_EQ(image.pixel(20 + 40, 20), black);
    EXPECT_EQ(image.pixel(20 + 79, 20 + 20), black);
    EXPECT_EQ(image.pixel(20 + 5, 20 + 20), green);

    m->SetShape(mnsEllipse);
    image = Render(m, 200, 120);
    EXPECT_EQ(image.pixel(20 + 2, 20 + 2), white);
    EXPECT_EQ(image.pixel(20 + 10, 20 + 20), green);

    // Selected: the selection colour fills the body.
    frame.SelAdd(m);
    image = RenderOnView(m, 200, 120);
    EXPECT_EQ(image.pixel(20 + 10, 20 + 20), qRgb(210, 210, 210));
    EXPECT_EQ(Render(m, 200, 120).pixel(20 + 10, 20 + 20), green) << "a picture shows no selection";
    frame.SelClear();

    // A shape no build knows draws no body.
    m->SetShape(TORBMainNodeShape(5));
    image = Render(m, 200, 120);
    EXPECT_EQ(image.pixel(20 + 10, 20 + 20), white);
    EXPECT_EQ(image.pixel(20 + 40, 20), white);
}

TEST(MainNode, MarkersAreCentredWithTheContentAndPlacedWhenDrawn)
{
    TORBFrameEx frame;
    frame.ImageLsit = &TestIcons();
    TORBMainNode *m = AddMain(frame, "abc", 20, 20);
    m->SetLink(QStringLiteral("https://example.com"));
    m->SetDescription(QStringLiteral("notes"));
    // 30 + 44 + 1, 3 clear of the text, 16 + 16
    EXPECT_EQ(m->NoExWidth(), 110);
    EXPECT_EQ(m->Width(), 110);
    // Drawing places the markers, so their rects are read after Render.
    Render(m, 200, 120);
    // Content from (110 - 110) / 2 + 22 - 4 = 18; text from 19 to 49.
    EXPECT_EQ(m->LinkIcon().Rect().topLeft(), QPoint(52, 12));
    EXPECT_EQ(m->NotesIcon().Rect().topLeft(), QPoint(68, 12));

    // An icon moves the text and markers 16 pixels on.
    m->Images() << 1;
    m->AdjustAll();
    EXPECT_EQ(m->Width(), 126);
    const QImage image = Render(m, 200, 120);
    EXPECT_EQ(image.pixel(20 + 18 + 8, 20 + 12 + 8), qRgb(0, 255, 0));
    EXPECT_EQ(m->LinkIcon().Rect().topLeft(), QPoint(68, 12));

    // After the shift, the node-local point (70, 15) lies in the link marker's rect 68..84 ×
    // 12..28, so moving there selects the marker and shows the balloon hint.
    m->MouseMove(0, 70, 15);
    EXPECT_TRUE(m->LinkIcon().IsSel());
    EXPECT_TRUE(frame.BalloonHint().Visible);
}

TEST(MainNode, HiddenCentralTopicIsLeftOutOfTheExport)
{
    TORBFrameEx frame;
    TORBMainNode *kept = AddMain(frame, "Ro", 100, 100);
    TORBMainNode *cut = AddMain(frame, "Ro", 600, 400);
    cut->SetVisible(false);
    // Only the kept topic counts toward the bounds, so the picture is its box plus 100 pixels each
    // way; the hidden one at (600, 400) would have widened it.
    const QImage image = frame.ExportBitmap();
    EXPECT_EQ(image.size(), QSize(kept->Width() + 100, kept->Height() + 100));
}
