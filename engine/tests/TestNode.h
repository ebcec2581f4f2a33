#pragma once
// A minimal topic class for the engine tests: it gets a connector line and a
// link-line list like the node controls' topics, joins selected topics as
// the node controls do, paints its body as a filled box, and counts hooks.

#include "CVSheetListener.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "ORBNodeLine.h"
#include "ORBNodeLinkLine.h"
#include "ORBNodeLinkLineList.h"

#include <QPainter>
#include <QStringList>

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

// Records the sheet's events as "event:topic text" lines.
class EventLog
{
public:
    explicit EventLog(TORBGraphicFrame &frame)
    {
        auto name = [](TORBGraphicNode *n) { return n ? n->Text() : QStringLiteral("-"); };
        frame.OnNodeClick = [this, name](TORBGraphicNode *n) { Lines << "click:" + name(n); };
        frame.OnNodeDeactivate = [this, name](TORBGraphicNode *n) { Lines << "deactivate:" + name(n); };
        frame.OnNodeChanged = [this, name](TORBGraphicNode *n) { Lines << "changed:" + name(n); };
        frame.OnNodeDelete = [this, name](TORBGraphicNode *n) { Lines << "delete:" + name(n); };
        frame.OnLinkLineChanged = [this, name](TCVGraphic *g) {
            if (g->Kind() == gkNode)
                Lines << "link:" + name(static_cast<TORBGraphicNode *>(g));
            else
                Lines << QStringLiteral("link:line");
        };
        frame.OnFrameClick = [this](TORBGraphicFrame *) { Lines << QStringLiteral("frameclick"); };
        frame.OnNodeDrag = [this, name](TORBGraphicNode *s, TORBGraphicNode *d) {
            Lines << "drag:" + name(s) + ">" + name(d);
        };
    }
    QStringList Take()
    {
        QStringList out = Lines;
        Lines.clear();
        return out;
    }
    QStringList Only(const QString &prefix) const
    {
        QStringList out;
        for (const QString &l : Lines)
            if (l.startsWith(prefix))
                out << l;
        return out;
    }
    QStringList Lines;
};

// A listener that remembers what the sheet asked its views to do.
class RecordingListener : public TCVSheetListener
{
public:
    void SheetRepaint(TORBGraphicFrame *, const QRect &r) override { Repaints << r; }
    void SheetRangeChanged(TORBGraphicFrame *) override { ++RangeChanges; }
    void SheetFocusRequest(TORBGraphicFrame *) override { ++FocusRequests; }
    void SheetEditChanged(TORBGraphicFrame *) override { ++EditChanges; }
    void SheetDestroyed(TORBGraphicFrame *) override { ++Destroyed; }
    QList<QRect> Repaints;
    int RangeChanges = 0;
    int FocusRequests = 0;
    int EditChanges = 0;
    int Destroyed = 0;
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

// Holds the modifier keys the sheet sees for the length of a scope.
class HeldKeys
{
public:
    explicit HeldKeys(Qt::KeyboardModifiers mods);
    ~HeldKeys();
};
