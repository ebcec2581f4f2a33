// TfrmDiagram's reactions to its sheets' topic events: seeding a new map
// with its central topics, enabling the topic commands, keeping the notes
// pane and attribute panel on the selected topic, tracking the modified flag,
// and the key that adds a topic.
#include "DiagramSettings.h"
#include "FAttrTools.h"
#include "FDiagram.h"
#include "ORBDiagramUI.h"
#include "ORBGraphicFrame.h"
#include "ORBMainNode.h"
#include "ORBNodeBase.h"
#include "ORBRichEdit.h"
#include "ORBScrollBox.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLayout>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

void TfrmDiagram::InitMainNode()
{
    if (FIsInitMainNode && FIsInit) {
        FIsInit = false;
        const bool wasChanged = FIsChanged;
        SettleLayout();
        for (int i = 0; i < 3 && i < FrameManager->Count(); ++i) {
            TORBGraphicFrame *frame = FrameManager->GetItem(i);
            TORBScrollBox *box = BoxOf(frame);
            if (!box)
                continue;
            FitBox(box);
            box->SetVertPosition((frame->VertRange() - box->ClientHeight()) / 2);
            box->SetHorzPosition((frame->HorzRange() - box->ClientWidth()) / 2);
            AddMainNode(frame, QPoint((box->ClientWidth() - 65) / 2, (box->ClientHeight() - 65) / 2),
                        true);
        }
        // The central topics a new map starts with are no change of the user.
        if (!wasChanged)
            SetIsChanged(false);
        // The pane shows the topic selected on the sheet in front.
        if (TORBGraphicFrame *front = CurrentFrame(); front && front->SelNode())
            OnNodeClick(front->SelNode());
    }
    if (frmAttrTools)
        frmAttrTools->LoadWindow(this);
}

void TfrmDiagram::SettleLayout()
{
    // The host has just docked the window: lay out its ancestors top down,
    // so that the sheets have their real size before topics are centred.
    QList<QWidget *> chain;
    for (QWidget *w = this; w; w = w->parentWidget())
        chain.prepend(w);
    for (QWidget *w : chain)
        if (QLayout *l = w->layout())
            l->activate();
    // A page just selected may not have the size of its page area yet.
    if (QWidget *area = parentWidget(); area && geometry() != area->contentsRect()) {
        setGeometry(area->contentsRect());
        if (layout())
            layout()->activate();
    }
}

void TfrmDiagram::FitBox(TORBScrollBox *box)
{
    const QSize old = box->size();
    box->setGeometry(pnlSheets->contentsRect());
    // A hidden widget hears of its new size only when shown: the box lays
    // its viewport and scroll bars out now, so that positions set before
    // it is shown fall within the part it will show.
    if (!box->isVisible()) {
        QResizeEvent resized(box->size(), old);
        QCoreApplication::sendEvent(box, &resized);
    }
}

TORBMainNode *TfrmDiagram::AddMainNode(TORBGraphicFrame *Frame, const QPoint &Pt, bool Selected)
{
    auto *node = new TORBMainNode;
    node->SetFrame(Frame);
    // Pt lies in the visible part of the sheet; topics keep sheet coordinates.
    const TORBScrollBox *box = BoxOf(Frame);
    const QPoint at = box ? box->ClientToSheet(Pt) : Pt;
    node->SetBounds(at.x(), at.y(), node->Width(), node->Height());
    node->SetPopupMenu(Frame->ChildPopupMenu);
    node->SetFont(DiagramNewTopicFont(node->Font()));
    ++Frame->Tag;
    node->SetText(QStringLiteral("新主题%1").arg(Frame->Tag));
    if (Selected)
        node->DoClick();
    Frame->AddNode(node);
    return node;
}

void TfrmDiagram::EnabledControls(bool Value)
{
    cbbFont->setEnabled(Value);
    cbbFontSize->setEnabled(Value);
    tb->setEnabled(Value);
    btnSave->setEnabled(Value);
    edtMemo->setReadOnly(!Value || FNotesReadOnly || !FNotesNode.Alive());
    if (DMUI)
        for (QAction *a : {DMUI->actAddNode, DMUI->actAddChild, DMUI->actDeleteNode,
                           DMUI->actSetMainNode, DMUI->actClearIcon, DMUI->actRemoveLastIcon})
            a->setEnabled(Value);
    if (frmAttrTools)
        frmAttrTools->EnabledControls(Value);
}

void TfrmDiagram::OnNodeClick(TORBGraphicNode *Sender)
{
    // A topic clicked on a sheet behind (a new map's central topics, a new
    // sheet before its tab comes to the front) does not take the pane: the
    // sheet's switch to the front shows it.
    if (Sender && Sender->Frame() == CurrentFrame()) {
        // What was typed belongs to the topic the pane held (also when the
        // same topic is clicked again).
        if (edtMemo->document()->isModified())
            CommitNotes();
        ShowNotes(Sender);
    }
    EnabledControls(true);
    if (!DMUI || !Sender)
        return;
    DMUI->CheckPaste();
    DMUI->actSetMainNode->setEnabled(!TORBNodeBase::IsMainNodeClass(Sender));
    if (frmAttrTools)
        frmAttrTools->LoadNode(Sender); // writes nothing back
    // A link line joins two or more selected topics (Ctrl+L).
    DMUI->actAddLinkLine->setEnabled(DMUI->SelectCount() > 1);
}

void TfrmDiagram::OnNodeDeactivate(TORBGraphicNode *Sender)
{
    if (DMUI)
        DMUI->CheckPaste();
    if (Sender && Sender->Frame() && Sender->Frame()->IsEditing())
        Sender->Frame()->EnterEdit();
    CommitNotes();
}

void TfrmDiagram::OnFrameClick(TORBGraphicFrame *)
{
    CommitNotes();
    ShowNotes(nullptr);
    EnabledControls(false);
}

void TfrmDiagram::OnFrameActive(TORBGraphicFrame *Sender)
{
    for (int i = 0; i < FrameManager->Count(); ++i)
        if (FrameManager->GetItem(i) == Sender)
            tsDoc->setCurrentIndex(i);
}

void TfrmDiagram::OnNodeChanged(TORBGraphicNode *)
{
    if (!FReading)
        SetIsChanged(true);
}

void TfrmDiagram::OnLinkLineChanged(TCVGraphic *)
{
    if (!FReading)
        SetIsChanged(true);
}

void TfrmDiagram::OnIconClick(TORBGraphicNode *)
{
    if (DMUI)
        DMUI->actHideRemarks->setChecked(!DMUI->actHideRemarks->isChecked());
    btnBottomClick();
    if (IsRemarksOpen())
        edtMemo->setFocus();
}

void TfrmDiagram::FormKeyPress(QChar &Key)
{
    if (Key != QLatin1Char('\r') || !DMUI)
        return;
    TORBGraphicNode *node = DMUI->SelectNode();
    if (!node)
        return;
    if (TORBNodeBase::IsMainNodeClass(node))
        DMUI->actAddChild->trigger();
    else
        DMUI->actAddNode->trigger();
}
