#pragma once
// The line from a topic back to its parent, straight or curved. It has a pen
// of its own, which the topic keeps in step with its own pen, and is painted
// beneath all topics so it never hides one. Owned by its topic.

#include "CVGraphic.h"

class TORBGraphicNode;

class TORBNodeLine : public TCVGraphic
{
public:
    TORBNodeLine();
    ~TORBNodeLine() override;

    TCVGraphicKind Kind() const override { return gkNodeLine; }

    void SetFrame(TORBGraphicFrame *value);
    // The child end; the parent end is found through its ParentNode().
    TORBGraphicNode *Node() const { return m_node; }
    void SetNode(TORBGraphicNode *node);
    TCVNodeLineType LineType() const { return m_lineType; }
    void SetLineType(TCVNodeLineType value);

    // Where the line runs now, in sheet coordinates: start on the parent,
    // end on the child, and the two control points of the curve (for a
    // straight line, the ends). False when nothing is drawn.
    struct Geometry
    {
        QPoint Start, Control1, Control2, End;
        bool Bezier = true;
    };
    bool GetGeometry(Geometry &g) const;

    bool IsShown() const override;
    bool DrawingMeets(const QRect &sheetArea) const override;
    void DoDraw(QPainter *ACanvas, const QPoint *P) override;

    // Recomputes the area after the topic or its parent moved.
    void Refresh() { UpdateGeometry(); }

protected:
    QRect ComputePaintBounds() const override;

private:
    TORBGraphicNode *m_node = nullptr;
    TCVNodeLineType m_lineType = nltBezier;
};
