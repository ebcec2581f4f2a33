/*
 * Stores the topic through a node reference, then calls the virtual hook; the base hook does
 * nothing.
 */
#include "ORBDiagramForm.h"

TORBDiagramForm::TORBDiagramForm(QWidget *parent)
    : QDialog(parent)
{
}

void TORBDiagramForm::SetSelectNode(TORBGraphicNode *Node)
{
    FSelectNode = TCVNodeRef(Node);
    DoSetSelectNode(Node);
}

void TORBDiagramForm::DoSetSelectNode(TORBGraphicNode *)
{
}
