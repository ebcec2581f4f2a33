#pragma once
// A minimal topic for the engine tests. It carries the same line objects and
// link-joining behaviour as the real topic controls, paints a filled box, and
// records what its hooks were told (moves, AdjustNode calls, drag-over) for
// the tests to check.

#include "TestKit.h"

#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "ORBNodeLine.h"
#include "ORBNodeLinkLine.h"
#include "ORBNodeLinkLineList.h"

#include <QPainter>

class TestNode : public TORBGraphicNode
{
public:
    explicit TestNode(const QString &text = QString(), int left = 0, int top = 0, int width = 80,
                      int height = 20)
    {
        SetBounds(left, top, width, height);
        SetNodeLine(new TORBNodeLine);
        SetNodeLinkLine(new TORBNodeLinkLineList);
        if (!text.isEmpty())
            SetText(text);
    }

    void DoAddLine(const QList<TORBGraphicNode *> &list) override
    {
        if (list.size() < 2)
            return;
        for (int i = 0; i < list.size() - 1; ++i)
            if (list[i]->NodeLinkLine())
                list[i]->NodeLinkLine()->Add(this);
    }

    void DoDraw(QPainter *canvas, const QPoint *P) override
    {
        if (!Visible())
            return;
        const QPoint origin = P ? *P : QPoint();
        canvas->fillRect(QRect(origin, QSize(Width(), Height())), QColor(BodyColor));
        TORBGraphicNode::DoDraw(canvas, P);
    }

    void DoMoved(int, int, int, int) override { ++Moved; }
    void AdjustNode(TORBGraphicNode *) override { ++AdjustNodeCalls; }
    void DoNodeDragOver(bool over) override { DragOver = over; }
    bool UsesExpandMargin() const override { return ExpandMargin; }

    int Moved = 0;
    int AdjustNodeCalls = 0;
    bool DragOver = false;
    bool ExpandMargin = false;
    QRgb BodyColor = qRgb(255, 0, 0);
};

// Places a new central topic on frame.
inline TestNode *AddRoot(TORBGraphicFrame &frame, const QString &text, int left, int top,
                         int width = 80, int height = 40)
{
    auto *n = new TestNode(text, left, top, width, height);
    n->SetFrame(&frame);
    frame.AddNode(n);
    return n;
}

// Attaches a new child at an explicit place (Left 0 means "place it").
inline TestNode *AddKid(TORBGraphicNode *parent, const QString &text, int left, int top,
                        int width = 60, int height = 20)
{
    auto *n = new TestNode(text, left, top, width, height);
    parent->AddChild(n);
    return n;
}
