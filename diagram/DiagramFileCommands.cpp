// Document life cycle: new, open, import, save and close, and OpenDocFile,
// through which every file reaches a document window.
#include "CVError.h"
#include "CVFileValidators.h"
#include "CVFrameManagerRegistry.h"
#include "CVOwnership.h"
#include "FDiagram.h"
#include "ORBDiagramUI.h"
#include "ORBFrameManager.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "ORBScrollBox.h"

#include <QFileInfo>
#include <QPointer>
#include <QTabBar>

namespace {

// Every sheet shows its first central topic in the middle, or its own
// middle when it has none.
void ScrollToFirstTopics(TfrmDiagram *w)
{
    for (int i = 0; i < w->FrameManager->Count(); ++i) {
        TORBGraphicFrame *frame = w->FrameManager->GetItem(i);
        TORBScrollBox *box = TfrmDiagram::BoxOf(frame);
        if (!box)
            continue;
        if (frame->Count() > 0) {
            TORBGraphicNode *t = frame->GetItem(0);
            box->SetVertPosition(t->Top() - (box->ClientHeight() - t->Height()) / 2);
            box->SetHorzPosition(t->Left() - (box->ClientWidth() - t->Width()) / 2);
        } else {
            box->SetVertPosition((frame->VertRange() - box->ClientHeight()) / 2);
            box->SetHorzPosition((frame->HorzRange() - box->ClientWidth()) / 2);
        }
    }
}

} // namespace

void TDMUI::actNewFileExecute()
{
    auto *w = new TfrmDiagram(true, CVFrameManagerClassOf(oftCorvanta));
    w->setAttribute(Qt::WA_DeleteOnClose);
    CVOwnership::Add(w);
    w->DoCreate(); // the host docks and activates it; the first activation places the topics
    w->SetIsChanged(false);
}

void TDMUI::OpenDocFile(const QString &AFileName, TCVOpenFileType OpenType, bool NoSave)
{
    // The other kinds and the import into the current map come with the
    // import commands; this reads the own format.
    if (OpenType != oftCorvanta)
        return;
    if (!ValidateCorvantaFile(AFileName))
        throw CVError(QStringLiteral("无法打开 [ %1 ] 文件，请确认该文件的有效性").arg(AFileName));

    QPointer<TfrmDiagram> w = new TfrmDiagram(false, CVFrameManagerClassOf(oftCorvanta));
    w->setAttribute(Qt::WA_DeleteOnClose);
    CVOwnership::Add(w);
    w->DoCreate();
    w->SetTitle(QFileInfo(AFileName).fileName());
    w->FrameManager->FileName = AFileName;
    try {
        w->FrameManager->Open();
    } catch (...) {
        // A map that cannot be read leaves no window behind.
        delete w.data();
        throw;
    }
    if (!w)
        return;
    ScrollToFirstTopics(w);
    w->SetFileName(AFileName);
    w->SelectSheet(0);
    w->setVisible(true);
    w->SetIsChanged(false);
    if (NoSave) {
        w->FrameManager->FileName.clear();
        w->SetIsChanged(false);
    }
    if (w->tsDoc->count() > 0)
        FocusCurrentSheet(w);
}

// The rest of the document life cycle.
void TDMUI::actOpenExecute() {}
void TDMUI::actSaveExecute() {}
void TDMUI::actSaveAsExecute() {}
void TDMUI::actCloseExecute() {}
void TDMUI::actCloseAllExecute() {}
void TDMUI::actImportXMindExecute() {}
void TDMUI::actImportConceptDrawMindExecute() {}
void TDMUI::actImportMindManagerExecute() {}
void TDMUI::actImportFeeMindExecute() {}
void TDMUI::actImportFolderExecute() {}
