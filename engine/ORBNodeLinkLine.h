#pragma once
// A user-drawn connection between any two topics, independent of the tree.
// It is a Bezier curve: m_points[0] sits on the source, [3] on the
// destination, [1] and [2] are the control points the user can drag. All four
// are sheet coordinates. Arrow heads at either end are optional. The source
// topic's TORBNodeLinkLineList owns it.

#include "CVGraphic.h"

#include <functional>

class TORBGraphicNode;
class TORBNodeLinkLineList;

class TORBNodeLinkLine : public TCVGraphic
{
public:
    TORBNodeLinkLine();
    // Leaves the destination's incoming list and its sheet.
    ~TORBNodeLinkLine() override;

    TCVGraphicKind Kind() const override { return gkLinkLine; }

    TORBGraphicNode *Node() const { return m_node; }
    void SetNode(TORBGraphicNode *node);
    TORBGraphicNode *DestNode() const { return m_destNode; }
    // Also moves the line from the old destination's incoming list to the
    // new one's, so deleting either topic can never leave the line dangling,
    // and recomputes the points once the source is known too.
    void SetDesNode(TORBGraphicNode *value);
    // Drops the destination without touching it (it is going away).
    void ForgetDestNode();
    // Set by the map reader when the destination may not be built yet;
    // CVLinkFixup resolves it once that topic exists.
    QString DestNodeID;

    void SetFrame(TORBGraphicFrame *value);
    TCVNodeAroowsType AroowsType() const { return m_aroowsType; }
    void SetAroowsType(TCVNodeAroowsType value);
    // Stores the kind without repaint or report (loaders and the list).
    void StoreAroowsType(TCVNodeAroowsType value) { m_aroowsType = value; }
    TCVNodeLineType LineType() const { return m_lineType; }
    void SetLineType(TCVNodeLineType value);
    // Hover highlight: shows the control points and their guide lines. It
    // is not part of the map, so changing it repaints without marking the
    // map modified.
    bool Selection() const { return m_selection; }
    void SetSelection(bool value);
    // Sets the mark without repaint or report.
    void StoreSelection(bool value) { m_selection = value; }

    // --- pointer (the sheet view finds the line under the pointer) -----------
    // How far beside the drawn curve the pointer still counts as over the line.
    static constexpr int kHitMargin = 3;
    // Whether the sheet point lies on the drawn curve or within kHitMargin
    // pixels beside its pen.
    bool HitTest(const QPoint &sheetPoint) const;
    // The pointer came onto the line, or went off it: the mark comes or
    // goes, drawn at once and not reported.
    void MouseEnter();
    void MouseLeave();
    // A move over the line marks it, and does nothing else (no panning).
    void MouseMove(TShiftState Shift, int X, int Y);
    // Marks the line, then acts as a click on the sheet background.
    void Click();
    // Presses and releases are the sheet background's (X, Y: sheet point).
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);

    int PointCount() const { return 4; }
    QPoint GetPoint(int index) const;
    // Each coordinate is kept within kCVMaxCoordinate.
    void SetPoint(int index, const QPoint &p);

    // Recomputes the whole curve from scratch, discarding any control-point
    // edits; used whenever the line gets a destination.
    void InitPts();
    // Keeps the user's curve shape when a topic moves: each end follows its
    // topic and drags its control point along by the same offset.
    void AdjustPosition();

    // Asks the owning list to delete the line.
    std::function<void(TORBNodeLinkLine *)> OnDelete;

    bool IsShown() const override;
    bool DrawingMeets(const QRect &sheetArea) const override;
    void DoDraw(QPainter *ACanvas, const QPoint *P) override;

    // The arrow head at an end as a filled triangle: tip, then the two base corners.
    static void ArrowHead(const QPointF &tip, const QPointF &from, qreal penWidth,
                          QPointF out[3]);

protected:
    QRect ComputePaintBounds() const override;

private:
    friend class TORBNodeLinkLineList;

    TORBGraphicNode *m_node = nullptr;
    TORBGraphicNode *m_destNode = nullptr;
    TORBNodeLinkLineList *m_list = nullptr; // the owning list
    TCVNodeAroowsType m_aroowsType = natNone;
    TCVNodeLineType m_lineType = nltBezier;
    bool m_selection = false;
    QPoint m_points[4];
};
