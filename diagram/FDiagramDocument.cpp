// TfrmDiagram's document work: committing the notes pane before a save,
// asking before close, and reading another file in as an extra sheet.
#include "FDiagram.h"

#include "CVApplication.h"
#include "CVFolderFrameManager.h"
#include "CVFrameManagerRegistry.h"
#include "CVPrompt.h"
#include "FImportFolder.h"
#include "ORBDiagramUI.h"
#include "ORBFrameManager.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "ORBScrollBox.h"

#include <QCloseEvent>
#include <QStackedWidget>
#include <QTabBar>

#include <memory>

bool TfrmDiagram::FormCloseQuery()
{
    CommitNotes();
    if (!IsChanged())
        return true;
    const int answer = CVPrompt::MessageBox(
        this, QStringLiteral("[ %1 ] 已被修改过，是否要保存？").arg(Title()), QStringLiteral("关闭"),
        CVPrompt::MB_YESNOCANCEL, CVPrompt::MB_ICONQUESTION);
    switch (answer) {
    case CVPrompt::IDNO:
        return true;
    case CVPrompt::IDYES:
        // A cancelled save dialog keeps the window and its changes.
        return DMUI && DMUI->SaveWindow(this, false);
    default:
        return false;
    }
}

void TfrmDiagram::closeEvent(QCloseEvent *event)
{
    // A failure must not leave the event accepted: the window would close
    // with the map that could not be saved.
    bool canClose = false;
    try {
        canClose = FormCloseQuery();
    } catch (const std::exception &error) {
        CVApplication::HandleException(error);
    } catch (...) {
        CVPrompt::ShowException(QStringLiteral("发生未知错误"));
    }
    event->setAccepted(canClose);
}

void TfrmDiagram::ScrollToFirstTopic(TORBGraphicFrame *frame)
{
    TORBScrollBox *box = BoxOf(frame);
    if (!box)
        return;
    SettleLayout();
    FitBox(box);
    if (frame->Count() > 0) {
        TORBGraphicNode *t = frame->GetItem(0);
        box->SetVertPosition(t->Top() - (box->ClientHeight() - t->Height()) / 2);
        box->SetHorzPosition(t->Left() - (box->ClientWidth() - t->Width()) / 2);
    } else {
        box->SetVertPosition((frame->VertRange() - box->ClientHeight()) / 2);
        box->SetHorzPosition((frame->HorzRange() - box->ClientWidth()) / 2);
    }
}

void TfrmDiagram::NewSheetByFileName(const QString &Name, const QString &FileName, int OpenType,
                                     TORBScrollBox *, QObject *AImportDlg)
{
    CommitNotes();
    // The reader serves this one read.
    std::unique_ptr<TORBBaseFrameManager> reader(
        CVFrameManagerClassOf(TCVOpenFileType(OpenType)).Create());
    if (!reader)
        reader = std::make_unique<TORBFrameManager>();
    if (auto *folder = dynamic_cast<TCVFolderFrameManager *>(reader.get())) {
        if (auto *dlg = qobject_cast<TfrmImportFolder *>(AImportDlg)) {
            folder->SetIsAddFolderLink(dlg->IsAddForderLink());
            folder->SetIsAddFileLink(dlg->IsAddFileLink());
            folder->SetIsFindChildDir(dlg->IsFindChildDir());
            folder->SetIsAddFileSizeInfo(dlg->IsAddFileSizeInfo());
        }
    }

    const int previous = tsDoc->currentIndex();
    const int index = tsDoc->count();
    const bool wasChanged = IsChanged(); // the reader's topics report changes
    TORBGraphicFrame *frame = nullptr;
    try {
        // Tab before sheet: the tab-change handler has no sheet to switch to
        // yet and just repositions the add-sheet button.
        tsDoc->addTab(Name);
        tsDoc->setCurrentIndex(index);
        frame = AddFrame();
        reader->Open(FileName, frame);
    } catch (...) {
        // Tabs, list and sheets stay in step: the half-read sheet goes.
        if (frame) {
            delete frame->Owner();
            delete frame;
        }
        {
            const QSignalBlocker quiet(tsDoc);
            tsDoc->removeTab(index);
            tsDoc->setCurrentIndex(previous);
        }
        SelectSheet(previous);
        SetIsChanged(wasChanged);
        throw;
    }
    FrameManager->Add(Name, frame);
    SelectSheet(index); // the sheet comes to the front now that it is listed
    SetIsChanged(true);
    ScrollToFirstTopic(frame);
    if (frame->Count() == 0) {
        TORBScrollBox *box = BoxOf(frame);
        AddMainNode(frame, QPoint((box->ClientWidth() - 65) / 2, (box->ClientHeight() - 65) / 2), true);
    }
}
