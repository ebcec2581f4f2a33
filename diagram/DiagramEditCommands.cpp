// Topic editing: adding, deleting, moving and editing the topics of the
// current sheet, and the node clipboard.
#include "ORBDiagramUI.h"

#include "CVTopicHandOver.h"
#include "DiagramSettings.h"
#include "FDelTip.h"
#include "FDiagram.h"
#include "FSetParentNode.h"
#include "ORBChildNode.h"
#include "ORBGraphicFrame.h"
#include "ORBMainNode.h"
#include "ORBScrollBox.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <vector>

namespace {

const QString kSelectTip = QStringLiteral("请选择要操作的标题");

// The text fields the clipboard commands fall back to, with what Qt's own
// editors do for the cut, copy, paste and clear-selection messages. A
// read-only field changes nothing.
bool IsReadOnly(QWidget *edit)
{
    if (auto *line = qobject_cast<QLineEdit *>(edit))
        return line->isReadOnly();
    if (auto *text = qobject_cast<QTextEdit *>(edit))
        return text->isReadOnly();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(edit))
        return plain->isReadOnly();
    return true;
}

template <typename Line, typename Text, typename Plain>
void OnField(QWidget *edit, Line line, Text text, Plain plain)
{
    if (auto *l = qobject_cast<QLineEdit *>(edit))
        line(l);
    else if (auto *t = qobject_cast<QTextEdit *>(edit))
        text(t);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(edit))
        plain(p);
}

void FieldCut(QWidget *edit)
{
    if (!edit || IsReadOnly(edit))
        return;
    OnField(edit, [](QLineEdit *e) { e->cut(); }, [](QTextEdit *e) { e->cut(); },
            [](QPlainTextEdit *e) { e->cut(); });
}

void FieldCopy(QWidget *edit)
{
    if (!edit)
        return;
    OnField(edit, [](QLineEdit *e) { e->copy(); }, [](QTextEdit *e) { e->copy(); },
            [](QPlainTextEdit *e) { e->copy(); });
}

void FieldPaste(QWidget *edit)
{
    if (!edit || IsReadOnly(edit))
        return;
    OnField(edit, [](QLineEdit *e) { e->paste(); }, [](QTextEdit *e) { e->paste(); },
            [](QPlainTextEdit *e) { e->paste(); });
}

// Replaces the selection with nothing; without a selection nothing happens.
void FieldClearSelection(QWidget *edit)
{
    if (!edit || IsReadOnly(edit))
        return;
    OnField(
        edit,
        [](QLineEdit *e) {
            if (e->hasSelectedText())
                e->del();
        },
        [](QTextEdit *e) { e->textCursor().removeSelectedText(); },
        [](QPlainTextEdit *e) { e->textCursor().removeSelectedText(); });
}

bool BoxHasFocus(const TORBGraphicFrame *frame)
{
    TORBScrollBox *box = TfrmDiagram::BoxOf(frame);
    return box && (box->hasFocus() || box->viewport()->hasFocus());
}

// P's range: P with its children and, below expanded ones, theirs.
QPoint RangeOf(const TORBGraphicNode *P)
{
    return P->GetNodeChildVertRange(P, QPoint(P->Top(), P->Top() + P->Height()));
}

} // namespace

// ---- adding topics ------------------------------------------------------------------

void TDMUI::GetLevelMaxTop(const TORBGraphicNode *ANode, int &CurTop)
{
    for (const TORBGraphicNode *node = ANode; node && node->ChildCount() > 0;) {
        const TORBGraphicNode *last = node->LastChild();
        if (last->Top() + last->Height() > CurTop)
            CurTop = last->Top() + last->Height() + 20;
        node = last;
    }
}

void TDMUI::InsertNode(bool IsChild)
{
    TORBGraphicNode *node = SelectNode();
    if (!node) {
        ShowTip(kSelectTip);
        return;
    }
    if (!IsChild && !node->ParentNode()) {
        ShowTip(QStringLiteral("无法添加同级节点"));
        return;
    }
    TORBGraphicNode *P = IsChild ? node : node->ParentNode();

    // The topic the new one goes under: the parent's last child on the
    // selected topic's side for a sibling, the last child for a child.
    TORBGraphicNode *prev = nullptr;
    if (IsChild) {
        prev = node->LastChild();
    } else {
        prev = node->GetLastNode();
        if (prev && prev->IsLeft() != node->IsLeft())
            for (prev = P->LastChild(); prev && prev->IsLeft() != node->IsLeft();)
                prev = prev->PreviousSibling();
        if (!prev)
            prev = node;
    }

    int top = 0, left = 0;
    if (prev) {
        top = prev->Top() + prev->Height() + 10;
        GetLevelMaxTop(prev, top);
        left = prev->Left();
    }

    auto *topic = new TORBChildNode;
    topic->SetTop(top);
    topic->SetLeft(left);
    // Right edges line up on the left side.
    if (prev && (IsChild ? node->IsLeft() : prev->IsLeft()))
        topic->SetLeft(prev->Left() + prev->Width() - topic->Width());

    const QPoint oldRange = RangeOf(P);
    P->AddChild(topic);

    topic->SetFont(DiagramNewTopicFont(topic->Font()));
    topic->SetHeight(topic->TextExtent(QStringLiteral("牛B")).height() + 2);
    topic->SetText(QStringLiteral("新建标题%1").arg(P->ChildCount()));

    // The neighbouring branches make room for the growth of P's range.
    const QPoint newRange = RangeOf(P);
    P->AdjustParentLevelNode(P, oldRange, false, newRange.x() - oldRange.x(),
                             oldRange.y() - newRange.y());
    if (newRange.y() > P->Top() + P->Height()) {
        const int y = newRange.x() + (newRange.y() - newRange.x() - P->Height()) / 2;
        P->Move(ssAlt, P->Left(), y);
    }

    topic->DoClick();
    if (TORBGraphicFrame *frame = topic->Frame())
        frame->ShowEdit();
}

void TDMUI::actAddChildExecute()
{
    if (TORBGraphicNode *node = SelectNode())
        if (node->Frame() && node->Frame()->IsEditing())
            node->Frame()->EnterEdit();
    InsertNode(true);
}

void TDMUI::actAddNodeExecute()
{
    InsertNode(false);
}

void TDMUI::actAddMainNodeExecute()
{
    TfrmDiagram *window = CurrentWindow();
    TORBGraphicFrame *frame = window ? window->CurrentFrame() : nullptr;
    if (!frame) {
        ShowTip(QStringLiteral("没有设计视图窗口"));
        return;
    }
    // The window takes a point of the visible part: the last press on the
    // background, or the middle of the view when that lies out of sight.
    QPoint at = frame->AddPoint();
    if (TORBScrollBox *box = TfrmDiagram::BoxOf(frame)) {
        at = box->SheetToClient(at);
        if (!QRect(0, 0, box->ClientWidth(), box->ClientHeight()).contains(at))
            at = QPoint((box->ClientWidth() - 65) / 2, (box->ClientHeight() - 65) / 2);
    }
    window->AddMainNode(frame, at, false);
}

// ---- deleting, making central, re-parenting --------------------------------------------

void TDMUI::actDeleteNodeExecute()
{
    CheckFocus();
    if (FIsEdit) {
        FieldClearSelection(FFocusEdit);
        return;
    }
    if (!FIsFrame)
        return;
    TORBGraphicNode *node = SelectNode();
    if (SelectCount() == 0 || !node) {
        ShowTip(kSelectTip);
        return;
    }
    if (!BoxHasFocus(node->Frame()))
        return;
    if (!TfrmDelTip::ConfirmDelete(SelectCount() > 1 || node->ChildCount() > 0))
        return;
    try {
        if (TORBGraphicFrame *frame = CurrentFrame())
            frame->SelDeleteAll();
    } catch (const std::exception &) {
        // What could be deleted is gone; the rest stays.
    }
    CheckPaste();
}

void TDMUI::actSetMainNodeExecute()
{
    TORBGraphicNode *node = SelectNode();
    if (!node) {
        ShowTip(kSelectTip);
        return;
    }
    auto *source = dynamic_cast<TORBChildNode *>(node);
    if (TORBNodeBase::IsMainNodeClass(node) || !node->ParentNode()) {
        ShowTip(QStringLiteral("不能对主文档进行操作"));
        return;
    }
    TfrmDiagram *window = CurrentWindow();
    TORBGraphicFrame *frame = window ? window->CurrentFrame() : nullptr;
    if (!window || !frame || !source)
        return;
    TORBScrollBox *box = TfrmDiagram::BoxOf(frame);
    const QPoint at(node->Left(), node->Top());
    TORBMainNode *central = window->AddMainNode(frame, box ? box->SheetToClient(at) : at, true);

    // The children move over in their order, keeping their places. They
    // leave first, so that the central topic copies the topic alone and
    // its new size moves none of them.
    std::vector<TORBGraphicNode *> children;
    for (TORBGraphicNode *c = node->FirstChild(); c; c = c->NextSibling())
        children.push_back(c);
    for (TORBGraphicNode *c : children)
        node->DeleteChild(c);
    central->Assign(source);
    central->SetDescription(node->Description());
    central->SetParentNode(nullptr);
    central->SetHeight(60);
    for (TORBGraphicNode *c : children)
        central->AddChild(c);
    // The topic's link lines and identifier stay with it.
    central->TakeOverIdentity(node);
    if (TORBGraphicNode *parent = node->ParentNode())
        parent->DeleteChild(node);
    node->Delete();
}

void TDMUI::actSetParentNodeExecute()
{
    TORBGraphicNode *node = SelectNode();
    if (!node) {
        ShowTip(kSelectTip);
        return;
    }
    if (TORBNodeBase::IsMainNodeClass(node)) {
        ShowTip(QStringLiteral("不能对主文档进行关联"));
        return;
    }
    TfrmSetParentNode dialog(FIntfApp ? FIntfApp->GetMainForm() : nullptr);
    dialog.SetFrame(CurrentFrame());
    dialog.SetNode(node);
    dialog.Execute();
}

// ---- the node clipboard --------------------------------------------------------------

void TDMUI::actCutNodeExecute()
{
    CheckFocus();
    if (FIsFrame)
        FClipboard.Cut(SelectNode());
    else if (FIsEdit)
        FieldCut(FFocusEdit);
    CheckPaste();
}

void TDMUI::actCopyNodeExecute()
{
    CheckFocus();
    if (FIsFrame) {
        FClipboard.Copy(SelectNode());
        CheckPaste();
    } else if (FIsEdit) {
        FieldCopy(FFocusEdit);
    }
}

void TDMUI::actPasteNodeExecute()
{
    CheckFocus();
    if (FIsFrame) {
        if (TORBGraphicNode *node = SelectNode())
            FClipboard.Paste(node);
    } else if (FIsEdit) {
        FieldPaste(FFocusEdit);
    }
}

// ---- the selected topic --------------------------------------------------------------

void TDMUI::actExpandedExecute()
{
    TORBGraphicNode *node = SelectNode();
    if (!node) {
        ShowTip(kSelectTip);
        return;
    }
    node->SetExpanded(!node->Expanded());
}

void TDMUI::actHCenterNodeExecute()
{
    TORBGraphicNode *node = SelectNode();
    if (!node || node->ChildCount() == 0 || !node->Expanded())
        return;
    const QRect r = node->GetNodeChildRect();
    node->Move(ssAlt, node->Left(), r.top() + (r.height() - node->Height()) / 2);
}

void TDMUI::actSetTopExecute()
{
    TORBGraphicNode *node = SelectNode();
    if (!node) {
        ShowTip(kSelectTip);
        return;
    }
    node->SetTop();
}

void TDMUI::actModifyTextExecute()
{
    TORBGraphicNode *node = SelectNode();
    if (!node) {
        ShowTip(kSelectTip);
        return;
    }
    if (TORBGraphicFrame *frame = node->Frame())
        frame->ShowEdit();
}

void TDMUI::actViewMainNodeExecute()
{
    try {
        if (TORBGraphicFrame *frame = CurrentFrame())
            frame->ViewMainNode();
    } catch (const std::exception &) {
        // Nothing to show.
    }
}
