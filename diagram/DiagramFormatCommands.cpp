// Hyperlinks, link lines, icons and image export (the side-panel toggles
// and the attribute command are in DiagramPanelCommands.cpp).
#include "ORBDiagramUI.h"

#include <QAction>

void TDMUI::actAddLinkExecute() {}
void TDMUI::actRemoveLinkExecute() {}
void TDMUI::actOpenLinkExecute() {}
void TDMUI::actAddLinkLineExecute() {}
void TDMUI::SetLinkLine(int) {}
void TDMUI::actClearIconExecute() {}
void TDMUI::actRemoveLastIconExecute() {}
void TDMUI::actExportBmpExecute() {}

void TDMUI::mnuEditClick()
{
    CheckPaste();
}

void TDMUI::CheckLink() {}

bool TDMUI::CheckSelLinkLine()
{
    return false;
}
