// TDMUI's notes commands. They all act on the active map window's edtMemo:
// text formatting, inserting pictures and files, showing or hiding the pane,
// and the save that has no menu entry.
#include "CVPrompt.h"
#include "FDiagram.h"
#include "ORBDiagramUI.h"
#include "ORBGraphicNode.h"
#include "ORBRichEdit.h"

#include <QAction>

namespace {

// The notes editor the formatting commands act on: the current window's,
// while it shows a topic's notes it may change.
TORBRichEdit *WritableNotes()
{
    TfrmDiagram *w = DMUI ? DMUI->CurrentWindow() : nullptr;
    if (!w || w->edtMemo->isReadOnly())
        return nullptr;
    return w->edtMemo;
}

} // namespace

void TDMUI::actBoldExecute()
{
    if (TORBRichEdit *edit = WritableNotes())
        edit->ToggleStyle(TORBRichEdit::stBold);
}

void TDMUI::actItalicExecute()
{
    if (TORBRichEdit *edit = WritableNotes())
        edit->ToggleStyle(TORBRichEdit::stItalic);
}

void TDMUI::actUnderLineExecute()
{
    if (TORBRichEdit *edit = WritableNotes())
        edit->ToggleStyle(TORBRichEdit::stUnderline);
}

void TDMUI::actFontColorExecute()
{
    TORBRichEdit *edit = WritableNotes();
    if (!edit)
        return;
    TColor color = QColorToTColor(edit->SelectionColor());
    if (CVPrompt::GetColor(edit, color))
        edit->SetSelectionColor(TColorToQColor(color));
}

void TDMUI::actInsertObjectExecute()
{
    if (TORBRichEdit *edit = WritableNotes())
        edit->InsertObject();
}

void TDMUI::actInsertPicExecute()
{
    TORBRichEdit *edit = WritableNotes();
    if (!edit)
        return;
    const QString file = CVPrompt::GetOpenFileName(
        edit, QString(), QString(), QStringLiteral("all files(*.jpg;*.bmp;*.png)|*.jpg;*.bmp;*.png"));
    if (!file.isEmpty())
        edit->InsertImage(file);
}

void TDMUI::actNodeSaveExecute()
{
    TfrmDiagram *w = CurrentWindow();
    TORBGraphicNode *node = SelectNode();
    if (!w || !node || node != w->NotesNode()) {
        ShowTip(QStringLiteral("请选择要操作的标题"));
        return;
    }
    w->CommitNotes();
    w->AddNodeHint(node);
    ShowTip(QStringLiteral("保存内容成功"));
}

void TDMUI::actHideRemarksExecute()
{
    // The action ticks itself when triggered.
    if (TfrmDiagram *w = CurrentWindow())
        w->btnBottomClick();
}
