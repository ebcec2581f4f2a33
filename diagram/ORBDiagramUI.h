#pragma once
// DMUI, the editor plug-in's single controller. Its QActions are shared by
// the host's menus, the toolbar, the topic menu and every map window, so a
// command is enabled or disabled in one place. It puts its menu items into the
// host's menu bar, lends the host the controls of TfrmUIRes, and follows the
// document registry to know which map window is current.
//
// The command handlers live in one source file per concern:
//   ORBDiagramUI.cpp           module life, listener, helpers of every command
//   DiagramCommandTable.cpp    the actions and the menus they move into
//   DiagramFileCommands.cpp    new, open, import, save, close (document life)
//   DiagramEditCommands.cpp    topic editing
//   DiagramFormatCommands.cpp  links, link lines, icons
//   DiagramPanelCommands.cpp   side panels and the node attribute dialog
//   DiagramExportCommand.cpp   the sheet as an image
//   DiagramNotesCommands.cpp   notes formatting and saving
#include "CVOpenFileType.h"
#include "ORBClipboardNode.h"
#include "ORBInterface.h"
#include "CVImageList.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <future>

class QAction;
class QMenu;
class QWidget;
class TCVFileCheck;
class TfrmDiagram;
class TfrmImportFile;
class TfrmImportFolder;
class TfrmNodeAttributes;
class TfrmUIRes;
class TORBGraphicFrame;
class TORBGraphicNode;

class TDMUI : public QObject, public ICVSDINotify
{
    Q_OBJECT

public:
    explicit TDMUI(QObject *parent = nullptr);
    ~TDMUI() override;

    CV_NOT_REFCOUNTED_IMPL
    bool QueryInterface(const QUuid &iid, void **obj) override;

    // ICVSDINotify
    void OnAdd(QWidget *form) override;
    void OnRemove(QWidget *form) override;
    void OnActivate(QWidget *form) override;
    void OnDeactivate(QWidget *form) override;
    void OnChangeText(QWidget *form) override;
    void OnSoftStart() override;

    // --- state the document windows and commands share ---------------------------
    ICVApplication *App() const { return FIntfApp.get(); }
    TfrmUIRes *UIRes() const { return frmUIRes; }
    TORBClipboardNode &Clipboard() { return FClipboard; }
    // Icons of topics (filled by the icon palette); every sheet draws from it.
    TCVImageList &ilPwoer() { return FIconImages; }
    // Number of the last untitled map, for captions "新文档1", "新文档2", ...
    int Tag = 0;

    void EnabledControl(bool Value);
    // Keeps btnAddNewDoc 5 px after the last tab; ADec skips a last tab whose
    // window is already closing. The button never covers
    // the tab row's scroll arrows: with more tabs than fit it stands in the
    // space kept free at the row's right end.
    void AdjustAddNewFileButton(bool ADec);

    TfrmDiagram *CurrentWindow() const;
    TORBGraphicFrame *CurrentFrame() const;
    TORBGraphicNode *SelectNode() const;
    int SelectCount() const;
    void ShowTip(const QString &Text);
    void CheckFocus();
    void CheckPaste();
    bool IsFrameFocused() const { return FIsFrame; }
    bool IsEditFocused() const { return FIsEdit; }
    QWidget *FocusEdit() const { return FFocusEdit; }

    // Brings a file or folder into the editor; raises CVError when it fails
    // its kind's check or cannot be read. The status bar shows the read's
    // progress; a read the user cancels raises nothing and leaves nothing.
    void OpenDocFile(const QString &AFileName, TCVOpenFileType OpenType, bool NoSave);
    // OpenDocFile's work, under the progress that OpenDocFile shows, with
    // the file's check begun before it.
    void ReadDocFile(const QString &AFileName, TCVOpenFileType OpenType, bool NoSave,
                     TCVFileCheck &check);
    // The registry position of the window that shows the file or folder
    // (by any path that names it), -1 when none.
    int IsFileOpen(const QString &AFileName) const;
    // Saves a window as the save command does (SaveAs: always asks for a
    // name). false when the user cancelled or the name was refused; raises
    // CVError when the write failed, leaving the names, the caption with
    // its "*" and the file on disk as they were.
    bool SaveWindow(TfrmDiagram *Window, bool SaveAs);

    // The arguments the start step reads (the program's own when empty);
    // tests set their own.
    static void SetStartArguments(const QStringList &arguments);
    // Whether writing the association refreshes the desktop's caches in the
    // background (tests with a temporary data folder turn it off).
    static void SetRefreshDesktopCaches(bool refresh);

    // --- the command table ---------------------------------------------------------
    QAction *actNewFile = nullptr, *actOpen = nullptr, *actSave = nullptr, *actSaveAs = nullptr;
    QAction *actImportXMind = nullptr, *actImportConceptDrawMind = nullptr;
    QAction *actSetTop = nullptr, *actDeleteNode = nullptr, *actAddChild = nullptr;
    QAction *actImportMindManager = nullptr, *actModifyText = nullptr, *actExpanded = nullptr;
    QAction *actAddMainNode = nullptr, *actBold = nullptr, *actItalic = nullptr;
    QAction *actUnderLine = nullptr, *actFontColor = nullptr, *actNodeSave = nullptr;
    QAction *actSetParentNode = nullptr, *actHideRemarks = nullptr, *actAddNode = nullptr;
    QAction *actNodeAttributes = nullptr, *actClearIcon = nullptr, *actExplorerView = nullptr;
    QAction *actAttrView = nullptr, *actIconView = nullptr, *actInsertObject = nullptr;
    QAction *actInsertPic = nullptr, *actSetMainNode = nullptr, *actRemoveLastIcon = nullptr;
    QAction *actImportFreeMind = nullptr, *actExportBmp = nullptr, *actDemoView = nullptr;
    QAction *actImportFolder = nullptr, *actClose = nullptr, *actCloseAll = nullptr;
    QAction *actHCenterNode = nullptr, *actCutNode = nullptr, *actCopyNode = nullptr;
    QAction *actPasteNode = nullptr, *actAddLinkLine = nullptr, *actAddLink = nullptr;
    QAction *actRemoveLink = nullptr, *actOpenLink = nullptr, *actViewMainNode = nullptr;
    // In table order.
    QList<QAction *> Actions() const { return FActions; }

    // The node attribute dialog, made by its command on first use.
    TfrmNodeAttributes *NodeAttributesDialog() const { return frmNodeAttributes; }

    // The menus whose items move into the host (they stay here when the host
    // lacks a menu of the name).
    QMenu *mnuFile = nullptr, *mnuEdit = nullptr, *mnuView = nullptr, *mnuTools = nullptr;

public slots:
    // Document life cycle (DiagramFileCommands.cpp).
    void actNewFileExecute();
    void actOpenExecute();
    void actSaveExecute();
    void actSaveAsExecute();
    void actCloseExecute();
    void actCloseAllExecute();
    void actImportXMindExecute();
    void actImportConceptDrawMindExecute();
    void actImportMindManagerExecute();
    void actImportFeeMindExecute();
    void actImportFolderExecute();

    // Topic editing (DiagramEditCommands.cpp).
    void actSetTopExecute();
    void actDeleteNodeExecute();
    void actAddChildExecute();
    void actAddNodeExecute();
    void actAddMainNodeExecute();
    void actModifyTextExecute();
    void actExpandedExecute();
    void actSetParentNodeExecute();
    void actSetMainNodeExecute();
    void actHCenterNodeExecute();
    void actCutNodeExecute();
    void actCopyNodeExecute();
    void actPasteNodeExecute();
    void actViewMainNodeExecute();

    // Links, link lines, icons (DiagramFormatCommands.cpp); the panel toggles
    // and the attribute dialog (DiagramPanelCommands.cpp); export
    // (DiagramExportCommand.cpp).
    void actAddLinkExecute();
    void actRemoveLinkExecute();
    void actOpenLinkExecute();
    void actAddLinkLineExecute();
    void SetLinkLine(int Tag);
    void actClearIconExecute();
    void actRemoveLastIconExecute();
    void actExportBmpExecute();
    void actExplorerViewExecute();
    void actAttrViewExecute();
    void actIconViewExecute();
    void actDemoViewExecute();
    void actNodeAttributesExecute();
    void mnuEditClick();

    // Notes (DiagramNotesCommands.cpp).
    void actBoldExecute();
    void actItalicExecute();
    void actUnderLineExecute();
    void actFontColorExecute();
    void actInsertObjectExecute();
    void actInsertPicExecute();
    void actNodeSaveExecute();
    void actHideRemarksExecute();

public:
    // Adds a topic below the selected one (IsChild) or beside it as a
    // sibling, places it and opens it for typing (DiagramEditCommands.cpp).
    void InsertNode(bool IsChild);
    // Follows last children down from ANode and pushes CurTop 20 pixels
    // below any of them that reaches past it, so a new sibling clears the
    // previous sibling's subtree.
    static void GetLevelMaxTop(const TORBGraphicNode *ANode, int &CurTop);

    // Link tests of the hyperlink and link-line commands
    // (DiagramFormatCommands.cpp).
    void CheckLink();
    bool CheckSelLinkLine();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    void CreateSidePanels();           // DiagramPanelCommands.cpp
    void DestroySidePanels();          // DiagramPanelCommands.cpp
    void DockSidePanelsAtStart();      // DiagramPanelCommands.cpp
    void CreateActions();              // DiagramCommandTable.cpp
    void CreateMenus();                // DiagramCommandTable.cpp
    void ConnectHandlers();            // DiagramCommandTable.cpp
    void MoveMenusToHost();            // DiagramCommandTable.cpp
    void FocusCurrentSheet(QWidget *form);
    void HostPageChanged(int index);
    void PlaceAddNewFileButton(QWidget *leaving);
    // Document life cycle (DiagramFileCommands.cpp). Shows the window at
    // registry position index: its page, or the floating window itself.
    void SelectWindow(int index);
    void ImportFile(const QString &Filter, const QString &Caption, TCVOpenFileType Kind);
    QString AskMapFileName(TfrmDiagram *Window, const QString &Caption);
    QWidget *DialogParent() const;

    CVPtr<ICVApplication> FIntfApp;
    TORBClipboardNode FClipboard;
    TCVImageList FIconImages;
    QPointer<TfrmDiagram> FCurWindow;
    TfrmUIRes *frmUIRes = nullptr;
    TfrmNodeAttributes *frmNodeAttributes = nullptr;
    QList<QAction *> FActions;
    QMenu *MainMenu = nullptr; // never shown; holds the four menus
    bool FListening = false;
    bool FIsFrame = false;
    bool FIsEdit = false;
    QPointer<QWidget> FFocusEdit;
    // The name the export dialog proposes for window w's picture.
    QString ProposedPictureName(TfrmDiagram *w, int entry) const;

    // The import dialogs keep their last choices between commands; the
    // save dialogs their last name (and the image export its filter entry).
    QPointer<TfrmImportFile> FImportFileDlg;
    // The map named on the command line, checked (read in full) on a worker
    // thread while the window is built; the start's open takes the result.
    std::future<bool> FStartCheck;
    QString FStartCheckPath;
    static QString StartFile();
    QPointer<TfrmImportFolder> FImportFolderDlg;
    QString FSaveDlgName;
    QString FSavePicName;
    int FSavePicFilter = 0;
};

// A menu item captioned unlike its command: triggers the command and
// follows its enabled, visible and ticked state.
QAction *ProxyAction(QAction *target, const QString &caption, QObject *parent);

// The one module of the run (nullptr before the plug-in's entry and after
// its module is gone).
extern TDMUI *DMUI;
