// Notes: formatting and pictures in the current window's notes editor, the
// notes-pane toggle and the hidden save.
#include "FDiagram.h"
#include "ORBDiagramUI.h"

void TDMUI::actBoldExecute() {}
void TDMUI::actItalicExecute() {}
void TDMUI::actUnderLineExecute() {}
void TDMUI::actFontColorExecute() {}
void TDMUI::actInsertObjectExecute() {}
void TDMUI::actInsertPicExecute() {}
void TDMUI::actNodeSaveExecute() {}
void TDMUI::actHideRemarksExecute() {}
