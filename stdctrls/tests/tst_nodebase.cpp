/*
 * Checks how topics move and lay out in the tree. Dragging a topic carries its whole subtree, and
 * dragging it across the central topic mirrors the subtree level by level. Resizing the central
 * topic from its left edge shifts only its left children, and collapsing or expanding a topic
 * closes or reopens its subtree's room among siblings on the same side. It also covers link lines,
 * the drop highlight and a very deep chain. Under the fixed measure each kText topic is 6 × 10 + 1
 * = 61 wide and 16 high, and NodeInfo holds each moved node's first and current place.
 */
#include "StdTestSupport.h"

#include "ORBNodeLinkLine.h"
#include "ORBNodeLinkLineList.h"

#include <gtest/gtest.h>

namespace {

// Six characters: every topic below is 61 x 16.
const QString kText = QStringLiteral("Topic.");

// One expected NodeInfo: the first box, then the current place.
struct NodeInfoRow
{
    int firstX, firstY, firstW, firstH, currX, currY;
};

// Each mismatch is tagged with the node's text so the failing node can be told apart.
void ExpectInfo(const TORBGraphicNode *n, const NodeInfoRow &row)
{
    const TORBNodeInfo &i = n->NodeInfo();
    EXPECT_EQ(i.First_X, row.firstX) << qPrintable(n->Text());
    EXPECT_EQ(i.First_Y, row.firstY) << qPrintable(n->Text());
    EXPECT_EQ(i.First_W, row.firstW) << qPrintable(n->Text());
    EXPECT_EQ(i.First_H, row.firstH) << qPrintable(n->Text());
    EXPECT_EQ(i.Curr_X, row.currX) << qPrintable(n->Text());
    EXPECT_EQ(i.Curr_Y, row.currY) << qPrintable(n->Text());
}

} // namespace

TEST(NodeBase, MovedTopicTakesItsWholeSubtreeAlongHiddenPartsIncluded)
{
    TORBFrameEx frame;
    TORBMainNode *m = AddMain(frame, "Root", 400, 300);
    TORBChildNode *a = AddTopic(m, kText, 600, 300);
    TORBChildNode *a1 = AddTopic(a, kText, 800, 250);
    TORBChildNode *a2 = AddTopic(a, kText, 800, 350);
    TORBChildNode *a11 = AddTopic(a1, kText, 1000, 240);
    a1->SetExpanded(false);
    ASSERT_FALSE(a11->Visible());
    ASSERT_EQ(a->Width(), 61);

    // The node a moves by (30, 40), and every descendant moves the same distance, including the
    // collapsed and hidden a11.
    a->Move(0, 630, 340);
    EXPECT_EQ(a->BoundsRect(), QRect(630, 340, 61, 16));
    EXPECT_EQ(a1->BoundsRect().topLeft(), QPoint(830, 290));
    EXPECT_EQ(a2->BoundsRect().topLeft(), QPoint(830, 390));
    EXPECT_EQ(a11->BoundsRect().topLeft(), QPoint(1030, 280));
    EXPECT_FALSE(a1->IsLeft());
    // Each moved descendant records where it was and where it is.
    ExpectInfo(a1, {800, 250, a1->Width(), 16, 830, 290});
    ExpectInfo(a11, {1000, 240, 61, 16, 1030, 280});

    // With Alt held the subtree stays where it is.
    a->Move(ssAlt, 700, 340);
    EXPECT_EQ(a1->BoundsRect().topLeft(), QPoint(830, 290));
    // A topic without children moves alone and nothing else changes.
    a2->Move(0, 900, 500);
    EXPECT_EQ(a1->BoundsRect().topLeft(), QPoint(830, 290));
}

TEST(NodeBase, SubtreeDraggedAcrossItsParentComesOutMirroredLevelByLevel)
{
    TORBFrameEx frame;
    TORBMainNode *m = AddMain(frame, "Root", 1000, 500);
    TORBChildNode *a = AddTopic(m, kText, 1200, 500);
    TORBChildNode *a1 = AddTopic(a, kText, 1400, 450);
    TORBChildNode *a11 = AddTopic(a1, kText, 1600, 430);
    TORBChildNode *a12 = AddTopic(a1, kText, 1600, 480);
    ASSERT_FALSE(a->IsLeft());

    // Across to the left of the central topic: moved by (-400, +20), and
    // every level mirrored about its own parent's vertical centre line.
    a->Move(0, 800, 520);
    ASSERT_TRUE(a->IsLeft());
    // a1 first shifts to (1000, 470) and is then mirrored so that its gap to a, 1400 - 1261 = 139,
    // is kept on the other side: its right edge lands at 800 - 139 = 661, giving Left 600. a11 and
    // a12 keep their 139 gap to a1 the same way: 600 - 139 - 61 = 400.
    EXPECT_EQ(a1->BoundsRect().topLeft(), QPoint(600, 470));
    EXPECT_EQ(a11->BoundsRect().topLeft(), QPoint(400, 450));
    EXPECT_EQ(a12->BoundsRect().topLeft(), QPoint(400, 500));
    for (TORBGraphicNode *n : {static_cast<TORBGraphicNode *>(a1), static_cast<TORBGraphicNode *>(a11),
                               static_cast<TORBGraphicNode *>(a12)})
        EXPECT_TRUE(n->IsLeft()) << "every descendant ends on the left of its parent";
    // The gap between a parent's edge and its child's facing edge is kept.
    EXPECT_EQ(a->Left() - (a1->Left() + a1->Width()), 1400 - (1200 + 61));
    // The record of a mirrored child: Left after the shift, Left after the mirror.
    ExpectInfo(a1, {1000, 450, 61, 16, 600, 470});

    // And back again: the original places.
    a->Move(0, 1200, 500);
    ASSERT_FALSE(a->IsLeft());
    EXPECT_EQ(a1->BoundsRect().topLeft(), QPoint(1400, 450));
    EXPECT_EQ(a11->BoundsRect().topLeft(), QPoint(1600, 430));
    EXPECT_EQ(a12->BoundsRect().topLeft(), QPoint(1600, 480));
    EXPECT_FALSE(a11->IsLeft());
}

TEST(NodeBase, CentralTopicResizedFromLeftEdgeMovesOnlyItsLeftChildren)
{
    TORBFrameEx frame;
    TORBMainNode *m = AddMain(frame, "Ro", 1000, 500);
    TORBChildNode *right = AddTopic(m, kText, 1200, 500);
    TORBChildNode *left = AddTopic(m, kText, 800, 500);
    ASSERT_TRUE(left->IsLeft());
    ASSERT_EQ(m->BoundsRect(), QRect(1000, 500, 80, 40));

    // Dragging the left edge 20 pixels to the left.
    m->SetDragMode(gdLeft);
    // The press is at node-local (2, 20) by the left edge, and the drag starts at the node's
    // place. The pointer at -18 is 20 to the left, so Left goes from 1000 to 980 and the width
    // from 80 to 100, with the right edge fixed at 1080.
    m->SetPressPoint(QPoint(2, 20));
    m->SetStartPosition(QPoint(1000, 500));
    m->SetCurrentPoint(QPoint(-18, 20));
    m->DoResizeDrag(0, false);
    EXPECT_EQ(m->BoundsRect(), QRect(980, 500, 100, 40));
    // The left child moves by the same -20.
    EXPECT_EQ(left->Left(), 780);
    EXPECT_EQ(right->Left(), 1200) << "the right edge did not move";
}

TEST(NodeBase, ExpandAndCollapseShiftSameSideSiblingSubtrees)
{
    TORBFrameEx frame;
    TORBMainNode *m = AddMain(frame, "Root", 1000, 500);
    TORBChildNode *s1 = AddTopic(m, kText, 1200, 300);
    TORBChildNode *s1c = AddTopic(s1, kText, 1400, 280);
    TORBChildNode *n = AddTopic(m, kText, 1200, 500); // middle 508
    TORBChildNode *s3 = AddTopic(m, kText, 1200, 700);
    TORBChildNode *other = AddTopic(m, kText, 800, 300);
    AddTopic(n, kText, 1400, 450);
    AddTopic(n, kText, 1400, 560); // subtree spans 450..576: 50 above, 60 below

    // Collapsing closes the room the subtree took beyond n: 500 - 450 = 50 above its top and 576 -
    // 516 = 60 below its bottom. Siblings above move down 50 with their subtrees, and siblings
    // below move up 60.
    n->SetExpanded(false);
    EXPECT_EQ(s1->Top(), 350) << "closes the 50 pixels above";
    EXPECT_EQ(s1c->Top(), 330) << "the sibling's subtree follows";
    EXPECT_EQ(s3->Top(), 640) << "closes the 60 pixels below";
    EXPECT_EQ(other->Top(), 300) << "the other side never moves";

    n->SetExpanded(true);
    EXPECT_EQ(s1->Top(), 300);
    EXPECT_EQ(s3->Top(), 700);

    // While a map loads, and on a central topic, nothing shifts.
    n->SetTag(-1);
    n->SetExpanded(false);
    EXPECT_EQ(s1->Top(), 300);
    n->SetExpanded(true);
    n->SetTag(0);
    // Collapsing and expanding the central topic shifts nothing either.
    m->SetExpanded(false);
    m->SetExpanded(true);
    EXPECT_EQ(s1->Top(), 300);
    EXPECT_EQ(s3->Top(), 700);
}

TEST(NodeBase, AddLineJoinsEveryListedTopicToTheLastOnce)
{
    TORBFrameEx frame;
    TORBMainNode *m = AddMain(frame, "Root", 1000, 500);
    TORBChildNode *a = AddTopic(m, "A", 1200, 400);
    TORBChildNode *b = AddTopic(m, "B", 1200, 500);
    TORBChildNode *c = AddTopic(m, "C", 1200, 600);

    // The last listed topic is the target; with a alone in the list there is nothing to join.
    c->DoAddLine({a});
    EXPECT_EQ(a->LinkLine()->ItemCount(), 0);
    // a and b each get one line to c, c gets none to itself, and c counts the two lines coming in.
    c->DoAddLine({a, b, c});
    ASSERT_EQ(a->LinkLine()->ItemCount(), 1);
    ASSERT_EQ(b->LinkLine()->ItemCount(), 1);
    EXPECT_EQ(a->LinkLine()->GetItem(0)->DestNode(), c);
    EXPECT_EQ(b->LinkLine()->GetItem(0)->DestNode(), c);
    EXPECT_EQ(c->LinkLine()->ItemCount(), 0);
    EXPECT_EQ(c->InItemCount(), 2);

    // The sheet's command goes the same way; a second line is never made.
    frame.SelAdd(a);
    frame.SelAdd(c);
    // With a and c selected the command would join a to c again, so the count stays at 1.
    frame.AddLinkLine();
    EXPECT_EQ(a->LinkLine()->ItemCount(), 1);
}

TEST(NodeBase, DropTargetHighlightRepaintsOnlyOnChangeAndUsesDragColour)
{
    TORBFrameEx frame;
    TORBMainNode *m = AddMain(frame, "Root", 100, 100);
    TORBChildNode *a = AddTopic(m, kText, 300, 100);
    // 0xF0CAA6 in 0x00BBGGRR order is the drop highlight colour.
    EXPECT_EQ(a->DragColor(), 0xF0CAA6u);
    RecordingListener views;
    frame.AddListener(&views);

    // Only a change of the drag-over state asks the listening views to repaint, so a second true
    // adds no repaint.
    a->DoNodeDragOver(true);
    const qsizetype once = views.Repaints.size();
    EXPECT_GT(once, 0);
    a->DoNodeDragOver(true);
    EXPECT_EQ(views.Repaints.size(), once);
    EXPECT_TRUE(a->IsNodeDrag());

    const QImage image = RenderOnView(a, 400, 200);
    // (330, 102) lies inside a's body at (300, 100) and is painted in the drag colour within 2 per
    // channel; once the drag leaves, it is white again.
    EXPECT_TRUE(Near(image.pixel(330, 102), TColorToQColor(0xF0CAA6).rgb(), 2));
    a->DoNodeDragOver(false);
    EXPECT_EQ(RenderOnView(a, 400, 200).pixel(330, 102), qRgb(255, 255, 255));
    frame.RemoveListener(&views);
}

TEST(NodeBase, DeepChainMovesWithoutRecursion)
{
    TORBFrameEx frame;
    TORBMainNode *m = AddMain(frame, "Root", 1000, 500);
    TORBGraphicNode *parent = m;
    std::vector<TORBChildNode *> chain;
    // 30000 levels, each topic the child of the one before; Tag -1 during AddChild skips the
    // layout pass, and Tag 0 then restores normal behaviour.
    for (int i = 0; i < 30000; ++i) {
        auto *n = new TORBChildNode;
        n->SetTag(-1); // loading: no layout
        n->SetBounds(1200 + i, 500, 60, 16);
        parent->AddChild(n);
        n->SetTag(0);
        chain.push_back(n);
        parent = n;
    }
    // Moving the first node by (10, 30) has to carry the whole chain, down to the last node 29999
    // levels below it.
    chain.front()->Move(0, 1210, 530);
    EXPECT_EQ(chain.back()->BoundsRect().topLeft(), QPoint(1200 + 29999 + 10, 530));
}
