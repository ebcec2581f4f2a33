#pragma once
// An ordered list of references (not owned) with constant-time append,
// membership test and removal, so that lists of 100,000 topics never cost a
// search per removal. Removed entries leave holes, squeezed out once they
// outnumber the entries. Positional access (At, IndexOf) counts past the
// holes with a tree of live counts (a Fenwick tree over the slots), made on
// the first positional access and kept up to date from then on: a loop that
// removes entries and reads by position costs O(log n) a step, not a squeeze.

#include <QHash>
#include <QList>

#include <vector>

template <typename T> class TCVRefList
{
public:
    int Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    bool Contains(const T *item) const { return item && PositionOf(item) >= 0; }

    // Appends item unless it is already listed; false when it was.
    bool Add(T *item)
    {
        if (!item || Contains(item))
            return false;
        m_items.push_back(item);
        if (!m_rank.empty())
            RankAppend();
        if (m_hashed)
            m_pos.insert(item, qsizetype(m_items.size() - 1));
        else if (m_items.size() > kHashFrom)
            RebuildHash();
        ++m_count;
        return true;
    }

    bool Remove(const T *item)
    {
        const qsizetype pos = PositionOf(item);
        if (pos < 0)
            return false;
        m_items[size_t(pos)] = nullptr;
        if (!m_rank.empty())
            RankAdd(size_t(pos), -1);
        if (m_hashed)
            m_pos.remove(const_cast<T *>(item));
        --m_count;
        ++m_holes;
        if (m_count == 0)
            Clear();
        else if (pos == qsizetype(m_items.size()) - 1)
            TrimTail();
        else if (m_holes > 32 && m_holes > m_count)
            Squeeze();
        return true;
    }

    T *First() const
    {
        for (size_t i = m_head; i < m_items.size(); ++i)
            if (m_items[i])
                return m_items[i];
        return nullptr;
    }

    T *Last() const
    {
        for (size_t i = m_items.size(); i > m_head; --i)
            if (m_items[i - 1])
                return m_items[i - 1];
        return nullptr;
    }

    // Takes the first entry out of the list.
    T *TakeFirst()
    {
        while (m_head < m_items.size() && !m_items[m_head]) {
            ++m_head;
            --m_holes;
        }
        if (m_head >= m_items.size())
            return nullptr;
        T *item = m_items[m_head];
        Remove(item);
        return item;
    }

    T *At(int index) const
    {
        if (index < 0 || index >= m_count)
            return nullptr;
        if (!m_holes)
            return m_items[m_head + size_t(index)];
        return m_items[RankFind(index)];
    }

    int IndexOf(const T *item) const
    {
        const qsizetype pos = PositionOf(item);
        if (pos < 0)
            return -1;
        if (!m_holes)
            return int(size_t(pos) - m_head);
        return RankBefore(size_t(pos));
    }

    void Clear()
    {
        m_items.clear();
        m_rank.clear();
        m_pos.clear();
        m_hashed = false;
        m_count = 0;
        m_holes = 0;
        m_head = 0;
    }

    // The entries in order, as a copy that stays valid while the list changes.
    QList<T *> Snapshot() const
    {
        QList<T *> out;
        out.reserve(m_count);
        for (size_t i = m_head; i < m_items.size(); ++i)
            if (m_items[i])
                out.push_back(m_items[i]);
        return out;
    }

    // Calls f(item) in order; f must not change the list.
    template <typename F> void ForEach(F &&f) const
    {
        for (size_t i = m_head; i < m_items.size(); ++i)
            if (T *item = m_items[i])
                f(item);
    }

private:
    static constexpr size_t kHashFrom = 16;

    qsizetype PositionOf(const T *item) const
    {
        if (!item)
            return -1;
        if (m_hashed)
            return m_pos.value(const_cast<T *>(item), -1);
        for (size_t i = m_head; i < m_items.size(); ++i)
            if (m_items[i] == item)
                return qsizetype(i);
        return -1;
    }

    void RebuildHash()
    {
        m_hashed = true;
        m_pos.clear();
        m_pos.reserve(qsizetype(m_items.size()));
        for (size_t i = m_head; i < m_items.size(); ++i)
            if (m_items[i])
                m_pos.insert(m_items[i], qsizetype(i));
    }

    void TrimTail()
    {
        while (m_items.size() > m_head && !m_items.back()) {
            m_items.pop_back();
            // A tree node covers only the slots at and below its own.
            if (!m_rank.empty())
                m_rank.pop_back();
            --m_holes;
        }
    }

    // --- live counts by slot (1-based Fenwick tree; empty: not made yet) ---
    void RankBuild() const
    {
        const size_t n = m_items.size();
        m_rank.assign(n + 1, 0);
        for (size_t i = 1; i <= n; ++i) {
            m_rank[i] += m_items[i - 1] ? 1 : 0;
            const size_t up = i + (i & (~i + 1));
            if (up <= n)
                m_rank[up] += m_rank[i];
        }
    }

    void RankAdd(size_t slot, int delta)
    {
        for (size_t i = slot + 1; i < m_rank.size(); i += i & (~i + 1))
            m_rank[i] += delta;
    }

    // Live entries in slots [0, slot).
    int RankBefore(size_t slot) const
    {
        if (m_rank.empty())
            RankBuild();
        int sum = 0;
        for (size_t i = slot; i > 0; i -= i & (~i + 1))
            sum += m_rank[i];
        return sum;
    }

    // The new last slot's node covers the slots below it down to its low bit.
    void RankAppend()
    {
        const size_t i = m_items.size(); // 1-based index of the new slot
        const size_t low = i & (~i + 1);
        m_rank.push_back(1 + RankBefore(i - 1) - RankBefore(i - low));
    }

    // The slot of the entry at index (0-based among the live entries).
    size_t RankFind(int index) const
    {
        if (m_rank.empty())
            RankBuild();
        size_t pos = 0;
        int rest = index + 1;
        size_t step = 1;
        while (step * 2 < m_rank.size())
            step *= 2;
        for (; step > 0; step /= 2) {
            if (pos + step < m_rank.size() && m_rank[pos + step] < rest) {
                pos += step;
                rest -= m_rank[pos];
            }
        }
        return pos; // the 1-based slot pos + 1, which is slot pos counted from 0
    }

    void Squeeze()
    {
        std::vector<T *> items;
        items.reserve(size_t(m_count));
        for (size_t i = m_head; i < m_items.size(); ++i)
            if (m_items[i])
                items.push_back(m_items[i]);
        m_items.swap(items);
        m_rank.clear();
        m_holes = 0;
        m_head = 0;
        m_pos.clear();
        m_hashed = false;
        if (m_items.size() > kHashFrom)
            RebuildHash();
    }

    std::vector<T *> m_items;
    mutable std::vector<int> m_rank;
    QHash<T *, qsizetype> m_pos;
    bool m_hashed = false;
    int m_count = 0;
    int m_holes = 0;
    size_t m_head = 0;
};
