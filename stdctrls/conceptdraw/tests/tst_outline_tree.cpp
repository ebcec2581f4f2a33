// The outline-number tree gives exactly what searching the rest of the task
// list for each topic's children gives, on lists with gaps, duplicates,
// children before parents, empty numbers and unreadable numbers.

#include "ArchiveTestSupport.h"

#include "CVOutlineTree.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

namespace {

// A task's number, or none when it cannot be read.
using TNumbers = std::vector<std::optional<QString>>;

// One made topic: its task, its depth; or a failure at that point.
struct TMade
{
    int Task; // -1: the read failed here
    int Depth;
    bool operator==(const TMade &o) const { return Task == o.Task && Depth == o.Depth; }
};

// The list search as the format's reading rules state it: for each task
// from index k on, whose number's parent outline equals o, make a topic
// and search again after it. Reading an unreadable number fails.
bool Scan(const TNumbers &numbers, int k, const QString &o, int depth, std::vector<TMade> &out)
{
    for (int i = k; i < int(numbers.size()); ++i) {
        if (!numbers[size_t(i)]) {
            out.push_back({-1, depth});
            return false;
        }
        const QString outline = QStringLiteral("0.") + *numbers[size_t(i)];
        if (TCVOutlineTree::ParentOutline(outline) != o)
            continue;
        out.push_back({i, depth});
        if (!Scan(numbers, i + 1, outline, depth + 1, out))
            return false;
    }
    return true;
}

// The same through the tree, with the importer's rule for where a failure
// shows: a search starting at s fails when it reaches the first unreadable
// task before its next child, or before its end.
std::vector<TMade> Walk(const TNumbers &numbers)
{
    TCVOutlineTree tree;
    for (const auto &n : numbers) {
        if (n)
            tree.AddTask(*n);
        else
            tree.AddBrokenTask();
    }
    tree.Build();
    const int broken = tree.FirstBroken();
    struct TScan
    {
        TCVOutlineTree::TSpan Span;
        int Start;
        int Depth;
    };
    std::vector<TMade> out;
    std::vector<TScan> scans{{tree.RootChildren(), 0, 0}};
    while (!scans.empty()) {
        TScan &s = scans.back();
        if (s.Span.IsEmpty()) {
            if (broken >= s.Start) {
                out.push_back({-1, s.Depth});
                return out;
            }
            scans.pop_back();
            continue;
        }
        const int task = *s.Span.Begin++;
        if (broken >= s.Start && broken < task) {
            out.push_back({-1, s.Depth});
            return out;
        }
        out.push_back({task, s.Depth});
        scans.push_back({tree.ChildrenOf(task), task + 1, s.Depth + 1});
    }
    return out;
}

std::vector<TMade> ScanAll(const TNumbers &numbers)
{
    std::vector<TMade> out;
    Scan(numbers, 0, QStringLiteral("0"), 0, out);
    return out;
}

TNumbers Numbers(std::initializer_list<const char *> texts)
{
    TNumbers out;
    for (const char *t : texts)
        out.push_back(t ? std::optional<QString>(QString::fromLatin1(t)) : std::nullopt);
    return out;
}

std::vector<TMade> Made(std::initializer_list<std::pair<int, int>> made)
{
    std::vector<TMade> out;
    for (const auto &m : made)
        out.push_back({m.first, m.second});
    return out;
}

} // namespace

TEST(OutlineTree, TheFormatsExamples)
{
    // A regular outline; then "1.1" ahead of its "1", and "3.1" with no "3":
    // both orphans are dropped.
    EXPECT_EQ(Walk(Numbers({"1", "1.1", "1.2", "2", "2.1"})),
              Made({{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 1}}));
    EXPECT_EQ(Walk(Numbers({"1.1", "1"})), Made({{1, 0}}));
    EXPECT_EQ(Walk(Numbers({"1", "3.1"})), Made({{0, 0}}));
    // A task after two tasks numbered 1 appears under both.
    EXPECT_EQ(Walk(Numbers({"1", "1", "1.1"})), Made({{0, 0}, {2, 1}, {1, 0}, {2, 1}}));
    // An empty number is a child of the central topic ("0." has parent "0").
    EXPECT_EQ(Walk(Numbers({"", "x"})), Made({{0, 0}, {1, 0}}));
    // An unreadable number fails where the first search reaches it: inside
    // the search for the children of 1.1.
    EXPECT_EQ(Walk(Numbers({"1", "1.1", nullptr, "2"})), Made({{0, 0}, {1, 1}, {-1, 2}}));
}

TEST(OutlineTree, SameTreeAsTheListSearchOnRandomLists)
{
    std::mt19937 random(7);
    const char *parts[] = {"1", "2", "3", "10", ""};
    for (int round = 0; round < 400; ++round) {
        const int count = 1 + int(random() % 40);
        TNumbers numbers;
        for (int i = 0; i < count; ++i) {
            if (round % 5 == 4 && random() % 25 == 0) {
                numbers.push_back(std::nullopt);
                continue;
            }
            QString n = QString::fromLatin1(parts[random() % 4]);
            const int levels = int(random() % 4);
            for (int l = 0; l < levels; ++l)
                n += QLatin1Char('.') + QString::fromLatin1(parts[random() % 5]);
            numbers.push_back(n);
        }
        const std::vector<TMade> expected = ScanAll(numbers);
        ASSERT_EQ(Walk(numbers), expected) << "round " << round;
    }
}
