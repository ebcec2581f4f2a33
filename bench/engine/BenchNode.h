#pragma once
// A minimal topic for the engine benchmarks: it carries the same connector and
// link-line objects as the real topic controls, so line and layout costs are
// realistic, but paints only a plain box.

#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "ORBNodeLine.h"
#include "ORBNodeLinkLine.h"
#include "ORBNodeLinkLineList.h"

#include <QPainter>
#include <QRandomGenerator>

class BenchNode : public TORBGraphicNode
{
public:
    BenchNode(int left, int top, int width = 80, int height = 20)
    {
        SetBounds(left, top, width, height);
        SetNodeLine(new TORBNodeLine);
        SetNodeLinkLine(new TORBNodeLinkLineList);
    }
    void DoAddLine(const QList<TORBGraphicNode *> &list) override
    {
        for (int i = 0; i + 1 < list.size(); ++i)
            list[i]->NodeLinkLine()->Add(this);
    }
    void DoDraw(QPainter *canvas, const QPoint *P) override
    {
        const QPoint o = P ? *P : QPoint();
        canvas->fillRect(QRect(o, QSize(Width(), Height())), QColor(0xEE, 0xEE, 0xFF));
        TORBGraphicNode::DoDraw(canvas, P);
    }
};

inline BenchNode *BenchRoot(TORBGraphicFrame &frame, int left, int top)
{
    auto *n = new BenchNode(left, top, 80, 40);
    n->SetFrame(&frame);
    frame.AddNode(n);
    return n;
}

// A central topic with count children in one column on its right.
inline BenchNode *BuildFan(TORBGraphicFrame &frame, int count)
{
    BenchNode *root = BenchRoot(frame, 100, 100);
    for (int i = 0; i < count; ++i)
        root->AddChild(new BenchNode(300, 100 + 25 * i));
    return root;
}

// A balanced map laid out as a mind map is: each subtree occupies a band of
// rows of its own, children one column right of their parent, about count
// topics in all.
inline BenchNode *BuildTree(TORBGraphicFrame &frame, int count, int branching = 8)
{
    BenchNode *root = BenchRoot(frame, 100, 100);
    // Breadth-first shape, then rows assigned depth-first so subtrees stay together.
    std::vector<std::vector<int>> kids(1);
    std::vector<int> depth{0};
    for (size_t i = 0; kids.size() < size_t(count); ++i)
        for (int k = 0; k < branching && kids.size() < size_t(count); ++k) {
            kids[i].push_back(int(kids.size()));
            kids.emplace_back();
            depth.push_back(depth[i] + 1);
        }
    std::vector<TORBGraphicNode *> made(kids.size(), nullptr);
    made[0] = root;
    std::vector<int> stack{0};
    int row = 0;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        if (i != 0) {
            auto *n = new BenchNode(100 + 150 * depth[size_t(i)], 100 + 25 * row++);
            made[size_t(i)] = n;
        }
        for (auto it = kids[size_t(i)].rbegin(); it != kids[size_t(i)].rend(); ++it)
            stack.push_back(*it);
    }
    for (size_t i = 0; i < kids.size(); ++i)
        for (int k : kids[i])
            made[i]->AddChild(made[size_t(k)]);
    return root;
}

// count link lines between distinct topics of nodes: each to a topic at most
// 100 places away in placing order, or, with far, to any topic of the map.
inline void AddLinkLines(const QList<TORBGraphicNode *> &nodes, int count, bool far, quint32 seed)
{
    QRandomGenerator rng(seed);
    const int n = int(nodes.size());
    for (int made = 0; made < count;) {
        const int i = rng.bounded(n);
        const int j = far ? rng.bounded(n) : qBound(0, i + rng.bounded(200) - 100, n - 1);
        if (i != j && nodes[i]->NodeLinkLine()->Add(nodes[j]))
            ++made;
    }
}
