// TDMUI's file commands (new, open, the imports, save, close). Whatever opens
// a file, the menus, the side panels or the command line, goes through
// OpenDocFile, so the background check and the progress with its cancel
// button are set up in one place.
#include "CVError.h"
#include "CVFileCheck.h"
#include "CVFileValidators.h"
#include "CVFolderFrameManager.h"
#include "CVFrameManagerRegistry.h"
#include "CVFreemindValidator.h"
#include "CVOpenProgress.h"
#include "CVOwnership.h"
#include "CVParsedMapCache.h"
#include "CVPrompt.h"
#include "DiagramFileNames.h"
#include "DiagramFileErrors.h"
#include "FDiagram.h"
#include "FImportFile.h"
#include "FImportFolder.h"
#include "ORBDiagramUI.h"
#include "ORBFrameManager.h"
#include "ORBSDIManager.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>

#include <optional>

namespace {

// The file name part of a path (a folder's own name, also when the path
// ends in "/").
QString FileNamePart(const QString &path)
{
    return QFileInfo(QDir::cleanPath(path)).fileName();
}

// The sheet an import into the current map makes: the file name without
// the characters from its last ".".
QString SheetNameOf(const QString &path)
{
    const QString name = FileNamePart(path);
    const int dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

void CopyFolderOptions(TfrmImportFolder *dlg, TORBBaseFrameManager *manager)
{
    auto *folder = dynamic_cast<TCVFolderFrameManager *>(manager);
    if (!dlg || !folder)
        return;
    folder->SetIsAddFolderLink(dlg->IsAddForderLink());
    folder->SetIsAddFileLink(dlg->IsAddFileLink());
    folder->SetIsFindChildDir(dlg->IsFindChildDir());
    folder->SetIsAddFileSizeInfo(dlg->IsAddFileSizeInfo());
}

// Another window than `except` that shows the path, or none.
TfrmDiagram *OtherWindowShowing(const QString &path, const TfrmDiagram *except)
{
    const QString wanted = DiagramFileNames::ComparablePath(path);
    for (int i = 0; ORBSDIManager && i < ORBSDIManager->Count(); ++i) {
        auto *w = qobject_cast<TfrmDiagram *>(ORBSDIManager->GetItem(i));
        if (w && w != except && !w->FileName().isEmpty()
            && DiagramFileNames::ComparablePath(w->FileName()) == wanted)
            return w;
    }
    return nullptr;
}

} // namespace

QWidget *TDMUI::DialogParent() const
{
    return FIntfApp ? FIntfApp->GetMainForm() : nullptr;
}

void TDMUI::actNewFileExecute()
{
    auto *w = new TfrmDiagram(true, CVFrameManagerClassOf(oftCorvanta));
    w->setAttribute(Qt::WA_DeleteOnClose);
    CVOwnership::Add(w);
    w->DoCreate(); // the host docks and activates it; the first activation places the topics
    w->SetIsChanged(false);
}

int TDMUI::IsFileOpen(const QString &AFileName) const
{
    if (!ORBSDIManager || AFileName.isEmpty())
        return -1;
    const QString wanted = DiagramFileNames::ComparablePath(AFileName);
    for (int i = 0; i < ORBSDIManager->Count(); ++i) {
        auto *w = qobject_cast<TfrmDiagram *>(ORBSDIManager->GetItem(i));
        if (w && !w->FileName().isEmpty() && DiagramFileNames::ComparablePath(w->FileName()) == wanted)
            return i;
    }
    return -1;
}

void TDMUI::SelectWindow(int index)
{
    // The host hears nothing of a page chosen by code: tell the registry,
    // and focus the sheet so that the window becomes the active document.
    // A floating window is brought to the front instead of a page.
    QWidget *form = ORBSDIManager ? ORBSDIManager->GetItem(index) : nullptr;
    if (!form)
        return;
    QTabWidget *tabs = FIntfApp ? FIntfApp->GetTabSet() : nullptr;
    if (tabs && tabs->indexOf(form) >= 0) {
        tabs->setCurrentWidget(form);
        form->window()->activateWindow();
    } else if (form->isWindow()) {
        form->raise();
        form->activateWindow();
    }
    ORBSDIManager->SetActiveForm(form);
    FocusCurrentSheet(form);
}

void TDMUI::OpenDocFile(const QString &AFileName, TCVOpenFileType OpenType, bool NoSave)
{
    // One read at a time: input other than the cancel button waits anyway.
    if (TCVOpenProgress::Current())
        return;
    // The file is checked (an own-format map read in full) on a thread of
    // its own from now on, while the window shows the read's progress and
    // makes the map's window. The command line's map was checked from the
    // program's start.
    std::optional<TCVFileCheck> check;
    if (OpenType == oftCorvanta && FStartCheck.valid() && AFileName == FStartCheckPath)
        check.emplace(std::move(FStartCheck));
    else
        check.emplace(CVValidatorOf(OpenType), AFileName);
    // The window shows the read's progress and can cancel it; a cancelled
    // read leaves no window, no tab and nothing changed.
    // Every kind but the own format is an import, into a window or a sheet of its own.
    const bool isImport = OpenType != oftCorvanta;
    TCVOpenProgress progress(FIntfApp ? FIntfApp->GetStatusBar() : nullptr, AFileName, isImport);
    // What the check read for the import and the import did not take (a
    // cancel before the window, an error) is not kept.
    const auto dropChecked = qScopeGuard([] { DropValidatedFreemindRecords(); });
    try {
        ReadDocFile(AFileName, OpenType, NoSave, *check);
    } catch (...) {
        if (!progress.IsCancelled())
            throw;
        TCVParsedMapCache::Clear(); // the records of a map no one opens
        const QString cancelled = isImport ? QStringLiteral("已取消导入 [ %1 ]") : QStringLiteral("已取消打开 [ %1 ]");
        ShowTip(cancelled.arg(FileNamePart(AFileName)));
    }
}

void TDMUI::ReadDocFile(const QString &AFileName, TCVOpenFileType OpenType, bool NoSave,
                        TCVFileCheck &check)
{
    // However the read ends, the check has stopped before the progress goes.
    const auto stopCheck = qScopeGuard([&check] { check.Abandon(); });
    // Another program's map fails the own format's check but is whole: it
    // is to be imported, not opened.
    const auto refuseOtherProgramsMap = [&] {
        const TCVOpenProgress *progress = TCVOpenProgress::Current();
        if (OpenType != oftCorvanta || (progress && progress->IsCancelled()))
            return;
        if (std::optional<CVError> importInstead = DiagramFileErrors::ImportInstead(AFileName))
            throw *importInstead;
    };
    const auto requireValid = [&] {
        bool valid = false;
        try {
            valid = check.Wait();
        } catch (const std::exception &error) {
            refuseOtherProgramsMap();
            throw DiagramFileErrors::OpenFailed(AFileName, error);
        }
        if (!valid) {
            refuseOtherProgramsMap();
            throw CVError(QStringLiteral("无法打开 [ %1 ] 文件，请确认该文件的有效性").arg(AFileName));
        }
    };

    // The dialog's "创建新文档" box decides between a new window and an
    // extra sheet in the active map.
    bool newDoc = true;
    if (OpenType == oftFolder)
        newDoc = !FImportFolderDlg || FImportFolderDlg->IsNewDoc();
    else if (OpenType != oftCorvanta)
        newDoc = !FImportFileDlg || FImportFileDlg->IsNewDoc();
    if (!newDoc) {
        // The current map, a floating one included.
        if (TfrmDiagram *target = CurrentWindow()) {
            requireValid();
            QObject *dlg = OpenType == oftFolder ? static_cast<QObject *>(FImportFolderDlg.data())
                                                 : static_cast<QObject *>(FImportFileDlg.data());
            {
                // The half-built sheet is not painted while the window breathes.
                target->setUpdatesEnabled(false);
                const auto restore = qScopeGuard([target] { target->setUpdatesEnabled(true); });
                target->NewSheetByFileName(SheetNameOf(AFileName), AFileName, OpenType, nullptr, dlg);
            }
            target->SetIsChanged(true);
            return;
        }
    }

    const int open = IsFileOpen(AFileName);
    if (open >= 0) {
        requireValid();
        SelectWindow(open); // nothing is read again
        return;
    }
    TCVWorkPulse::Beat(); // the last moment to stop before a window

    TCVFrameManagerClasses cls = CVFrameManagerClassOf(OpenType);
    if (cls.IsNull())
        cls = CVFrameManagerClassOf(oftCorvanta);
    QPointer<TfrmDiagram> w = new TfrmDiagram(false, cls);
    w->setAttribute(Qt::WA_DeleteOnClose);
    CVOwnership::Add(w);
    w->DoCreate();
    w->SetTitle(FileNamePart(AFileName));
    w->FrameManager->FileName = AFileName;
    if (OpenType == oftFolder)
        CopyFolderOptions(FImportFolderDlg, w->FrameManager);
    try {
        // The window was made while the file was checked; a file that
        // fails its check leaves it unshown and gone.
        requireValid();
    } catch (...) {
        delete w.data();
        throw;
    }
    try {
        // A half-built sheet is not painted while the window breathes, and
        // the map is not shown as changed while it is read.
        w->setUpdatesEnabled(false);
        w->SetReading(true);
        const auto restore = qScopeGuard([&w] {
            if (w) {
                w->SetReading(false);
                w->setUpdatesEnabled(true);
            }
        });
        w->FrameManager->Open();
    } catch (const std::exception &error) {
        // No window holds a half-read map: Ctrl+S would write it over the
        // file. The reader's failure reaches the caller, naming the file.
        delete w.data();
        throw DiagramFileErrors::OpenFailed(AFileName, error);
    } catch (...) {
        delete w.data();
        throw;
    }
    if (!w)
        return;
    for (int i = 0; i < w->FrameManager->Count(); ++i)
        w->ScrollToFirstTopic(w->FrameManager->GetItem(i));
    w->SetFileName(AFileName);
    w->SelectSheet(0);
    w->setVisible(true);
    if (OpenType == oftCorvanta) {
        w->SetIsChanged(false);
    } else {
        // Not saved yet: the save command asks for a name.
        w->FrameManager->FileName.clear();
        w->SetIsChanged(true);
    }
    if (NoSave) {
        // A copy of a sample: untitled, so that saving asks for a name, and
        // unchanged until the user edits it.
        w->FrameManager->FileName.clear();
        w->SetIsChanged(false);
    }
    // The attribute panel shows the version and remark when the window is
    // activated.
    FocusCurrentSheet(w);
}

void TDMUI::actOpenExecute()
{
    // Drop the kept import dialog: the next import starts again from its
    // default options.
    delete FImportFileDlg.data();
    const QString path = CVPrompt::GetOpenFileName(DialogParent(), QStringLiteral("打开"), QString(),
                                                   QStringLiteral("*.cv|*.cv"));
    if (!path.isEmpty())
        OpenDocFile(path, oftCorvanta, false);
}

void TDMUI::ImportFile(const QString &Filter, const QString &Caption, TCVOpenFileType Kind)
{
    if (!FImportFileDlg)
        FImportFileDlg = new TfrmImportFile(DialogParent());
    FImportFileDlg->SetFilter(Filter);
    FImportFileDlg->setWindowTitle(Caption);
    FImportFileDlg->Execute();
    if (FImportFileDlg && !FImportFileDlg->FileName().isEmpty())
        OpenDocFile(FImportFileDlg->FileName(), Kind, false);
}

void TDMUI::actImportFeeMindExecute()
{
    ImportFile(QStringLiteral("FreeMind文件(*.mm)|*.mm"), QStringLiteral("导入 FreeMind文件"), oftFreeMind);
}

void TDMUI::actImportXMindExecute()
{
    ImportFile(QStringLiteral("XMind文件(*.xmind)|*.xmind"), QStringLiteral("导入 XMind文件"), oftXMind);
}

void TDMUI::actImportConceptDrawMindExecute()
{
    ImportFile(QStringLiteral("ConceptDraw MINDMAP(.cdmz)|*.cdmz"),
               QStringLiteral("导入 ConceptDraw MINDMAP文件"), oftConceptMind);
}

void TDMUI::actImportMindManagerExecute()
{
    ImportFile(QStringLiteral("MindManager(.mmap)|*.mmap"), QStringLiteral("导入 MindManager文件"),
               oftMangerMind);
}

void TDMUI::actImportFolderExecute()
{
    if (!FImportFolderDlg)
        FImportFolderDlg = new TfrmImportFolder(DialogParent());
    FImportFolderDlg->Execute();
    if (FImportFolderDlg && !FImportFolderDlg->FileName().isEmpty())
        OpenDocFile(FImportFolderDlg->FileName(), oftFolder, false);
}

QString TDMUI::AskMapFileName(TfrmDiagram *Window, const QString &Caption)
{
    // The first topic proposes the name, in the folder of the window's file
    // or of the last save, unless that is the installation (a sample's
    // folder) or cannot be written: then in the user's documents. Without a
    // name the dialog keeps its last one, or starts in the documents.
    const QString proposal = DiagramFileNames::ProposedMapName(Window->GetFirstDocName());
    if (!proposal.isEmpty()) {
        QString folder = DiagramFileNames::SaveFolderFor(Window->FileName());
        if (folder.isEmpty())
            folder = DiagramFileNames::SaveFolderFor(FSaveDlgName);
        if (folder.isEmpty())
            folder = DiagramFileNames::DocumentsFolder();
        FSaveDlgName = QDir(folder).filePath(proposal);
    } else if (FSaveDlgName.isEmpty()) {
        FSaveDlgName = DiagramFileNames::DocumentsFolder() + u'/';
    }
    const QString chosen = CVPrompt::GetSaveFileName(DialogParent(), Caption, FSaveDlgName,
                                                     QStringLiteral("*.cv|*.cv"), QStringLiteral("cv"));
    if (chosen.isEmpty())
        return QString();
    FSaveDlgName = chosen;
    // Two windows writing one file would overwrite each other's work.
    if (OtherWindowShowing(chosen, Window)) {
        CVPrompt::MessageBox(DialogParent(),
                             QStringLiteral("文件 [ %1 ] 已在另一个窗口中打开，请换一个文件名。").arg(chosen),
                             QStringLiteral("提示"), CVPrompt::MB_OK, CVPrompt::MB_ICONINFORMATION);
        return QString();
    }
    return chosen;
}

bool TDMUI::SaveWindow(TfrmDiagram *Window, bool SaveAs)
{
    if (!Window)
        return false;
    Window->CommitNotes();
    TORBBaseFrameManager *manager = Window->FrameManager;
    QString target = manager->FileName;
    // Nothing to write over: new maps, imports and samples have no file name,
    // and the file may have been deleted since it was opened.
    const bool ask = SaveAs || target.isEmpty() || !QFileInfo(target).isFile();
    if (ask) {
        target = AskMapFileName(Window, SaveAs ? QStringLiteral("另存为") : QStringLiteral("保存"));
        if (target.isEmpty())
            return false;
    }
    // Names and caption change only once the file is written.
    const QString previous = manager->FileName;
    manager->FileName = target;
    try {
        manager->Save();
    } catch (const std::exception &error) {
        manager->FileName = previous;
        throw DiagramFileErrors::SaveFailed(target, error);
    } catch (...) {
        manager->FileName = previous;
        throw;
    }
    if (ask)
        Window->SetFileName(target);
    Window->SetTitle(FileNamePart(target));
    ShowTip(QStringLiteral("保存文件成功"));
    Window->SetIsChanged(false);
    AdjustAddNewFileButton(false);
    return true;
}

void TDMUI::actSaveExecute()
{
    SaveWindow(CurrentWindow(), false);
}

void TDMUI::actSaveAsExecute()
{
    SaveWindow(CurrentWindow(), true);
}

void TDMUI::actCloseExecute()
{
    if (TfrmDiagram *w = CurrentWindow())
        w->close(); // the close question may ask to save first
}

void TDMUI::actCloseAllExecute()
{
    // A window that closes is freed later, but one may go during another's
    // question: walk guarded pointers taken before the first close.
    QList<QPointer<TfrmDiagram>> windows;
    for (int i = 0; ORBSDIManager && i < ORBSDIManager->Count(); ++i)
        if (auto *w = qobject_cast<TfrmDiagram *>(ORBSDIManager->GetItem(i)))
            windows.append(w);
    for (const QPointer<TfrmDiagram> &w : windows) {
        try {
            if (w)
                w->close();
        } catch (...) {
            // One window's failure does not stop the others.
        }
    }
}
