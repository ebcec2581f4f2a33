#pragma once
// The re-parent dialog "关联": the topics of one sheet as a tree (the topic
// being moved and its subtree left out); "确定" attaches the topic under the
// chosen one and places it below that topic's last child.

#include "CVNodeRef.h"

#include <QDialog>

class QAction;
class QFrame;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TORBGraphicFrame;
class TORBGraphicNode;

class TfrmSetParentNode : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSetParentNode(QWidget *parent = nullptr);

    TORBGraphicFrame *Frame() const { return FFrame; }
    void SetFrame(TORBGraphicFrame *value) { FFrame = value; }
    // The topic to re-attach; never a central topic.
    TORBGraphicNode *Node() const { return FNode.Get(); }
    void SetNode(TORBGraphicNode *value) { FNode = TCVNodeRef(value); }

    // Fills the tree and shows the dialog modally; the dialog makes the
    // change itself when "确定" is pressed.
    int Execute();

    // The topic a tree row shows (none once it is gone).
    static TORBGraphicNode *NodeOf(const QTreeWidgetItem *item);
    QTreeWidget *Tree() const { return tvNode; }

private:
    void FillTree();
    void mnuExpandedClick(QAction *action);
    void btnOKClick();

    TORBGraphicFrame *FFrame = nullptr;
    TCVNodeRef FNode;
    QTreeWidget *tvNode;
    QFrame *Bevel1;
    QPushButton *btnOK;
    QMenu *PopupMenu1;
};
