#include "Pixels.h"
#include "TestNode.h"

#include <gtest/gtest.h>

namespace {

QImage Render(TORBGraphicFrame &frame, int w = 700, int h = 400)
{
    QImage image = WhiteImage(w, h);
    QPainter p(&image);
    frame.PaintArea(p, QRect(0, 0, w, h));
    return image;
}

} // namespace

TEST(ConnectorLine, EndsAndControlPointsRightAndLeft)
{
    TORBGraphicFrame frame;
    TestNode *parent = AddRoot(frame, "P", 100, 100, 80, 40);
    TestNode *child = AddKid(parent, "C", 230, 90, 60, 20);
    child->BodyColor = qRgb(255, 255, 255);
    parent->BodyColor = qRgb(255, 255, 255);
    TORBNodeLine::Geometry g;
    ASSERT_TRUE(child->NodeLine()->GetGeometry(g));
    EXPECT_EQ(g.Start, QPoint(180, 120));
    EXPECT_EQ(g.End, QPoint(230, 109));
    EXPECT_EQ(g.Control1, QPoint(210, 120));
    EXPECT_EQ(g.Control2, QPoint(200, 109));
    EXPECT_FALSE(parent->NodeLine()->GetGeometry(g)) << "a central topic has no connector";

    QImage image = Render(frame);
    const QPointF mid = CubicAt(QPointF(180, 120), QPointF(210, 120), QPointF(200, 109),
                                QPointF(230, 109), 0.5);
    EXPECT_LT(DarkestAround(image, mid.toPoint()), 100);

    // The same child on the left, its right edge at 59.
    child->SetLeft(0);
    child->SetIsLeft(true);
    ASSERT_TRUE(child->NodeLine()->GetGeometry(g));
    EXPECT_EQ(g.Start, QPoint(100, 120));
    EXPECT_EQ(g.End, QPoint(59, 109));
    EXPECT_EQ(g.Control1, QPoint(70, 120)) << "the mirrored curve leaves to the left";
    EXPECT_EQ(g.Control2, QPoint(89, 109));

    // Below a non-central parent the line starts at the parent's underline.
    TestNode *grand = AddKid(child, "G", 400, 300, 60, 20);
    ASSERT_TRUE(grand->NodeLine()->GetGeometry(g));
    EXPECT_EQ(g.Start.y(), 90 + 20 - 1);

    // Straight lines, reports, and no line for a hidden topic.
    EventLog log(frame);
    grand->NodeLine()->SetLineType(nltBezier);
    EXPECT_TRUE(log.Take().isEmpty());
    grand->NodeLine()->SetLineType(nltStraight);
    EXPECT_EQ(log.Take(), QStringList{"changed:G"});
    ASSERT_TRUE(grand->NodeLine()->GetGeometry(g));
    EXPECT_EQ(g.Control1, g.Start);
    EXPECT_EQ(g.Start, QPoint(60, 109));
    EXPECT_EQ(g.End, QPoint(400, 319));
    image = Render(frame);
    EXPECT_LT(DarkestAround(image, QPoint(230, 214)), 100);
    child->SetExpanded(false);
    EXPECT_FALSE(grand->NodeLine()->IsShown());
    image = Render(frame);
    EXPECT_GT(DarkestAround(image, QPoint(230, 214)), 200);
}

TEST(LinkLine, InitialPointsSameAndOppositeSides)
{
    TORBGraphicFrame frame;
    // Same side: both right of their parent.
    TestNode *p = AddRoot(frame, "P", 20, 150, 40, 20);
    TestNode *s = AddKid(p, "S", 100, 100, 80, 20);
    TestNode *d = AddKid(p, "D", 100, 200, 80, 20);
    TORBNodeLinkLine *line = s->NodeLinkLine()->Add(d);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetPoint(0), QPoint(180, 110));
    EXPECT_EQ(line->GetPoint(3), QPoint(180, 210));
    EXPECT_EQ(line->GetPoint(1), QPoint(232, 144));
    EXPECT_EQ(line->GetPoint(2), QPoint(232, 176));
    EXPECT_EQ(line->AroowsType(), natLeft);
    EXPECT_EQ(line->Pen().Color, 0xD8A67Cu);
    EXPECT_TRUE(d->HasInLine(line));
    EXPECT_EQ(s->NodeLinkLine()->Add(d), nullptr) << "one line per destination";

    // Opposite sides: S on the left of its parent, D on the right.
    TORBGraphicFrame frame2;
    TestNode *c = AddRoot(frame2, "C", 250, 100, 80, 40);
    TestNode *sl = AddKid(c, "SL", 100, 100, 80, 20);
    TestNode *dr = AddKid(c, "DR", 400, 40, 80, 20);
    ASSERT_TRUE(sl->IsLeft());
    ASSERT_FALSE(dr->IsLeft());
    TORBNodeLinkLine *l2 = sl->NodeLinkLine()->Add(dr);
    EXPECT_EQ(l2->GetPoint(0), QPoint(100, 110));
    EXPECT_EQ(l2->GetPoint(3), QPoint(480, 50));
    EXPECT_EQ(l2->GetPoint(1), QPoint(40, 80));
    EXPECT_EQ(l2->GetPoint(2), QPoint(540, 80));

    // A central source takes the destination's side.
    TORBNodeLinkLine *l3 = c->NodeLinkLine()->Add(sl);
    EXPECT_EQ(l3->GetPoint(0), QPoint(250, 120));
    EXPECT_EQ(l3->GetPoint(3), QPoint(100, 110));
}

TEST(LinkLine, ReanchorsWhenEitherTopicMovesWithoutPainting)
{
    TORBGraphicFrame frame;
    TestNode *p = AddRoot(frame, "P", 20, 150, 40, 20);
    TestNode *s = AddKid(p, "S", 100, 100, 80, 20);
    TestNode *d = AddKid(p, "D", 100, 200, 80, 20);
    TORBNodeLinkLine *line = s->NodeLinkLine()->Add(d);
    const QPoint p1 = line->GetPoint(1), p2 = line->GetPoint(2);

    d->Move(0, 150, 1000); // far off any view
    EXPECT_EQ(line->GetPoint(3), QPoint(230, 1010));
    EXPECT_EQ(line->GetPoint(2), p2 + QPoint(50, 800)) << "the control point travels with its anchor";
    EXPECT_EQ(line->GetPoint(1), p1);
    // Layout code sets bounds directly; the line follows too.
    s->SetBounds(100, 300, 100, 20);
    EXPECT_EQ(line->GetPoint(0), QPoint(200, 310));
    EXPECT_EQ(line->GetPoint(1), p1 + QPoint(20, 200));
    // The line's area follows for the views.
    EXPECT_TRUE(line->PaintBounds().contains(QPoint(230, 1010)));
    EXPECT_EQ(frame.LinesIn(QRect(225, 1005, 10, 10)).count(line), 1);
    // A side change moves the anchor to the other edge.
    s->SetIsLeft(true);
    EXPECT_EQ(line->GetPoint(0), QPoint(100, 310));
}

TEST(LinkLine, ArrowHeadsAtTheirEndsAndSelectionMarks)
{
    TORBGraphicFrame frame;
    TestNode *p = AddRoot(frame, "P", 5, 5, 10, 10);
    TestNode *s = AddKid(p, "S", 20, 300, 10, 10);
    TestNode *d = AddKid(p, "D", 40, 300, 10, 10);
    TORBNodeLinkLine *line = s->NodeLinkLine()->Add(d);
    // A straight horizontal course from (50, 100) to (200, 100).
    line->SetPoint(0, QPoint(50, 100));
    line->SetPoint(1, QPoint(100, 100));
    line->SetPoint(2, QPoint(150, 100));
    line->SetPoint(3, QPoint(200, 100));
    line->SetPenWidth(2); // heads 10 long, 10 wide
    line->SetPenColor(0);

    // Inside a head, off the stroke: 7 pixels back from the tip, 3 aside.
    const QPoint nearDest(193, 103), nearSource(57, 103);
    auto headsAt = [&](TCVNodeAroowsType type) {
        line->SetAroowsType(type);
        QImage image = WhiteImage(300, 200);
        QPainter painter(&image);
        line->Paint(painter);
        painter.end();
        return std::make_pair(qGray(image.pixel(nearDest)) < 128,
                              qGray(image.pixel(nearSource)) < 128);
    };
    EXPECT_EQ(headsAt(natLeft), std::make_pair(true, false)) << "natLeft: at the destination";
    EXPECT_EQ(headsAt(natRight), std::make_pair(false, true)) << "natRight: at the source";
    EXPECT_EQ(headsAt(natBoth), std::make_pair(true, true));
    EXPECT_EQ(headsAt(natNone), std::make_pair(false, false));

    // Selected: grey squares around the control points, light guide lines.
    line->SetPoint(1, QPoint(100, 60));
    line->SetSelection(true);
    QImage image = WhiteImage(300, 200);
    QPainter painter(&image);
    line->Paint(painter);
    painter.end();
    EXPECT_TRUE(Near(image.pixel(98, 60), qRgb(0x80, 0x80, 0x80)));
    EXPECT_TRUE(Near(image.pixel(103, 61), qRgb(0x80, 0x80, 0x80)));
    EXPECT_TRUE(Near(image.pixel(75, 80), qRgb(0xE6, 0xE6, 0xE6), 30));

    // Not drawn while the destination is hidden.
    p->SetExpanded(false);
    EXPECT_FALSE(line->IsShown());
}

TEST(LinkLine, ListDeletesReportsAndOwnsItsLines)
{
    TORBGraphicFrame frame;
    EventLog log(frame);
    TestNode *p = AddRoot(frame, "P", 20, 150, 40, 20);
    TestNode *a = AddKid(p, "A", 100, 100, 80, 20);
    TestNode *b = AddKid(p, "B", 100, 200, 80, 20);
    TestNode *c = AddKid(p, "C", 100, 300, 80, 20);
    log.Take();
    TORBNodeLinkLine *ab = a->NodeLinkLine()->Add(b);
    TORBNodeLinkLine *ac = a->NodeLinkLine()->Add(c);
    EXPECT_EQ(log.Take(), (QStringList{"link:line", "link:line"}));

    ab->SetAroowsType(natBoth);
    ab->SetAroowsType(natBoth);
    ab->SetLineType(nltStraight);
    EXPECT_EQ(log.Take(), (QStringList{"link:line", "link:line"}));

    a->NodeLinkLine()->Delete(0);
    EXPECT_EQ(log.Take(), QStringList{"link:A"});
    EXPECT_FALSE(b->HasInLine(ab));
    EXPECT_EQ(a->NodeLinkLine()->GetItem(0), ac);

    // Re-pointing a line moves it between incoming lists.
    ac->SetDesNode(b);
    EXPECT_FALSE(c->HasInLine(ac));
    EXPECT_TRUE(b->HasInLine(ac));
    c->Delete();
    EXPECT_EQ(a->NodeLinkLine()->ItemCount(), 1);

    // A reader's line without destination: no event, no drawing.
    TORBNodeLinkLine *pending = b->NodeLinkLine()->AddNewItem();
    EXPECT_TRUE(log.Only("link:").isEmpty());
    EXPECT_EQ(pending->GetPoint(2), QPoint());
    EXPECT_FALSE(pending->IsShown());
    pending->SetPoint(5, QPoint(1, 1)); // out of range: ignored
    // Deleting the source frees its lines and leaves the destinations' lists.
    a->Delete();
    EXPECT_EQ(b->InItemCount(), 0);
}

TEST(LinkLine, ThePointerFindsTheDrawnCurveNotItsBox)
{
    TORBGraphicFrame frame;
    TestNode *p = AddRoot(frame, "P", 20, 150, 40, 20);
    TestNode *s = AddKid(p, "S", 100, 100, 80, 20);
    TestNode *d = AddKid(p, "D", 100, 200, 80, 20);
    // (180, 110) (232, 144) (232, 176) (180, 210): its right-most point,
    // half-way along, is (219, 160).
    TORBNodeLinkLine *line = s->NodeLinkLine()->Add(d);
    ASSERT_EQ(line->GetPoint(1), QPoint(232, 144));

    struct Case
    {
        int penWidth;
        QPoint at;
        bool over;
    };
    const Case cases[] = {
        {1, {219, 160}, true},  // on the curve
        {1, {180, 110}, true},  // its start
        {1, {222, 160}, true},  // three pixels beside it
        {1, {216, 160}, true},  // three pixels inside the bend
        {1, {224, 160}, false}, // five beside
        {1, {200, 160}, false}, // inside the curve's box, far from it
        {1, {232, 144}, false}, // a control point is not on the curve
        {6, {224, 160}, true},  // a wide pen reaches farther
        {6, {227, 160}, false},
    };
    for (const Case &c : cases) {
        line->SetPenWidth(c.penWidth);
        EXPECT_EQ(frame.LinkLineAt(c.at) == line, c.over)
            << "pen " << c.penWidth << " at " << c.at.x() << "," << c.at.y();
    }

    // A line across the first: the one placed first lies in front.
    TestNode *e = AddKid(p, "E", 100, 300, 80, 20);
    TORBNodeLinkLine *cross = e->NodeLinkLine()->Add(s);
    for (int i = 0; i < 4; ++i)
        cross->SetPoint(i, QPoint(219, 130 + 20 * i));
    EXPECT_EQ(frame.LinkLineAt(QPoint(219, 160)), line);
    EXPECT_EQ(frame.LinkLineAt(QPoint(219, 135)), cross);

    // A line that is not drawn is not there.
    d->SetVisible(false);
    EXPECT_EQ(frame.LinkLineAt(QPoint(219, 160)), cross);
    EXPECT_EQ(frame.LinkLineAt(QPoint(180, 110)), nullptr);
}

TEST(LinkLine, ItsMarkIsRepaintedButIsNoChangeOfTheMapNorInItsImage)
{
    RecordingListener view; // outlives the frame, which tells it of its end
    TORBGraphicFrame frame;
    EventLog log(frame);
    frame.AddListener(&view);
    TestNode *p = AddRoot(frame, "P", 20, 150, 40, 20);
    TestNode *s = AddKid(p, "S", 100, 100, 80, 20);
    TestNode *d = AddKid(p, "D", 100, 200, 80, 20);
    TORBNodeLinkLine *line = s->NodeLinkLine()->Add(d);
    log.Take();

    // The pointer marks a line by passing over it: the map is unchanged,
    // but the marks and their area are repainted, coming and going.
    for (auto step : {&TORBNodeLinkLine::MouseEnter, &TORBNodeLinkLine::MouseLeave}) {
        view.Repaints.clear();
        (line->*step)();
        ASSERT_FALSE(view.Repaints.isEmpty());
        QRect repainted;
        for (const QRect &r : view.Repaints)
            repainted |= r;
        EXPECT_TRUE(repainted.contains(QRect(230, 142, 5, 5))) << "the control point's square";
    }
    EXPECT_FALSE(line->Selection());
    line->MouseMove(0, 219, 160);
    EXPECT_TRUE(line->Selection());
    EXPECT_TRUE(log.Only("link:").isEmpty());

    // A view draws the marks; an image of the sheet (export, a saved map's
    // preview) does not.
    EXPECT_TRUE(Near(Render(frame).pixel(230, 144), qRgb(0x80, 0x80, 0x80)));
    QImage image = WhiteImage(700, 400);
    QPainter painter(&image);
    QRect bounds;
    frame.GetBitmap(painter, bounds);
    painter.end();
    EXPECT_TRUE(IsWhite(image, QPoint(230, 144)));
    EXPECT_TRUE(IsWhite(image, QPoint(206, 127)));
    EXPECT_LT(DarkestAround(image, QPoint(219, 160)), 230) << "the line itself is drawn";
    frame.RemoveListener(&view);
}
