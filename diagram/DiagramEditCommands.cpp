// Topic editing: adding, deleting, moving and editing the topics of the
// current sheet, and the node clipboard.
#include "ORBDiagramUI.h"

void TDMUI::actSetTopExecute() {}
void TDMUI::actDeleteNodeExecute() {}
void TDMUI::actAddChildExecute() {}
void TDMUI::actAddNodeExecute() {}
void TDMUI::actAddMainNodeExecute() {}
void TDMUI::actModifyTextExecute() {}
void TDMUI::actExpandedExecute() {}
void TDMUI::actSetParentNodeExecute() {}
void TDMUI::actSetMainNodeExecute() {}
void TDMUI::actHCenterNodeExecute() {}
void TDMUI::actCutNodeExecute() {}
void TDMUI::actCopyNodeExecute() {}
void TDMUI::actPasteNodeExecute() {}
void TDMUI::actViewMainNodeExecute() {}
