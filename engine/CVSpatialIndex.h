#pragma once
// A uniform grid over the sheet that finds the graphics meeting a rectangle or
// a point without looking at the others. Each graphic keeps its own slots, so
// moving or removing one is constant time; a graphic that would cover too many
// cells (a very long line, a damaged size) goes to a short list that every
// query scans instead.

#include <QRect>

#include <unordered_map>
#include <vector>

class TCVGraphic;

// Where one graphic is filed; kept inside the graphic.
struct TCVIndexEntry
{
    QRect rect;                 // the filed rectangle
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1; // cell range when not oversize
    bool filed = false;
    bool oversize = false;
    // Position in each covered cell, row by row: most graphics cover a few
    // cells, whose slots need no memory of their own.
    static constexpr int kInlineSlots = 4;
    int inlineSlots[kInlineSlots] = {};
    std::vector<int> moreSlots;
    int *CellSlots() { return moreSlots.empty() ? inlineSlots : moreSlots.data(); }
    int oversizeSlot = -1;
    quint64 stamp = 0;          // last query that reported it
};

class TCVSpatialIndex
{
public:
    explicit TCVSpatialIndex(int cellSize = 256) : m_cellSize(cellSize) {}

    TCVSpatialIndex(const TCVSpatialIndex &) = delete;
    TCVSpatialIndex &operator=(const TCVSpatialIndex &) = delete;

    // Files graphic under rect (removes it when rect is empty).
    void Update(TCVGraphic *graphic, const QRect &rect);
    void Remove(TCVGraphic *graphic);
    // Forgets every graphic without touching them (they are being destroyed).
    void Clear();

    // Appends every graphic whose filed rectangle meets area, each once, in
    // no particular order.
    void Query(const QRect &area, std::vector<TCVGraphic *> &out) const;

    int Count() const { return m_count; }

private:
    static constexpr qint64 kMaxCells = 64;

    int CellOf(int coordinate) const;
    static quint64 Key(int cx, int cy) { return (quint64(quint32(cx)) << 32) | quint32(cy); }
    void Insert(TCVGraphic *graphic, const QRect &rect);

    int m_cellSize;
    int m_count = 0;
    std::unordered_map<quint64, std::vector<TCVGraphic *>> m_cells;
    std::vector<TCVGraphic *> m_oversize;
    mutable quint64 m_stamp = 0;
};
