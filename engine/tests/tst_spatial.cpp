/*
 * Checks the sheet's spatial look-ups against a full scan of every topic, and checks that moves
 * repaint both the old and the new place. A seeded generator builds 2000 random topics, then
 * moves, resizes, hides and deletes some, comparing NodeAt and NodesIn with the brute answers
 * after each stage.
 */
#include "TestNode.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// What the sheet should answer, found the slow way.
TORBGraphicNode *BruteNodeAt(const TORBGraphicFrame &frame, const QPoint &p)
{
    // Keeps the visible topic with the highest ZOrder that contains p; the strict comparison keeps
    // the first found on a tie.
    TORBGraphicNode *best = nullptr;
    for (TORBGraphicNode *n : frame.AllNodes())
        if (n->Visible() && n->BoundsRect().contains(p) && (!best || n->ZOrder() > best->ZOrder()))
            best = n;
    return best;
}

QList<TORBGraphicNode *> BruteNodesIn(const TORBGraphicFrame &frame, const QRect &r)
{
    QList<TORBGraphicNode *> out;
    for (TORBGraphicNode *n : frame.AllNodes())
        if (n->Visible() && n->BoundsRect().intersects(r))
            out << n;
    // Sorted by ascending ZOrder, so NodesIn must return its topics in the same order, not just
    // the same set.
    std::sort(out.begin(), out.end(),
              [](TORBGraphicNode *a, TORBGraphicNode *b) { return a->ZOrder() < b->ZOrder(); });
    return out;
}

} // namespace

TEST(SpatialIndex, HitTestsMatchAFullScanThroughMovesHidesAndDeletes)
{
    TORBGraphicFrame frame;
    QRandomGenerator rng(1234);
    TestNode *root = AddRoot(frame, "R", 5000, 5000);
    std::vector<TestNode *> nodes{root};
    for (int i = 0; i < 2000; ++i) {
        TestNode *parent = nodes[rng.bounded(int(nodes.size()))];
        const int w = 10 + rng.bounded(200);
        // Some topics are huge (filed in the oversize list), some cover many
        // cells, some lie at negative places.
        const int kind = rng.bounded(50);
        // One kind in 50 is 40000 wide; kinds 1 to 5 are 300 to 1199 wide and 200 to 799 tall; the
        // rest are 10 to 209 wide and 5 to 64 tall.
        const int bigW = kind == 0 ? 40000 : kind < 6 ? 300 + rng.bounded(900) : w;
        const int h = kind >= 1 && kind < 6 ? 200 + rng.bounded(600) : 5 + rng.bounded(60);
        nodes.push_back(AddKid(parent, "", -3000 + rng.bounded(16000), -3000 + rng.bounded(16000),
                               bigW, h));
    }
    auto check = [&] {
        for (int i = 0; i < 300; ++i) {
            const QPoint p(-3000 + rng.bounded(16000), -3000 + rng.bounded(16000));
            ASSERT_EQ(frame.NodeAt(p), BruteNodeAt(frame, p));
        }
        for (int i = 0; i < 30; ++i) {
            const QRect r(-3000 + rng.bounded(16000), -3000 + rng.bounded(16000),
                          rng.bounded(3000), rng.bounded(3000));
            ASSERT_EQ(frame.NodesIn(r), BruteNodesIn(frame, r));
        }
    };
    check();
    for (int i = 0; i < 500; ++i) {
        // Index from 1, so the root is never moved.
        TestNode *n = nodes[1 + rng.bounded(int(nodes.size()) - 1)];
        // Some grow over many cells or shrink into a few.
        const int width = i % 7 == 0 ? 20 + rng.bounded(1200) : n->Width();
        const int height = i % 7 == 0 ? 10 + rng.bounded(800) : n->Height();
        n->SetBounds(-3000 + rng.bounded(16000), n->Top() + rng.bounded(400) - 200, width, height);
    }
    for (int i = 0; i < 50; ++i)
        nodes[1 + rng.bounded(int(nodes.size()) - 1)]->SetTop();
    nodes[7]->SetVisible(false);
    check();
    // Deleting a topic takes its descendants too, so the list is rebuilt from the sheet.
    nodes[3]->Delete();
    nodes.clear();
    for (TORBGraphicNode *n : frame.AllNodes())
        nodes.push_back(static_cast<TestNode *>(n));
    check();
}

TEST(SpatialIndex, RepaintNotificationsCoverOldAndNewPlaces)
{
    RecordingListener view; // outlives the frame, which tells it of its end
    TORBGraphicFrame frame;
    frame.AddListener(&view);
    TestNode *root = AddRoot(frame, "R", 100, 100);
    TestNode *a = AddKid(root, "A", 300, 100, 60, 20);
    view.Repaints.clear();
    a->SetBounds(600, 400, 60, 20);
    QRegion covered;
    for (const QRect &r : view.Repaints)
        covered += r;
    EXPECT_TRUE(covered.contains(QRect(300, 100, 60, 20)));
    EXPECT_TRUE(covered.contains(QRect(600, 400, 60, 20)));
    // The connector line's old and new course are repainted too.
    EXPECT_TRUE(covered.contains(QPoint(200, 120)));
    EXPECT_TRUE(covered.contains(QPoint(500, 300)));
    frame.RemoveListener(&view);
}
