#include "CVRefList.h"

#include <gtest/gtest.h>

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
