#pragma once
// A free link line from a source topic to a destination topic: a cubic curve
// through four points (anchor on the source, two control points, anchor on
// the destination), held in sheet coordinates, with optional filled arrow
// heads. Owned by the link-line list of its source topic.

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
    // Sets the destination and, when the source is set, recomputes the
    // points. The caller registers the line with the destination (AddInLine).
    void SetDesNode(TORBGraphicNode *value);
    // Drops the destination without touching it (it is going away).
    void ForgetDestNode();
    // The destination's identifier while a map file is read.
    QString DestNodeID;

    void SetFrame(TORBGraphicFrame *value);
    TCVNodeAroowsType AroowsType() const { return m_aroowsType; }
    void SetAroowsType(TCVNodeAroowsType value);
    // Stores the kind without repaint or report (loaders and the list).
    void StoreAroowsType(TCVNodeAroowsType value) { m_aroowsType = value; }
    TCVNodeLineType LineType() const { return m_lineType; }
    void SetLineType(TCVNodeLineType value);
    // Whether the line shows its control-point marks and guide lines. The
    // mark is no part of the map: setting it repaints the line but is not
    // reported as a change (the pointer sets it by passing over the line).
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

    // Computes all four points from the two topics.
    void InitPts();
    // Moves the anchors to the topics' current places, each control point
    // travelling with its anchor. Called whenever either topic moves.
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
