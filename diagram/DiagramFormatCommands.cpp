// Hyperlinks, link lines, icons, the side-panel toggles and
// the hidden attribute command.
#include "ORBDiagramUI.h"

#include <QAction>

void TDMUI::actAddLinkExecute() {}
void TDMUI::actRemoveLinkExecute() {}
void TDMUI::actOpenLinkExecute() {}
void TDMUI::actAddLinkLineExecute() {}
void TDMUI::SetLinkLine(int) {}
void TDMUI::actClearIconExecute() {}
void TDMUI::actRemoveLastIconExecute() {}
void TDMUI::actExplorerViewExecute() {}
void TDMUI::actAttrViewExecute() {}
void TDMUI::actIconViewExecute() {}
void TDMUI::actDemoViewExecute() {}
void TDMUI::actNodeAttributesExecute() {}

void TDMUI::mnuEditClick()
{
    CheckPaste();
}

void TDMUI::CheckLink() {}

bool TDMUI::CheckSelLinkLine()
{
    return false;
}
