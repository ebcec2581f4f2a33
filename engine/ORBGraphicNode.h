#pragma once
// One topic of a sheet: a plain object owned by its sheet, linked into the
// topic tree, carrying text, notes, hyperlink, pen, brush and font, its
// connector line to the parent, the link lines that leave it and those that
// end at it. Every change is reported to the sheet (TORBGraphicFrame), which
// raises the sheet's events. The node controls derive their topic classes
// from it and fill the virtual hooks.

#include "CVGraphic.h"

#include "CVRefList.h"

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QString>

#include <exception>
#include <memory>
#include <vector>

class TORBNodeLine;
class TORBNodeLinkLine;
class TORBNodeLinkLineList;

class TORBGraphicNode : public TCVGraphic
{
public:
    TORBGraphicNode();
    // Silent teardown of this one topic: it leaves its sheet, its parent's
    // child list, the selection and every line; children are left without
    // parent. Raises no event. Delete() is the user-level deletion.
    ~TORBGraphicNode() override;

    TCVGraphicKind Kind() const override { return gkNode; }

    // --- identity -----------------------------------------------------------
    // A positive number in decimal, unique within the process and kept for
    // the topic's life (TakeOverIdentity aside); topic hyperlinks use it.
    QString Identifier() const;
    quint64 IdentifierValue() const { return m_identifier; }
    // The live topic with that identifier, or none (a deleted topic is never found).
    static TORBGraphicNode *FindByIdentifier(const QString &identifier);
    static TORBGraphicNode *FindByIdentifier(quint64 identifier);

    // The identifier from the file this topic was loaded from, kept so the
    // reader can resolve links; empty for topics created or imported here.
    const QString &ID() const { return m_id; }
    void SetID(const QString &value) { m_id = value; }
    // Scratch text for loaders.
    const QString &Buf() const { return m_buf; }
    void SetBuf(const QString &value) { m_buf = value; }

    // --- text and properties ------------------------------------------------
    const QString &Text() const { return m_text; }
    void SetText(const QString &value);
    const QString &Description() const { return m_description; }
    void SetDescription(const QString &value);
    const QString &Link() const { return m_link; }
    void SetLink(const QString &value);
    TORBLinkType LinkType() const { return m_linkType; }
    void SetLinkType(TORBLinkType value) { m_linkType = value; }

    // --- tree ---------------------------------------------------------------
    TORBGraphicNode *ParentNode() const { return m_parent; }
    void SetParentNode(TORBGraphicNode *value);
    void SetFrame(TORBGraphicFrame *value);

    int ChildCount() const { return m_childCount; }
    TORBGraphicNode *GetChildItem(int index) const;
    // Constant-time walks over the children in order.
    TORBGraphicNode *FirstChild() const { return m_firstChild; }
    TORBGraphicNode *LastChild() const { return m_lastChild; }
    TORBGraphicNode *NextSibling() const { return m_nextSibling; }
    TORBGraphicNode *PreviousSibling() const { return m_prevSibling; }
    bool HasChild(const TORBGraphicNode *child) const { return child && child->m_listParent == this; }
    bool IsAncestorOf(const TORBGraphicNode *node) const;

    // Appends AChild and places it (see the class notes). Refuses, and
    // returns false, for none, this topic, a child already listed here, or
    // an ancestor of this topic (which would make a cycle). A child still
    // listed under another parent leaves that list first.
    bool AddChild(TORBGraphicNode *AChild);
    // Only unlinks: AChild is not deleted and its ParentNode is left as is,
    // which is the caller's to update when re-parenting.
    void DeleteChild(TORBGraphicNode *AChild);
    // Deletes the topic with its subtree, raising the notifications, and
    // frees it. The object must not be used afterwards.
    void Delete();
    // For a new topic that replaces Source: the identifiers are swapped, so
    // hyperlinks and saved files now point here, and Source's link lines, in
    // and out, are moved over. Lines that would become a self-loop or
    // duplicate one this topic already has are left on Source.
    void TakeOverIdentity(TORBGraphicNode *Source);

    using TCVGraphic::SetTop;
    // Raises the topic above all others on its sheet.
    void SetTop();

    bool IsLeft() const { return m_isLeft; }
    void SetIsLeft(bool value);
    bool Expanded() const { return m_expanded; }
    void SetExpanded(bool value);
    // A topic held out of view on its own (a pending cut): expanding the
    // topics above it shows neither it nor its subtree. The caller hides it.
    bool KeptHidden() const { return m_keptHidden; }
    void SetKeptHidden(bool value) { m_keptHidden = value; }
    int NoExWidth() const { return m_noExWidth; }
    void SetNoExWidth(int value) { m_noExWidth = value; }

    // Owned by the topic: setting a new one deletes the old, and both go
    // with the topic. A subclass that deletes them in its own destructor is
    // fine too; the topic notices and does not free them twice.
    TORBNodeLine *NodeLine() const { return m_nodeLine.get(); }
    void SetNodeLine(TORBNodeLine *line);
    TORBNodeLinkLineList *NodeLinkLine() const { return m_linkLines.get(); }
    void SetNodeLinkLine(TORBNodeLinkLineList *list);

    // --- incoming link lines ------------------------------------------------
    int InItemCount() const { return m_inLines.Count(); }
    TORBNodeLinkLine *GetInItem(int index) const { return m_inLines.At(index); }
    QList<TORBNodeLinkLine *> InLines() const { return m_inLines.Snapshot(); }
    bool HasInLine(const TORBNodeLinkLine *line) const { return m_inLines.Contains(line); }
    void AddInLine(TORBNodeLinkLine *line);
    void DeleteInLine(TORBNodeLinkLine *line);
    void DeleteAllInLine();

    // --- selection state ----------------------------------------------------
    bool IsFocus() const { return m_isFocus; }
    void SetIsFocus(bool value);
    bool Selection() const { return m_selection; }
    void SetSelection(bool value);
    QMenu *PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu *menu) { m_popupMenu = menu; }
    TORBMouseDrags MouseDrags() const { return m_mouseDrags; }
    void SetMouseDrags(TORBMouseDrags value) { m_mouseDrags = value; }
    TORBNodeInfo &NodeInfo() { return m_nodeInfo; }
    const TORBNodeInfo &NodeInfo() const { return m_nodeInfo; }
    bool IsAlt() const { return m_isAlt; }
    void SetIsAlt(bool value) { m_isAlt = value; }
    bool IsDbClick() const { return m_isDbClick; }
    void SetIsDbClick(bool value) { m_isDbClick = value; }
    bool IsCtrl() const;

    // --- drag state (the pointer code drives it) -----------------------------
    bool IsDragMoving() const { return m_isDragMoving; }
    void SetIsDragMoving(bool value) { m_isDragMoving = value; }
    TORBGraphicMouseDrag DragMode() const { return m_dragMode; }
    void SetDragMode(TORBGraphicMouseDrag value) { m_dragMode = value; }
    // Pointer position at the press, topic coordinates.
    QPoint PressPoint() const { return m_pressPoint; }
    void SetPressPoint(const QPoint &p) { m_pressPoint = p; }
    // Where the topic itself was when the button went down.
    QPoint StartPosition() const { return m_startPosition; }
    void SetStartPosition(const QPoint &p) { m_startPosition = p; }
    // Latest pointer position (topic coordinates), or Move's target.
    QPoint CurrentPoint() const { return m_currentPoint; }
    void SetCurrentPoint(const QPoint &p) { m_currentPoint = p; }
    // The drag rectangle of the current mode and points (null for a move).
    QRect DragRect() const;

    // --- reports and programmatic input --------------------------------------
    void DoChanged();
    void DoClick();
    void DoDblClick();
    // Places the top-left corner at (X, Y), sheet coordinates; a target X of
    // 0 or less is refused. Shift exactly ssAlt leaves the subtree in place.
    void Move(TShiftState Shift, int X, int Y);
    // SetBounds for a topic whose every child is moved next as part of the
    // same subtree move: the children's connector lines are left to their
    // own moves, so each line is measured once.
    void SetBoundsBeforeChildren(int left, int top, int width, int height);

    // --- navigation among siblings ------------------------------------------
    int GetNodeIndex() const;
    TORBGraphicNode *GetFirstNode() const;
    TORBGraphicNode *GetLastNode() const;
    TORBGraphicNode *GetPreviousNode() const;
    TORBGraphicNode *GetNextNode() const;

    // --- layout -------------------------------------------------------------
    QRect GetNodeChildRect() const;
    // (X = top, Y = bottom) of Node's visible subtree, starting from Range.
    QPoint GetNodeChildVertRange(const TORBGraphicNode *Node, const QPoint &Range) const;
    void AdjustParentLevelNode(TORBGraphicNode *Node, const QPoint &Range, bool Expanded,
                               int AboveShift, int BelowShift);

    // --- virtual hooks --------------------------------------------------------
    virtual void AdjustInLine();
    virtual void DoSetText();
    virtual void DoSetFrame(TORBGraphicFrame *AFrame);
    virtual void AdjustNode(TORBGraphicNode *AParent);
    virtual void DoSetLink();
    virtual void DoSetDescription();
    virtual void DoFontStyleChanged();
    virtual void DoPenStyleChanged();
    virtual void DoBrushStyleChanged();
    virtual void DoNodeDragOver(bool IsOver);
    virtual void DoMoved(int Left, int Top, int Width, int Height);
    virtual void DoMoving(int Left, int Top, int Width, int Height);
    // Adds link lines from the listed topics (the node controls fill it).
    virtual void DoAddLine(const QList<TORBGraphicNode *> &AList) = 0;
    virtual void DoDragState(TShiftState Shift, int X, int Y, int Margin);
    virtual void DoResizeDrag(TShiftState Shift, bool Absolute);
    virtual void DoDrawDragRect();
    virtual void OpenLink();
    // Whether SetExpanded keeps NoExWidth + kCVExpandMargin as the width for the collapsed
    // sign: true only for the plain topic control, not the central topic.
    virtual bool UsesExpandMargin() const { return false; }

    // Pointer input in topic coordinates, as the sheet view delivers it.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void Click();
    virtual void DblClick();
    virtual void MouseEnter();
    virtual void MouseLeave();

    // Adds the collapsed sign and, for the current topic on screen, the
    // resize handles.
    void DoDraw(QPainter *ACanvas, const QPoint *P) override;
    // Where the collapsed sign is drawn, topic coordinates: the whole sign
    // in the room at the topic's right end, its bottom on the topic's
    // bottom. A topic shorter than the sign paints beyond its top edge.
    QRect SignRect() const;

protected:
    // Its box, and a collapsed topic's sign with it.
    QRect ComputePaintBounds() const override;
    void BoundsChanged(const QRect &oldBounds) override;
    void VisibleChanged() override;
    void PenChanged() override;
    void BrushChanged() override;
    void FontChanged() override;

    void InvalidateLines();

private:
    friend class TORBGraphicFrame;
    friend class TORBNodeLine;
    friend class TORBNodeLinkLine;
    friend class TORBNodeLinkLineList;

    bool WouldCycle(const TORBGraphicNode *newParent) const;
    void UnlinkFromParentList();
    void AppendToChildList(TORBGraphicNode *child);
    void RebuildChildIndex() const;
    void RefreshLineGeometry(bool childLinesToo);
    void InvalidateAllLines();
    // The per-topic end of Delete once the children are gone; frees the topic.
    void FinishDelete(std::exception_ptr &error);
    void RaiseDeleteNotifications(std::exception_ptr &error);

    quint64 m_identifier = 0;
    QString m_id;
    QString m_buf;
    QString m_text;
    QString m_description;
    QString m_link;
    TORBLinkType m_linkType = nlURL;

    TORBGraphicNode *m_parent = nullptr;
    // Child list: intrusive, so removal and sibling steps are constant time.
    TORBGraphicNode *m_listParent = nullptr; // whose child list holds this topic
    TORBGraphicNode *m_prevSibling = nullptr;
    TORBGraphicNode *m_nextSibling = nullptr;
    TORBGraphicNode *m_firstChild = nullptr;
    TORBGraphicNode *m_lastChild = nullptr;
    int m_childCount = 0;
    // Positions of the children, rebuilt after a removal in the middle.
    mutable std::vector<TORBGraphicNode *> m_childIndex;
    mutable bool m_childIndexValid = true;
    mutable int m_indexInParent = -1;

    bool m_isLeft = false;
    bool m_expanded = true;
    bool m_keptHidden = false;
    int m_noExWidth = 0;
    std::unique_ptr<TORBNodeLine> m_nodeLine;
    std::unique_ptr<TORBNodeLinkLineList> m_linkLines;
    TCVRefList<TORBNodeLinkLine> m_inLines;
    // Children taken out of the list by DeleteChild that still name this
    // topic as parent; they lose it when this topic goes.
    TCVRefList<TORBGraphicNode> m_detached;

    bool m_isFocus = false;
    bool m_selection = false;
    QPointer<QMenu> m_popupMenu;
    TORBMouseDrags m_mouseDrags = mdkAll;
    TORBNodeInfo m_nodeInfo;
    bool m_isAlt = false;
    bool m_isDbClick = false;
    bool m_isDragMoving = false;
    bool m_deleting = false;
    // Inside SetBoundsBeforeChildren.
    bool m_childrenFollow = false;
    // The sheet whose list of central topics holds this topic (AddNode may
    // come before the topic is placed on that sheet).
    TORBGraphicFrame *m_rootFrame = nullptr;

    TORBGraphicMouseDrag m_dragMode = gdNone;
    QPoint m_pressPoint;
    QPoint m_startPosition;
    QPoint m_currentPoint;
};
