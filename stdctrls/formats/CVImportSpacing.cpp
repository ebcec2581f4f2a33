#include "CVImportSpacing.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>

namespace {

// A box as half-open ranges, so that topics that only touch do not overlap.
struct TBox
{
    int L = INT_MAX, T = INT_MAX, R = INT_MIN, B = INT_MIN;

    static TBox Of(const QRect &r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
    bool Empty() const { return L >= R || T >= B; }
    bool Meets(const TBox &o) const
    {
        return !Empty() && !o.Empty() && L < o.R && o.L < R && T < o.B && o.T < B;
    }
    TBox Down(int dy) const { return Empty() ? *this : TBox{L, T + dy, R, B + dy}; }
    void Add(const TBox &o)
    {
        if (o.Empty())
            return;
        L = qMin(L, o.L);
        T = qMin(T, o.T);
        R = qMax(R, o.R);
        B = qMax(B, o.B);
    }
};

// Past this many topics on either side of a meeting, two branches are set
// apart by their whole boxes instead of topic by topic.
constexpr size_t kPairLimit = 512;
// Rounds of moving one branch before it is set below everything before it.
constexpr int kMaxRounds = 64;

class TSpacer
{
public:
    TSpacer(const std::vector<TCVSpacedTopic> &topics, int gap, bool stack)
        : m_topics(topics), m_gap(gap), m_stack(stack), m_shift(topics.size(), 0), m_branch(topics.size()),
          m_first(topics.size(), -1), m_last(topics.size(), -1), m_next(topics.size(), -1)
    {
        for (size_t i = 0; i < topics.size(); ++i) {
            const int p = topics[i].Parent;
            if (p < 0 || size_t(p) >= i)
                continue;
            if (m_last[size_t(p)] >= 0)
                m_next[size_t(m_last[size_t(p)])] = int(i);
            else
                m_first[size_t(p)] = int(i);
            m_last[size_t(p)] = int(i);
        }
    }

    std::vector<int> Run()
    {
        // Children come after their parents: backwards, every branch below a
        // topic is settled before the topic's own children are set apart.
        for (size_t i = m_topics.size(); i-- > 0;)
            if (Counted(int(i)))
                SettleChildren(int(i));
        return std::move(m_shift);
    }

private:
    bool Counted(int i) const
    {
        // A topic counts when it and its parent chain do; the parent is
        // checked when the parent's branch is walked, so here only its own.
        return m_topics[size_t(i)].Counted;
    }

    // The box of a branch in its parent's frame (its own shift included).
    TBox BranchBox(int c) const { return m_branch[size_t(c)].Down(m_shift[size_t(c)]); }

    // The topics of the branch c that meet Region, in its parent's frame.
    void Collect(int c, const TBox &region, std::vector<TBox> &out) const
    {
        std::vector<std::pair<int, int>> stack{{c, m_shift[size_t(c)]}};
        while (!stack.empty()) {
            const auto [n, offset] = stack.back();
            stack.pop_back();
            if (!m_branch[size_t(n)].Down(offset).Meets(region))
                continue;
            const TBox own = TBox::Of(m_topics[size_t(n)].Box).Down(offset);
            if (own.Meets(region))
                out.push_back(own);
            for (int k = m_first[size_t(n)]; k >= 0; k = m_next[size_t(k)])
                if (Counted(k))
                    stack.push_back({k, offset + m_shift[size_t(k)]});
        }
    }

    // How far the branch c must move down to clear the topics in Others
    // (0 when it meets none of them).
    int NeedAgainst(int c, const std::vector<TBox> &others, const TBox &othersBox) const
    {
        std::vector<TBox> mine;
        Collect(c, othersBox, mine);
        if (mine.empty())
            return 0;
        if (mine.size() > kPairLimit || others.size() > kPairLimit) {
            const TBox branch = BranchBox(c);
            return othersBox.B + m_gap - branch.T;
        }
        int need = 0;
        for (const TBox &a : mine)
            for (const TBox &b : others)
                if (a.Meets(b))
                    need = qMax(need, b.B + m_gap - a.T);
        return need;
    }

    void SettleChildren(int x)
    {
        const TBox own = TBox::Of(m_topics[size_t(x)].Box);
        std::vector<int> kids;
        for (int k = m_first[size_t(x)]; k >= 0; k = m_next[size_t(k)])
            if (Counted(k))
                kids.push_back(k);
        // prefix[j]: the box around the branches of kids 0..j; floor: the
        // lowest bottom of the branches so far on each side.
        std::vector<TBox> prefix(kids.size());
        int floor[2] = {INT_MIN, INT_MIN};
        TBox all = own;
        for (size_t j = 0; j < kids.size(); ++j) {
            const int c = kids[j];
            const bool left = m_topics[size_t(c)].IsLeft;
            for (int rounds = 0;; ++rounds) {
                const TBox mine = BranchBox(c);
                int need = 0;
                // Below the branches before it on its side, as folding
                // expects of them; touching is fine.
                if (m_stack && floor[left] != INT_MIN && mine.T < floor[left])
                    need = floor[left] + m_gap - mine.T;
                if (mine.Meets(own))
                    need = qMax(need, NeedAgainst(c, {own}, own));
                // Other branches (those of the other side, when stacking)
                // only in the way of its topics.
                for (size_t m = j; m-- > 0;) {
                    if (!prefix[m].Meets(mine))
                        break;
                    if ((m_stack && m_topics[size_t(kids[m])].IsLeft == left)
                        || !BranchBox(kids[m]).Meets(mine))
                        continue;
                    std::vector<TBox> others;
                    Collect(kids[m], mine, others);
                    if (others.empty())
                        continue;
                    TBox othersBox;
                    for (const TBox &b : others)
                        othersBox.Add(b);
                    need = qMax(need, NeedAgainst(c, others, othersBox));
                }
                if (need <= 0)
                    break;
                if (rounds == kMaxRounds) {
                    // Below everything set so far, whatever the shapes.
                    TBox before = own;
                    if (j > 0)
                        before.Add(prefix[j - 1]);
                    m_shift[size_t(c)] += qMax(0, before.B + m_gap - mine.T);
                    break;
                }
                m_shift[size_t(c)] += need;
            }
            const TBox placed = BranchBox(c);
            floor[left] = qMax(floor[left], placed.B);
            prefix[j] = j > 0 ? prefix[j - 1] : TBox();
            prefix[j].Add(placed);
            all.Add(placed);
        }
        m_branch[size_t(x)] = all;
    }

    const std::vector<TCVSpacedTopic> &m_topics;
    const int m_gap;
    const bool m_stack;
    std::vector<int> m_shift;
    // Each branch's box with the branch's own shift left out.
    std::vector<TBox> m_branch;
    std::vector<int> m_first, m_last, m_next;
};

} // namespace

std::vector<int> TCVImportSpacing::Separate(const std::vector<TCVSpacedTopic> &Topics, int Gap,
                                           bool Stack)
{
    return TSpacer(Topics, Gap, Stack).Run();
}

bool TCVImportSpacing::AnyOverlap(const std::vector<TCVSpacedTopic> &Topics)
{
    std::vector<TBox> boxes;
    for (const TCVSpacedTopic &t : Topics)
        if (t.Counted)
            boxes.push_back(TBox::Of(t.Box));
    std::sort(boxes.begin(), boxes.end(), [](const TBox &a, const TBox &b) { return a.T < b.T; });
    // Sweep down the sheet: a box can only meet those that began above its bottom.
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size() && boxes[j].T < boxes[i].B; ++j)
            if (boxes[i].Meets(boxes[j]))
                return true;
    return false;
}
