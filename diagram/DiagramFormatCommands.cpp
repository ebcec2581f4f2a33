// Hyperlinks, link lines and icons (the side-panel toggles and the attribute
// command are in DiagramPanelCommands.cpp, image export in
// DiagramExportCommand.cpp).
#include "ORBDiagramUI.h"

#include "FDiagram.h"
#include "FModifyLink.h"
#include "ORBChildNode.h"
#include "ORBFrameManager.h"
#include "ORBGraphicFrame.h"

#include <QAction>
#include <QMainWindow>


void TDMUI::mnuEditClick()
{
    // The paste item shows the command itself, so it follows its state.
    CheckPaste();
}

// ---- hyperlinks ------------------------------------------------------------------------

void TDMUI::actAddLinkExecute()
{
    TORBGraphicNode *node = SelectNode();
    TfrmDiagram *window = CurrentWindow();
    if (!node || !window)
        return;
    // The reference lets the topic be looked up again once the modal dialog returns, instead of
    // trusting the raw pointer.
    const TCVNodeRef topic(node);
    TfrmModifyLink dialog(FIntfApp ? FIntfApp->GetMainForm() : nullptr);
    QList<TORBGraphicFrame *> sheets;
    QStringList captions;
    // Sheets and their tab captions are collected in index order, so the dialog can offer places
    // inside this document.
    for (int i = 0; i < window->FrameManager->Count(); ++i) {
        sheets << window->FrameManager->GetItem(i);
        captions << window->FrameManager->GetItemText(i);
    }
    dialog.SetDocument(sheets, captions, window->FileName());
    dialog.SetLink(node->Link());
    // The link type goes to the dialog as an int, and the dialog's answer is cast back to
    // TORBLinkType.
    dialog.SetLinkType(int(node->LinkType()));
    dialog.Execute();
    node = topic.Get(); // the topic may have gone while the dialog was open
    if (!node)
        return;
    // Result 1 applies the edited type and link. Result 2 clears the link the same way
    // actRemoveLinkExecute does. Any other result leaves the topic untouched.
    if (dialog.Result() == 1) {
        node->SetLinkType(TORBLinkType(dialog.LinkType()));
        node->SetLink(dialog.Link());
    } else if (dialog.Result() == 2) {
        node->SetLinkType(nlURL);
        node->SetLink(QString());
    }
}

void TDMUI::actRemoveLinkExecute()
{
    if (TORBGraphicNode *node = SelectNode()) {
        node->SetLinkType(nlURL);
        node->SetLink(QString());
    }
}

void TDMUI::actOpenLinkExecute()
{
    if (TORBGraphicNode *node = SelectNode())
        node->OpenLink();
}

void TDMUI::CheckLink()
{
    TORBGraphicNode *node = SelectNode();
    // With no topic selected, both actions keep the enabled state they already had.
    if (!node)
        return;
    // An empty link string counts as having no link, whatever the link type is.
    const bool hasLink = !node->Link().isEmpty();
    actRemoveLink->setEnabled(hasLink);
    actOpenLink->setEnabled(hasLink);
}

// ---- link lines --------------------------------------------------------------------------

void TDMUI::actAddLinkLineExecute()
{
    // An exception from the frame is swallowed, so a link line that cannot be added leaves the
    // command silent.
    try {
        if (TORBGraphicFrame *frame = CurrentFrame())
            frame->AddLinkLine();
    } catch (const std::exception &) {
    }
}

void TDMUI::SetLinkLine(int Tag)
{
    try {
        if (TORBGraphicFrame *frame = CurrentFrame())
            frame->SetLinkLine(Tag);
    } catch (const std::exception &) {
    }
}

bool TDMUI::CheckSelLinkLine()
{
    try {
        TORBGraphicFrame *frame = CurrentFrame();
        // False both when there is no current frame and when the frame's check throws.
        return frame && frame->CheckSelLinkLine();
    } catch (const std::exception &) {
        return false;
    }
}

// ---- icons -------------------------------------------------------------------------------

void TDMUI::actClearIconExecute()
{
    TORBGraphicNode *node = SelectNode();
    // Only a TORBChildNode has icons to clear; any other node, or no selection at all, gets the
    // tip instead.
    auto *topic = dynamic_cast<TORBChildNode *>(node);
    if (!topic) {
        ShowTip(QStringLiteral("请选择要操作的标题"));
        return;
    }
    topic->ClearIcon();
    // The window is marked changed only when there is a current window; the icons are cleared
    // either way.
    if (TfrmDiagram *window = CurrentWindow())
        window->SetIsChanged(true);
}

void TDMUI::actRemoveLastIconExecute()
{
    // Does nothing, and shows no tip, when the selection is not a TORBChildNode.
    if (auto *topic = dynamic_cast<TORBChildNode *>(SelectNode()))
        topic->RemoveLastIcon();
}
