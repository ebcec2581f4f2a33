#include "TestNode.h"

#include <gtest/gtest.h>

TEST(Layout, VertRangeTakesDirectChildrenAndExpandedSubtrees)
{
    TORBGraphicFrame frame;
    TestNode *r = AddRoot(frame, "R", 100, 300, 80, 40);
    TestNode *a = AddKid(r, "A", 300, 200, 60, 20);
    TestNode *a1 = AddKid(a, "A1", 500, 100, 60, 20);
    AddKid(a1, "A11", 700, 50, 60, 20);
    TestNode *b = AddKid(r, "B", 300, 400, 60, 20);
    AddKid(b, "B1", 500, 600, 60, 20);
    EXPECT_EQ(r->GetNodeChildVertRange(r, QPoint(300, 340)), QPoint(50, 620));
    b->SetExpanded(false);
    EXPECT_EQ(r->GetNodeChildVertRange(r, QPoint(300, 340)), QPoint(50, 420));
    // A collapsed node still counts its own direct children.
    EXPECT_EQ(r->GetNodeChildVertRange(b, QPoint(400, 420)), QPoint(400, 620));
    EXPECT_EQ(r->GetNodeChildVertRange(nullptr, QPoint(7, 8)), QPoint(7, 8));
    EXPECT_EQ(a->GetNodeChildRect(), QRect(QPoint(300, 100), QPoint(559, 219)));
}

TEST(Layout, SiblingShiftsAboveBelowMiddleAndOtherSide)
{
    TORBGraphicFrame frame;
    TestNode *g = AddRoot(frame, "G", 1000, 300, 80, 40);
    TestNode *p = AddKid(g, "P", 1200, 300, 80, 20);
    TestNode *gAbove = AddKid(g, "GA", 1200, 100, 80, 20);
    TestNode *gBelow = AddKid(g, "GB", 1200, 600, 80, 20);
    TestNode *s1 = AddKid(p, "S1", 1400, 100, 60, 20);
    TestNode *n = AddKid(p, "N", 1400, 300, 60, 20);  // middle 310
    TestNode *s2 = AddKid(p, "S2", 1400, 310, 60, 20); // on the middle
    TestNode *s3 = AddKid(p, "S3", 1400, 500, 60, 20);
    TestNode *other = AddKid(p, "L", 1100, 100, 60, 20); // left of P
    ASSERT_TRUE(other->IsLeft());
    ASSERT_FALSE(n->IsLeft());

    // The subtree of N grew 30 up and 40 down.
    n->AdjustParentLevelNode(n, QPoint(270, 360), true, -30, -40);
    EXPECT_EQ(s1->Top(), 70);
    EXPECT_EQ(s2->Top(), 310);
    EXPECT_EQ(s3->Top(), 540);
    EXPECT_EQ(other->Top(), 100) << "the other side never moves";
    EXPECT_EQ(s1->Left(), 1400);
    // The next level up shifts around P's middle (310) too.
    EXPECT_EQ(gAbove->Top(), 70);
    EXPECT_EQ(gBelow->Top(), 640);
    EXPECT_EQ(s1->Moved, 1) << "moves go through Move, so subtrees follow";

    // Siblings already at or left of x = 0 stay put: moves never target x <= 0.
    TestNode *l2 = AddKid(p, "L2", -20, 50, 60, 20);
    ASSERT_TRUE(l2->IsLeft());
    other->AdjustParentLevelNode(other, QPoint(), false, 25, 25);
    EXPECT_EQ(l2->Top(), 50);
}

TEST(Layout, MoveRefusesSheetXAtOrBelowZero)
{
    TORBGraphicFrame frame;
    EventLog log(frame);
    TestNode *r = AddRoot(frame, "R", 300, 300);
    TestNode *a = AddKid(r, "A", 500, 300, 60, 20);
    log.Take();
    a->Move(0, 0, 50);
    EXPECT_EQ(a->BoundsRect(), QRect(500, 300, 60, 20));
    EXPECT_TRUE(log.Take().isEmpty());
    EXPECT_EQ(a->Moved, 0);
    a->Move(0, 1, -50);
    EXPECT_EQ(a->BoundsRect(), QRect(1, -50, 60, 20));
    EXPECT_EQ(log.Take(), QStringList{"changed:A"});
    EXPECT_EQ(a->Moved, 1);
    EXPECT_EQ(a->NodeInfo().First_X, 500);
    EXPECT_EQ(a->NodeInfo().Curr_Y, -50);
    EXPECT_TRUE(a->IsLeft()) << "right edge 61 is left of the parent's left edge";
    // Alt leaves the subtree alone.
    a->Move(ssAlt, 400, 10);
    EXPECT_EQ(a->Moved, 1);
    EXPECT_FALSE(a->IsLeft());
}

TEST(Layout, ResizeLimitsByMode)
{
    struct Case
    {
        TORBGraphicMouseDrag mode;
        QPoint delta;
        QRect expected;
    };
    // Topic (100, 100, 70 x 30); minimum width above 50, height above 20.
    const Case cases[] = {
        {gdLeft, {30, 0}, {100, 100, 70, 30}},
        {gdLeft, {19, 0}, {119, 100, 51, 30}},
        {gdRight, {-20, 0}, {100, 100, 70, 30}},
        {gdRight, {15, 0}, {100, 100, 85, 30}},
        {gdTop, {0, 10}, {100, 100, 70, 30}},
        {gdTop, {0, 9}, {100, 109, 70, 21}},
        {gdBottom, {0, -9}, {100, 100, 70, 21}},
        {gdLeftTop, {-5, -5}, {95, 95, 75, 35}},
        {gdLeftTop, {25, -5}, {100, 100, 70, 30}},
        {gdTopRight, {5, -5}, {100, 95, 75, 35}},
        {gdLeftBottom, {-5, 5}, {95, 100, 75, 35}},
        {gdRightBottom, {5, 5}, {100, 100, 75, 35}},
        {gdRightBottom, {5, -10}, {100, 100, 70, 30}},
        {gdExpanded, {5, 5}, {100, 100, 70, 30}},
    };
    for (const Case &c : cases) {
        TORBGraphicFrame frame;
        EventLog log(frame);
        TestNode *n = AddRoot(frame, "N", 100, 100, 70, 30);
        log.Take();
        n->SetDragMode(c.mode);
        n->SetPressPoint(QPoint(10, 10));
        n->SetStartPosition(QPoint(100, 100));
        n->SetCurrentPoint(QPoint(10, 10) + c.delta);
        n->DoResizeDrag(0, false);
        EXPECT_EQ(n->BoundsRect(), c.expected) << "mode " << c.mode;
        const bool changed = c.expected != QRect(100, 100, 70, 30);
        EXPECT_EQ(n->Moved, changed ? 1 : 0) << "mode " << c.mode;
        EXPECT_EQ(log.Take().size(), changed ? 1 : 0) << "mode " << c.mode;
        if (c.mode != gdExpanded) {
            EXPECT_EQ(n->NodeInfo().First_W, 70);
            EXPECT_EQ(n->NodeInfo().First_H, 30);
        }
    }
}

TEST(Layout, HitZonesAndCollapsedSign)
{
    TORBGraphicFrame frame;
    TestNode *n = AddRoot(frame, "N", 100, 100, 100, 40);
    struct Case
    {
        QPoint at;
        TORBGraphicMouseDrag mode;
        Qt::CursorShape cursor;
    };
    const Case cases[] = {
        {{2, 20}, gdLeft, Qt::SizeHorCursor},      {{98, 20}, gdRight, Qt::SizeHorCursor},
        {{50, 3}, gdTop, Qt::SizeVerCursor},       {{50, 37}, gdBottom, Qt::SizeVerCursor},
        {{5, 5}, gdLeftTop, Qt::SizeFDiagCursor},  {{95, 0}, gdTopRight, Qt::SizeBDiagCursor},
        {{0, 40}, gdLeftBottom, Qt::SizeBDiagCursor}, {{100, 40}, gdRightBottom, Qt::SizeFDiagCursor},
        {{50, 20}, gdMove, Qt::ArrowCursor},
    };
    for (const Case &c : cases) {
        n->DoDragState(0, c.at.x(), c.at.y(), 5);
        EXPECT_EQ(n->DragMode(), c.mode) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(n->Cursor(), c.cursor) << c.at.x() << "," << c.at.y();
    }
    // Without resize zones an edge starts a move.
    n->SetMouseDrags(0);
    n->DoDragState(0, 2, 20, 5);
    EXPECT_EQ(n->DragMode(), gdMove);
    EXPECT_EQ(n->Cursor(), Qt::ArrowCursor);

    // A collapsed topic without zones: the bottom-right 8 x 8 expands on a plain left press.
    TestNode *k = AddKid(n, "K", 300, 100);
    n->SetExpanded(false);
    ASSERT_FALSE(k->Visible());
    n->DoDragState(ssLeft | ssCtrl, 95, 35, 5);
    EXPECT_EQ(n->DragMode(), gdExpanded);
    EXPECT_EQ(n->Cursor(), Qt::PointingHandCursor);
    EXPECT_FALSE(n->Expanded());
    n->DoDragState(ssLeft, 95, 35, 5);
    EXPECT_TRUE(n->Expanded());
    EXPECT_TRUE(k->Visible());
    // With the bottom-right zone offered, the corner band resizes instead.
    n->SetExpanded(false);
    n->SetMouseDrags(mdkAll);
    n->DoDragState(ssLeft, 97, 37, 5);
    EXPECT_EQ(n->DragMode(), gdRightBottom);
    EXPECT_FALSE(n->Expanded());
    // A press anywhere on the sign, its "+" in the middle too, opens the topic.
    EXPECT_EQ(n->SignRect(), QRect(80, 20, 20, 20));
    n->DoDragState(ssLeft, 90, 30, 5);
    EXPECT_EQ(n->DragMode(), gdExpanded);
    EXPECT_TRUE(n->Expanded());
}

TEST(Layout, ExpandCollapseVisibility)
{
    TORBGraphicFrame frame;
    EventLog log(frame);
    TestNode *r = AddRoot(frame, "R", 100, 300);
    TestNode *a = AddKid(r, "A", 300, 200);
    TestNode *a1 = AddKid(a, "A1", 500, 200);
    TestNode *b = AddKid(r, "B", 300, 400);
    TestNode *b1 = AddKid(b, "B1", 500, 400);
    TestNode *b11 = AddKid(b1, "B11", 700, 400);
    b->SetExpanded(false);
    log.Take();

    r->SetExpanded(false);
    EXPECT_EQ(r->AdjustNodeCalls, 1);
    EXPECT_EQ(log.Take(), QStringList{"changed:R"});
    for (TestNode *n : {a, a1, b, b1, b11})
        EXPECT_FALSE(n->Visible()) << n->Text().toStdString();

    r->SetExpanded(true);
    EXPECT_TRUE(a->Visible());
    EXPECT_TRUE(a1->Visible());
    EXPECT_TRUE(b->Visible());
    EXPECT_FALSE(b1->Visible()) << "B stays collapsed";
    EXPECT_FALSE(b11->Visible());

    // A leaf stays expanded; the plain topic control's width rule applies.
    a1->ExpandMargin = true;
    a1->SetNoExWidth(40);
    a1->SetExpanded(false);
    EXPECT_TRUE(a1->Expanded());
    EXPECT_EQ(a1->Width(), 40);
    a->ExpandMargin = true;
    a->SetNoExWidth(50);
    a->SetExpanded(false);
    EXPECT_EQ(a->Width(), 50 + kCVExpandMargin);
}

TEST(Layout, HiddenTopicKeepsItsCollapsedFlag)
{
    // How a reader restores a collapsed branch inside a collapsed branch:
    // the flag is set when the first child attaches, while the topic is hidden.
    TORBGraphicFrame frame;
    EventLog log(frame);
    TestNode *r = AddRoot(frame, "R", 100, 300);
    TestNode *a = AddKid(r, "A", 300, 300);
    r->SetExpanded(false);
    ASSERT_FALSE(a->Visible());
    log.Take();

    auto *a1 = new TestNode("A1", 500, 300);
    a1->SetTag(-1);
    a->AddChild(a1);
    a->SetTag(-1);
    a->SetExpanded(false);
    a->SetTag(0);
    a1->SetVisible(a->Expanded() && a->Visible());
    a1->SetTag(0);
    EXPECT_FALSE(a->Expanded()) << "the flag is stored on a hidden topic";
    EXPECT_EQ(a->AdjustNodeCalls, 0);

    // The plain topic control also takes the sign's room then, so the sign
    // has it once the branch above opens.
    TestNode *b = AddKid(r, "B", 300, 400);
    AddKid(b, "B1", 500, 400);
    b->SetVisible(false); // as a reader leaves it inside the folded branch
    b->ExpandMargin = true;
    b->SetNoExWidth(50);
    b->SetExpanded(false);
    EXPECT_EQ(b->Width(), 50 + kCVExpandMargin);

    r->SetExpanded(true);
    EXPECT_TRUE(a->Visible());
    EXPECT_FALSE(a->Expanded());
    EXPECT_FALSE(a1->Visible());
}

TEST(Layout, PointerMoveDropAndResizeOverATopic)
{
    TORBGraphicFrame frame;
    EventLog log(frame);
    TestNode *r = AddRoot(frame, "R", 100, 100);
    TestNode *a = AddKid(r, "A", 300, 100, 60, 20);
    TestNode *b = AddKid(r, "B", 300, 200, 60, 20);
    TestNode *c = AddKid(r, "C", 300, 300, 60, 20);
    log.Take();

    // Move A by dragging: no target, so it moves by the pointer's travel.
    a->MouseDown(mbLeft, ssLeft, 30, 10);
    EXPECT_TRUE(a->IsDragMoving());
    EXPECT_EQ(frame.DragSourceNode(), a);
    a->MouseMove(ssLeft, 40, 30);
    EXPECT_EQ(frame.DragGhostNode(), a);
    a->MouseUp(mbLeft, 0, 40, 30);
    EXPECT_EQ(a->BoundsRect(), QRect(310, 120, 60, 20));
    EXPECT_EQ(frame.DragGhostNode(), nullptr);
    EXPECT_EQ(log.Take(), (QStringList{"changed:A", "click:A"}));

    // Drop A on B: B is the target, A stays put, then A's click follows.
    a->MouseDown(mbLeft, ssLeft, 30, 10);
    a->MouseMove(ssLeft, 30, 10 + 85); // over B at sheet (340, 215)
    EXPECT_EQ(frame.DragDestNode(), b);
    EXPECT_TRUE(b->DragOver);
    a->MouseUp(mbLeft, 0, 30, 95);
    EXPECT_EQ(a->BoundsRect(), QRect(310, 120, 60, 20));
    EXPECT_FALSE(b->DragOver);
    EXPECT_EQ(frame.DragDestNode(), nullptr);
    EXPECT_EQ(log.Take(), (QStringList{"drag:A>B"}));

    // A selected topic is never a target; a hidden one neither.
    frame.SelAdd(c);
    a->MouseDown(mbLeft, ssLeft, 30, 10);
    a->MouseMove(ssLeft, 30, 10 + 185);
    EXPECT_EQ(frame.DragDestNode(), nullptr);
    a->MouseUp(mbLeft, 0, 30, 10);

    // The drop check runs before the resize ends, so letting go of a resize
    // on top of another topic drops onto it.
    frame.SelClear();
    a->MouseDown(mbLeft, ssLeft, 59, 10); // right edge
    EXPECT_EQ(a->DragMode(), gdRight);
    EXPECT_TRUE(frame.DragRectShown());
    a->MouseMove(ssLeft, 30, 185);
    EXPECT_EQ(frame.DragDestNode(), c);
    log.Take();
    a->MouseUp(mbLeft, 0, 30, 185);
    EXPECT_FALSE(frame.DragRectShown());
    EXPECT_EQ(a->Width(), 60);
    EXPECT_EQ(log.Take().first(), "drag:A>C");
}
