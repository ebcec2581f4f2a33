#pragma once
// Behaviour common to all topic controls: each owns a connector line and a
// list of outgoing link lines, lights up as a drop target, drags its subtree
// along when it moves, resizes or switches side, keeps same-side sibling
// subtrees from overlapping when it expands or collapses, and can link the
// selected topics to itself.

#include "ORBGraphicNode.h"

#include <QString>

class TORBNormalLine;
class TORBNodeLinkLineList;

class TORBNodeBase : public TORBGraphicNode
{
public:
    static constexpr TColor kDefaultDragColor = 0xF0CAA6;

    TORBNodeBase();
    ~TORBNodeBase() override;

    // Made in the constructor and freed by the engine with the topic, so
    // both exist for the topic's whole life.
    TORBNormalLine *Line() const;
    TORBNodeLinkLineList *LinkLine() const { return NodeLinkLine(); }

    // Background while another topic is dragged over this one.
    TColor DragColor() const { return m_dragColor; }
    void SetDragColor(TColor value) { m_dragColor = value; }
    // A dragged topic is over this one now.
    bool IsNodeDrag() const { return m_isNodeDrag; }

    // Position and side recorded at the start of the last move or resize step.
    QPoint MovePoint() const { return m_move; }
    bool TempLeft() const { return m_tempLeft; }
    // Records the start of a move as DoMoving does, for a builder that
    // applies the move itself later (TCVImportTreeBuilder).
    void NoteMoveStart() { SetMoveState(QPoint(Left(), Top()), IsLeft()); }

    // Keeps same-side sibling subtrees apart just before this topic is
    // expanded or collapsed. The argument is not used.
    void AdjustNode(TORBGraphicNode *AParent) override;
    void DoNodeDragOver(bool IsOver) override;
    void DoMoved(int Left, int Top, int Width, int Height) override;
    void DoMoving(int Left, int Top, int Width, int Height) override;
    // A link line from every listed topic but the last to this topic.
    void DoAddLine(const QList<TORBGraphicNode *> &AList) override;

    // Brings Node's descendants along after Node moved away from OldPos.
    // `this` is the topic whose move or resize started it; its growth is what
    // shifts a central topic's right-side children. With SideOnly a child is
    // skipped unless it is on its parent's side (Side for Node's own
    // children). If this topic flipped sides in the step, a child left on the
    // wrong side of its parent is mirrored across the parent.
    void ResizeChildNode(TORBGraphicNode *Node, const QPoint &OldPos, bool Side, bool SideOnly);

    // Whether a topic is exactly a central topic (not a class derived from it).
    static bool IsMainNodeClass(const TORBGraphicNode *node);

protected:
    void SetMoveState(const QPoint &move, bool tempLeft)
    {
        m_move = move;
        m_tempLeft = tempLeft;
    }

private:
    QPoint m_move;
    bool m_tempLeft = false;
    TColor m_dragColor = kDefaultDragColor;
    bool m_isNodeDrag = false;
};

// The class reference by which topics are made without naming their class
// (the node clipboard makes pasted topics through it).
class TCVNodeManagerClasses
{
public:
    using Factory = TORBNodeBase *(*)();

    TCVNodeManagerClasses() = default;
    TCVNodeManagerClasses(Factory factory, const char *className)
        : m_factory(factory), m_className(className) {}

    template <typename T> static TCVNodeManagerClasses Of(const char *className)
    {
        return TCVNodeManagerClasses([]() -> TORBNodeBase * { return new T; }, className);
    }

    bool IsNull() const { return m_factory == nullptr; }
    // A new topic of the class, on no sheet yet (null for an empty reference).
    TORBNodeBase *Create() const { return m_factory ? m_factory() : nullptr; }
    QString ClassName() const { return QString::fromLatin1(m_className); }
    bool operator==(const TCVNodeManagerClasses &o) const { return m_factory == o.m_factory; }
    bool operator!=(const TCVNodeManagerClasses &o) const { return m_factory != o.m_factory; }

private:
    Factory m_factory = nullptr;
    const char *m_className = "";
};
