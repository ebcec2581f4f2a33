#include "CVRefList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

struct Item
{
    int v;
};

// Checks a list against the plain vector it should equal, through every accessor.
void ExpectSame(const TCVRefList<Item> &list, const std::vector<Item *> &want)
{
    ASSERT_EQ(list.Count(), int(want.size()));
    const QList<Item *> snap = list.Snapshot();
    for (int i = 0; i < int(want.size()); ++i) {
        EXPECT_EQ(snap[i], want[size_t(i)]);
        EXPECT_EQ(list.At(i), want[size_t(i)]);
        EXPECT_EQ(list.IndexOf(want[size_t(i)]), i);
        EXPECT_TRUE(list.Contains(want[size_t(i)]));
    }
    EXPECT_EQ(list.First(), want.empty() ? nullptr : want.front());
    EXPECT_EQ(list.Last(), want.empty() ? nullptr : want.back());
}

} // namespace

TEST(RefList, KeepsOrderThroughAddsRemovalsAndTakes)
{
    // Enough entries to cross over to the hashed look-up and back.
    std::vector<Item> items(200);
    TCVRefList<Item> list;
    std::vector<Item *> want;
    for (Item &it : items) {
        EXPECT_TRUE(list.Add(&it));
        want.push_back(&it);
    }
    EXPECT_FALSE(list.Add(&items[5])) << "an entry is listed once";
    ExpectSame(list, want);

    // Remove every third entry from the middle, then take from the head.
    for (size_t i = 1; i < items.size(); i += 3) {
        EXPECT_TRUE(list.Remove(&items[i]));
        want.erase(std::find(want.begin(), want.end(), &items[i]));
    }
    EXPECT_FALSE(list.Remove(&items[1]));
    ExpectSame(list, want);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(list.TakeFirst(), want.front());
        want.erase(want.begin());
    }
    ExpectSame(list, want);
    EXPECT_FALSE(list.Contains(&items[0]));

    // A removed entry can come back, at the end.
    EXPECT_TRUE(list.Add(&items[0]));
    want.push_back(&items[0]);
    ExpectSame(list, want);

    while (list.TakeFirst()) {
    }
    ExpectSame(list, {});
    EXPECT_EQ(list.At(0), nullptr);
    EXPECT_EQ(list.IndexOf(&items[0]), -1);
}

TEST(RefList, PositionsStayRightThroughRemovalsInterleavedWithReads)
{
    // Random removals, appends and takes, each followed by reads by
    // position: the live-count tree must agree with a plain vector at every
    // step, across squeezes and with the hashed look-up on and off.
    std::vector<Item> items(3000);
    for (int trial = 0; trial < 3; ++trial) {
        std::mt19937 rng(unsigned(trial + 1));
        TCVRefList<Item> list;
        std::vector<Item *> want;
        const size_t start = trial == 2 ? 10 : items.size();
        for (size_t i = 0; i < start; ++i) {
            list.Add(&items[i]);
            want.push_back(&items[i]);
        }
        for (int step = 0; step < 4000; ++step) {
            const unsigned op = rng() % 10;
            if (op < 5 && !want.empty()) {
                const size_t at = rng() % want.size();
                ASSERT_EQ(list.At(int(at)), want[at]);
                EXPECT_TRUE(list.Remove(want[at]));
                want.erase(want.begin() + qsizetype(at));
            } else if (op < 8) {
                Item *it = &items[rng() % items.size()];
                const bool listed = std::find(want.begin(), want.end(), it) != want.end();
                EXPECT_EQ(list.Add(it), !listed);
                if (!listed)
                    want.push_back(it);
            } else if (!want.empty()) {
                EXPECT_EQ(list.TakeFirst(), want.front());
                want.erase(want.begin());
            }
            ASSERT_EQ(list.Count(), int(want.size()));
            if (!want.empty()) {
                const size_t at = rng() % want.size();
                ASSERT_EQ(list.At(int(at)), want[at]) << "step " << step;
                ASSERT_EQ(list.IndexOf(want[at]), int(at)) << "step " << step;
            }
        }
        ExpectSame(list, want);
    }
}
