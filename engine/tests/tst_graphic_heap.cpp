// The heap of sheet objects: freed room is used again, a block goes back to
// the system with its last object, and what is too large for it comes from
// the ordinary heap.

#include "CVGraphicHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kTopicSize = 1192; // about a topic's size

TEST(GraphicHeap, BlocksGoBackWithTheirLastObjectAndFreedRoomIsUsedAgain)
{
    const CVGraphicHeap::TStats before = CVGraphicHeap::Stats();
    // Enough topics for several blocks.
    std::vector<void *> objects;
    for (int i = 0; i < 6000; ++i)
        objects.push_back(CVGraphicHeap::Allocate(kTopicSize));
    const CVGraphicHeap::TStats full = CVGraphicHeap::Stats();
    if (full.Objects == before.Objects)
        GTEST_SKIP() << "the ordinary heap serves every object in this build";
    EXPECT_EQ(full.Objects, before.Objects + objects.size());
    EXPECT_GE(full.Blocks, before.Blocks + 3);
    // No two objects share memory.
    std::set<char *> starts;
    for (void *p : objects)
        starts.insert(static_cast<char *>(p));
    ASSERT_EQ(starts.size(), objects.size());
    char *previous = nullptr;
    for (char *p : starts) {
        if (previous) {
            EXPECT_GE(p - previous, std::ptrdiff_t(kTopicSize));
        }
        previous = p;
    }

    // A freed object's room serves the next one of its size.
    void *freed = objects[1234];
    CVGraphicHeap::Free(freed, kTopicSize);
    objects[1234] = CVGraphicHeap::Allocate(kTopicSize);
    EXPECT_EQ(objects[1234], freed);

    for (void *p : objects)
        CVGraphicHeap::Free(p, kTopicSize);
    const CVGraphicHeap::TStats after = CVGraphicHeap::Stats();
    EXPECT_EQ(after.Objects, before.Objects);
    // At most the block new objects are cut from stays.
    EXPECT_LE(after.Blocks, before.Blocks + 1);
}

TEST(GraphicHeap, SizesOfItsOwnAndLargeObjectsAreKeptApart)
{
    const CVGraphicHeap::TStats before = CVGraphicHeap::Stats();
    void *line = CVGraphicHeap::Allocate(280);
    void *list = CVGraphicHeap::Allocate(88);
    void *large = CVGraphicHeap::Allocate(CVGraphicHeap::kMaxPooledSize + 1);
    ASSERT_TRUE(line && list && large);
    // Writing a whole object disturbs no other.
    std::fill_n(static_cast<char *>(line), 280, '\x11');
    std::fill_n(static_cast<char *>(list), 88, '\x22');
    std::fill_n(static_cast<char *>(large), CVGraphicHeap::kMaxPooledSize + 1, '\x33');
    EXPECT_EQ(static_cast<char *>(line)[279], '\x11');
    EXPECT_EQ(static_cast<char *>(list)[0], '\x22');
    const CVGraphicHeap::TStats during = CVGraphicHeap::Stats();
    if (during.Objects != before.Objects) {
        EXPECT_EQ(during.Objects, before.Objects + 2); // the large one is not the heap's
    }
    CVGraphicHeap::Free(large, CVGraphicHeap::kMaxPooledSize + 1);
    CVGraphicHeap::Free(list, 88);
    CVGraphicHeap::Free(line, 280);
    EXPECT_EQ(CVGraphicHeap::Stats().Objects, before.Objects);
}

TEST(GraphicHeap, RoomMadeAheadServesTheObjectsAndWhatIsLeftGoesBack)
{
    const CVGraphicHeap::TStats before = CVGraphicHeap::Stats();
    CVGraphicHeap::Reserve(kTopicSize, 5000);
    const CVGraphicHeap::TStats ready = CVGraphicHeap::Stats();
    if (ready.Blocks == before.Blocks)
        GTEST_SKIP() << "the ordinary heap serves every object in this build";
    EXPECT_GE(ready.Blocks, before.Blocks + 2);
    EXPECT_EQ(ready.Objects, before.Objects);
    // Asking again for what is ready makes nothing more.
    CVGraphicHeap::Reserve(kTopicSize, 5000);
    EXPECT_EQ(CVGraphicHeap::Stats().Blocks, ready.Blocks);
    // Nor do reserves that run side by side (the start's read and the
    // open's own): each counts the room the other made.
    {
        std::atomic<int> waiting{2};
        auto reserve = [&waiting] {
            --waiting;
            while (waiting > 0) {
            }
            CVGraphicHeap::Reserve(kTopicSize, 9000);
        };
        std::thread other(reserve);
        reserve();
        other.join();
    }
    const size_t grown = CVGraphicHeap::Stats().Blocks;
    CVGraphicHeap::Reserve(kTopicSize, 9000);
    EXPECT_EQ(CVGraphicHeap::Stats().Blocks, grown);
    // 5000 objects took ready - before blocks: 9000 take at most this many.
    const size_t forFiveThousand = ready.Blocks - before.Blocks;
    EXPECT_LE(grown - before.Blocks, (9000 * forFiveThousand + 4999) / 5000 + 1);

    // The objects take the room made ahead: no block is made for them.
    std::vector<void *> objects;
    for (int i = 0; i < 3000; ++i)
        objects.push_back(CVGraphicHeap::Allocate(kTopicSize));
    EXPECT_EQ(CVGraphicHeap::Stats().Blocks, grown);
    std::fill_n(static_cast<char *>(objects.back()), kTopicSize, '\x44');

    // What no object took goes back; the blocks in use stay until their
    // objects go.
    CVGraphicHeap::ReleaseReserve();
    const CVGraphicHeap::TStats released = CVGraphicHeap::Stats();
    EXPECT_LT(released.Blocks, grown);
    for (void *p : objects)
        CVGraphicHeap::Free(p, kTopicSize);
    EXPECT_EQ(CVGraphicHeap::Stats().Objects, before.Objects);
    EXPECT_LE(CVGraphicHeap::Stats().Blocks, before.Blocks + 1);
}

} // namespace
