/*
 * Files each graphic in every fixed-size square cell its rectangle touches, keyed by packed cell
 * coordinates, and answers a query by visiting only the cells it covers. Each graphic's
 * TCVIndexEntry records its position in every cell's vector, so Remove swaps a cell's last
 * occupant into the freed slot and fixes that occupant's record without searching. Graphics
 * spanning more than kMaxCells cells go to a flat list that every query scans.
 */
#include "CVSpatialIndex.h"

#include "CVGraphic.h"

// Rounds toward minus infinity. With a cell size of 256, -1 and -256 fall in cell -1 and -257 in
// cell -2, where plain division would put -1 in cell 0 beside 0..255. Widening to qint64 lets the
// coordinate be negated without overflow.
int TCVSpatialIndex::CellOf(int coordinate) const
{
    // Floor division, so negative coordinates get their own cells.
    return coordinate >= 0 ? coordinate / m_cellSize : -((-qint64(coordinate) - 1) / m_cellSize) - 1;
}

void TCVSpatialIndex::Update(TCVGraphic *graphic, const QRect &rect)
{
    TCVIndexEntry &e = graphic->m_indexEntry;
    if (rect.isEmpty()) {
        Remove(graphic);
        return;
    }
    if (e.filed) {
        if (e.rect == rect)
            return;
        if (!e.oversize) {
            const int x0 = CellOf(rect.left()), y0 = CellOf(rect.top());
            const int x1 = CellOf(rect.right()), y1 = CellOf(rect.bottom());
            // The cell range is unchanged, so the slot records still hold and only the stored
            // rectangle changes. Oversize entries, and any change of cells, go through Remove and
            // then Insert.
            if (x0 == e.x0 && y0 == e.y0 && x1 == e.x1 && y1 == e.y1) {
                e.rect = rect;
                return;
            }
        }
        Remove(graphic);
    }
    Insert(graphic, rect);
}

void TCVSpatialIndex::Insert(TCVGraphic *graphic, const QRect &rect)
{
    TCVIndexEntry &e = graphic->m_indexEntry;
    e.rect = rect;
    e.filed = true;
    ++m_count;
    const int x0 = CellOf(rect.left()), y0 = CellOf(rect.top());
    const int x1 = CellOf(rect.right()), y1 = CellOf(rect.bottom());
    const qint64 cells = (qint64(x1) - x0 + 1) * (qint64(y1) - y0 + 1);
    // A rectangle covering more than kMaxCells cells is listed once in m_oversize instead of being
    // spread over the grid; for example, 9 by 9 cells of 256 makes 81. It keeps its position in
    // that list for Remove.
    if (cells > kMaxCells) {
        e.oversize = true;
        e.oversizeSlot = int(m_oversize.size());
        m_oversize.push_back(graphic);
        return;
    }
    e.oversize = false;
    e.x0 = x0;
    e.y0 = y0;
    e.x1 = x1;
    e.y1 = y1;
    // Up to four cells use the inline slots; more need the vector. CellSlots picks whichever is in
    // use, so the vector must be sized before the pointer is taken.
    if (cells > TCVIndexEntry::kInlineSlots)
        e.moreSlots.resize(size_t(cells));
    int *filed = e.CellSlots();
    size_t n = 0;
    // Cells are visited row by row, so slot n belongs to cell (x0 + n % width, y0 + n / width);
    // Remove depends on this order.
    for (int cy = y0; cy <= y1; ++cy) {
        for (int cx = x0; cx <= x1; ++cx) {
            std::vector<TCVGraphic *> &cell = m_cells[Key(cx, cy)];
            filed[n++] = int(cell.size());
            cell.push_back(graphic);
        }
    }
}

void TCVSpatialIndex::Remove(TCVGraphic *graphic)
{
    TCVIndexEntry &e = graphic->m_indexEntry;
    if (!e.filed)
        return;
    e.filed = false;
    --m_count;
    if (e.oversize) {
        // Swap the last entry into the freed slot.
        TCVGraphic *last = m_oversize.back();
        m_oversize[size_t(e.oversizeSlot)] = last;
        last->m_indexEntry.oversizeSlot = e.oversizeSlot;
        m_oversize.pop_back();
        e.oversizeSlot = -1;
        e.oversize = false;
        return;
    }
    size_t n = 0;
    const int *filed = e.CellSlots();
    for (int cy = e.y0; cy <= e.y1; ++cy) {
        for (int cx = e.x0; cx <= e.x1; ++cx) {
            const quint64 key = Key(cx, cy);
            auto it = m_cells.find(key);
            const int slot = filed[n++];
            if (it == m_cells.end())
                continue;
            std::vector<TCVGraphic *> &cell = it->second;
            // The cell's last graphic moves into the freed slot, and its record for this cell is
            // pointed at the new position. Its index among its own slots comes from its cell
            // range, in the same row-by-row order Insert used.
            TCVGraphic *last = cell.back();
            cell[size_t(slot)] = last;
            if (last != graphic) {
                TCVIndexEntry &le = last->m_indexEntry;
                const size_t lastSlot = size_t(cy - le.y0) * size_t(le.x1 - le.x0 + 1) + size_t(cx - le.x0);
                le.CellSlots()[lastSlot] = slot;
            }
            cell.pop_back();
            if (cell.empty())
                m_cells.erase(it);
        }
    }
    // Emptying moreSlots sends CellSlots back to the inline slots for the next Insert.
    e.moreSlots.clear();
}

void TCVSpatialIndex::Clear()
{
    m_cells.clear();
    m_oversize.clear();
    m_count = 0;
}

void TCVSpatialIndex::Query(const QRect &area, std::vector<TCVGraphic *> &out) const
{
    if (area.isEmpty() || m_count == 0)
        return;
    // Each query gets a fresh stamp, and a graphic is marked with it when reported. So a graphic
    // spanning several visited cells is appended only once, without a set.
    const quint64 stamp = ++m_stamp;
    auto report = [&](TCVGraphic *g) {
        TCVIndexEntry &e = g->m_indexEntry;
        if (e.stamp == stamp || !e.rect.intersects(area))
            return;
        e.stamp = stamp;
        out.push_back(g);
    };
    for (TCVGraphic *g : m_oversize)
        report(g);
    const int x0 = CellOf(area.left()), y0 = CellOf(area.top());
    const int x1 = CellOf(area.right()), y1 = CellOf(area.bottom());
    const qint64 cells = (qint64(x1) - x0 + 1) * (qint64(y1) - y0 + 1);
    // For example, a query 10 by 10 cells wide over a grid with 30 filled cells walks the 30 map
    // entries instead of probing 100 keys.
    if (cells > qint64(m_cells.size())) {
        // A query larger than the filled part of the grid: walk the cells that exist.
        for (const auto &kv : m_cells)
            for (TCVGraphic *g : kv.second)
                report(g);
        return;
    }
    for (int cy = y0; cy <= y1; ++cy) {
        for (int cx = x0; cx <= x1; ++cx) {
            auto it = m_cells.find(Key(cx, cy));
            if (it == m_cells.end())
                continue;
            for (TCVGraphic *g : it->second)
                report(g);
        }
    }
}
