#pragma once
// The window of one open map, hosted as a document page. Each sheet is a
// TORBScrollBox around a TORBFrameEx; they are stacked so only the selected
// one shows. The tab bar at the bottom picks the sheet and the notes pane
// above it edits the selected topic's notes. The frame manager owns the
// sheets, and tab i, its entry i and sheet i always mean the same sheet.
//
//   auto *w = new TfrmDiagram(true, CVFrameManagerClassOf(oftCorvanta));
//   w->DoCreate(); // registers; the host docks and activates it
#include "CVNodeRef.h"
#include "ORBBaseFrameManager.h"
#include "ORBSDIForm.h"

#include <QPoint>
#include <QPointer>

class QComboBox;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QTextEdit;
class QToolBar;
class QToolButton;
class QAction;
class TCVGraphic;
class TDiagramDockGrip;
class TDiagramNotesSplitter;
class TORBFrameBox;
class TORBFrameManager;
class TORBGraphicFrame;
class TORBGraphicNode;
class TORBMainNode;
class TORBRichEdit;
class TORBScrollBox;

class TfrmDiagram : public TORBSDIForm
{
    Q_OBJECT

public:
    // IsInitMainNode: a new map (three sheets, central topics at the first
    // activation); otherwise a window that a reader fills through
    // OnInitFrame.
    TfrmDiagram(bool IsInitMainNode, const TCVFrameManagerClasses &FrameManagerClasses,
                QWidget *parent = nullptr);
    ~TfrmDiagram() override;

    // --- document -------------------------------------------------------------------
    TORBBaseFrameManager *FrameManager = nullptr;
    // The own-format manager (or an importer's), nullptr for another kind.
    TORBFrameManager *MapManager() const;
    QString FileName() const { return FFileName; }
    // Also the file name of every sheet: relative file links are read
    // against its folder.
    void SetFileName(const QString &value);
    // The caption without the modified mark; the window's caption is the
    // title followed by "*" while the map is modified.
    QString Title() const { return FTitle; }
    void SetTitle(const QString &value);
    bool IsChanged() const { return FIsChanged; }
    void SetIsChanged(bool Value);
    // While its file is read, the topics being made change nothing.
    void SetReading(bool Value) { FReading = Value; }
    QString Version() const;
    void SetVersion(const QString &Value);
    QString Remark() const;
    void SetRemark(const QString &Value);
    QString GetFirstDocName() const;

    // --- sheets ---------------------------------------------------------------------
    QTabBar *tsDoc = nullptr;
    QToolButton *btnNewDoc = nullptr;
    int SheetCount() const;
    TORBGraphicFrame *CurrentFrame() const;
    TORBScrollBox *CurrentBox() const;
    static TORBScrollBox *BoxOf(const TORBGraphicFrame *frame);
    TORBGraphicFrame *AddFrame();
    void OnInitFrame(TORBFrameManager *Sender, const QString &SheetName, QTabBar *&TabSet,
                     TORBGraphicFrame *&Frame);
    // Reads a file of an import kind into a new sheet named Name (the folder
    // dialog's options taken from AImportDlg; View is not used). On failure
    // the new tab and sheet go again and the reader's error is raised; the
    // modified state stays as it was (FDiagramDocument.cpp).
    void NewSheetByFileName(const QString &Name, const QString &FileName, int OpenType,
                            TORBScrollBox *View, QObject *AImportDlg);
    void SelectSheet(int index);
    void AdjustSheetButton();
    // Every sheet tab shows image 0 of the editor's pictures.
    int tsDocGetImageIndex(int TabIndex) const;

    // Tab menu: the commands act on the tab under DocPoint (tab-bar coordinates).
    QMenu *pmDoc = nullptr;
    QAction *mnuAddSheet = nullptr, *mnuRenameSheet = nullptr, *mnuDelSheet = nullptr;
    QPoint DocPoint() const { return FDocPt; }
    void SetDocPoint(const QPoint &pt) { FDocPt = pt; }
    // Enables the tab menu's items for the tab under pt.
    void pmDocPopupAt(const QPoint &pt);
    void btnNewDocClick();
    void mnuRenameSheetClick();
    void mnuDelSheetClick();

    // Sheet background menu.
    QMenu *PopupMenu = nullptr;
    void PopupMenuPopup();

    // --- document life (FDiagramDocument.cpp) ---------------------------------------
    // The close question: true when the window may close (not modified, No,
    // or Yes and saved); false for Cancel or a cancelled save dialog.
    // Raises CVError when the save fails.
    bool FormCloseQuery();
    // Shows a sheet's first central topic in the middle of its box, or the
    // middle of the sheet when it has none.
    void ScrollToFirstTopic(TORBGraphicFrame *frame);

    // --- topics (FDiagramTopicEvents.cpp) -------------------------------------------
    void InitMainNode();
    TORBMainNode *AddMainNode(TORBGraphicFrame *Frame, const QPoint &Pt, bool Selected);
    void EnabledControls(bool Value);
    void OnNodeClick(TORBGraphicNode *Sender);
    void OnNodeDeactivate(TORBGraphicNode *Sender);
    void OnFrameClick(TORBGraphicFrame *Sender);
    void OnFrameActive(TORBGraphicFrame *Sender);
    void OnNodeChanged(TORBGraphicNode *Sender);
    void OnLinkLineChanged(TCVGraphic *Sender);
    // A topic dropped or pasted on DestNode becomes its last child (FDiagramNodeDrag.cpp).
    void OnNodeDrag(TORBGraphicNode *Sender, TORBGraphicNode *DestNode);
    void OnIconClick(TORBGraphicNode *Sender);
    void AddNodeHint(TORBGraphicNode *Node);
    // Enter on a sheet adds a child to a central topic, else a sibling.
    void FormKeyPress(QChar &Key);

    // --- notes pane -----------------------------------------------------------------
    QWidget *pnlRemarks = nullptr;
    QComboBox *cbbFont = nullptr;
    QComboBox *cbbFontSize = nullptr;
    QToolBar *tb = nullptr;
    QToolButton *btnSave = nullptr;
    TORBRichEdit *edtMemo = nullptr;
    QLabel *lblNotesState = nullptr; // says why a note is shown read-only
    TDiagramNotesSplitter *Splitter1 = nullptr;
    QToolButton *btnBottom = nullptr;
    bool IsRemarksOpen() const;
    void btnBottomClick();
    void AdjustBottomButton();

    // What the pane shows and writes back (FDiagramNotesPane.cpp). The pane
    // holds the topic it shows and writes only there.
    TORBGraphicNode *NotesNode() const { return FNotesNode.Get(); }
    // Shows a topic's notes (none: empties the pane and holds no topic).
    void ShowNotes(TORBGraphicNode *Node);
    // Writes the pane back into its topic as one operation: stored form,
    // digest comparison, notes, hint, modified state; only when the user
    // changed the pane since it took the topic. Runs before save, save as,
    // the close question, an import into a new sheet and a sheet switch.
    void CommitNotes();
    void TextToRtf(const QString &Text, TORBRichEdit *Edit);
    QString RtfToText(TORBRichEdit *Edit) const;
    void OnNodeDelete(TORBGraphicNode *Sender);
    QMenu *pmEdit = nullptr;
    QAction *N10 = nullptr, *R1 = nullptr, *X1 = nullptr, *C1 = nullptr, *P1 = nullptr,
            *D1 = nullptr, *A1 = nullptr;
    void pmEditPopup();
    void cbbFontChange();
    void cbbFontSizeChange();
    void edtOnMouseDown(QObject *Sender, Qt::MouseButton Button, const QPoint &At);
    void OnUrlClick(QObject *Sender, const QString &Url);

    // --- docking ----------------------------------------------------------------------
    // The strip by which a floating window is dragged back (hidden while
    // the window is a page).
    TDiagramDockGrip *pnlDockGrip = nullptr;
    // A docking drag of this window shows the translucent preview.
    std::unique_ptr<TORBTransparentDragDockObject> FormStartDock() override;

protected:
    // Floating: the strip shows and the editor's command keys work in the
    // window; docked: the host's menus and toolbar carry them again.
    void DockStateChanged() override;
    // Asks FormCloseQuery; a failed save shows its message and refuses. The
    // window is freed by Qt::WA_DeleteOnClose once it has closed; a bare
    // close event (the host asking before it quits) only asks.
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildNotesPane();
    void BuildSheetTabs();
    void BuildMenus();
    void tsDocChange(int NewTab);
    void AppendSheet(const QString &name);
    void RemoveSheet(int index);
    void UpdateCaption();
    void SettleLayout();
    // Gives a sheet's box the size of the sheet area, laid out even while
    // it is hidden behind the front one.
    void FitBox(TORBScrollBox *box);
    void NotesEdited();

    bool FIsInitMainNode = false;
    bool FIsInit = true;
    bool FShown = false;
    bool FIsChanged = false;
    bool FReading = false;
    QPoint FDocPt;
    QString FFileName;
    QString FTitle;
    TCVFrameManagerClasses FFrameManagerClasses;
    QStackedWidget *pnlSheets = nullptr;
    int FPrevTab = -1;
    TCVNodeRef FNotesNode;
    bool FNotesReadOnly = false;  // past a limit: never written back
    bool FNotesKeepStored = false; // not fully modelled: kept until changed
    bool FLoadingNotes = false;
};
