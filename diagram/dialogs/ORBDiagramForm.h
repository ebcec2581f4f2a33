#pragma once
// A dialog of the editor that works on one topic. Subclasses react to a new
// topic in DoSetSelectNode.

#include "CVNodeRef.h"

#include <QDialog>

class TORBDiagramForm : public QDialog
{
    Q_OBJECT

public:
    explicit TORBDiagramForm(QWidget *parent = nullptr);

    // The topic, or none once it is gone.
    TORBGraphicNode *SelectNode() const { return FSelectNode.Get(); }
    void SetSelectNode(TORBGraphicNode *Node);

protected:
    virtual void DoSetSelectNode(TORBGraphicNode *Node);

private:
    TCVNodeRef FSelectNode;
};
