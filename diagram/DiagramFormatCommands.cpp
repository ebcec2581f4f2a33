// Hyperlinks, link lines and icons (the side-panel toggles and the attribute
// command are in DiagramPanelCommands.cpp, image export in
// DiagramExportCommand.cpp).
#include "ORBDiagramUI.h"

#include <QAction>

void TDMUI::actAddLinkExecute() {}
void TDMUI::actRemoveLinkExecute() {}
void TDMUI::actOpenLinkExecute() {}
void TDMUI::actAddLinkLineExecute() {}
void TDMUI::SetLinkLine(int) {}
void TDMUI::actClearIconExecute() {}
void TDMUI::actRemoveLastIconExecute() {}

void TDMUI::mnuEditClick()
{
    CheckPaste();
}

void TDMUI::CheckLink() {}

bool TDMUI::CheckSelLinkLine()
{
    return false;
}
