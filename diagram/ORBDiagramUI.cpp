#include "ORBDiagramUI.h"

#include "CVCategoryButtons.h"
#include "CVFileAssociation.h"
#include "CVFileValidators.h"
#include "CVFontTable.h"
#include "CVStartRead.h"
#include "CVTopicHandOver.h"
#include "DiagramSettings.h"
#include "FAttrIcon.h"
#include "FAttrTools.h"
#include "ORBAttrListBox.h"
#include "FDiagram.h"
#include "FImportFile.h"
#include "FImportFolder.h"
#include "ORBDiagramUIForm.h"
#include "ORBGraphicFrame.h"
#include "ORBInplaceEdit.h"
#include "ORBScrollBox.h"
#include "ORBSDIManager.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

TDMUI *DMUI = nullptr;

namespace {
QStringList startArguments;
bool refreshDesktopCaches = true;
} // namespace

TDMUI::TDMUI(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DMUI"));
    // Reading the command line's map overlaps building the window; the
    // reader keeps what the check read (TCVParsedMapCache).
    FStartCheckPath = StartFile();
    if (!FStartCheckPath.isEmpty()) {
        // The titles are measured on the check's threads too, in the faces
        // the topics will use.
        CV_LoadStandInFonts();
        FStartCheck = CVStartRead::Adopt(FStartCheckPath); // begun as the program started
        if (!FStartCheck.valid()) {
            CVStartRead::Begin(FStartCheckPath);
            FStartCheck = CVStartRead::Adopt(FStartCheckPath);
        }
    }
    CreateActions();
    CreateMenus();
    ConnectHandlers();
    // A paste that completes a cut is a move: the copy keeps what the
    // cut branch had (DiagramEditCommands.cpp).
    FClipboard.OnCutPasted = &CV_HandOverBranch;
    DataModuleCreate();
}

TDMUI::~TDMUI()
{
    DataModuleDestroy();
    delete MainMenu; // the four menus, their separators, proxies and sub-menus
    MainMenu = nullptr;
    if (DMUI == this)
        DMUI = nullptr;
}

bool TDMUI::QueryInterface(const QUuid &iid, void **obj)
{
    return cvQueryInterfaces<ICVSDINotify>(this, iid, obj);
}

void TDMUI::DataModuleCreate()
{
    if (!CVServices || !(FIntfApp = CVServices->getService<ICVApplication>()))
        return; // no host: the module stays inert
    if (ORBSDIManager) {
        ORBSDIManager->AddNotifier(this);
        FListening = true;
    }
    frmUIRes = new TfrmUIRes(this, FIntfApp->GetMainForm(), FIntfApp->GetTabSet());
    FIntfApp->SetToolbar(frmUIRes->tbDiagram);
    // The pages "图形" and "窗口" after the host's "常规"; they read
    // "Diagram.ini", which the side panels consult too.
    CreateDiagramSettingsPages(FIntfApp->GetMainForm());
    CreateSidePanels();
    MoveMenusToHost();
    if (QTabWidget *tabs = FIntfApp->GetTabSet())
        connect(tabs, &QTabWidget::currentChanged, this, &TDMUI::HostPageChanged);
    // Ins adds a topic only from a sheet or its in-place editor.
    qApp->installEventFilter(this);
}

void TDMUI::DataModuleDestroy()
{
    qApp->removeEventFilter(this);
    delete FImportFileDlg.data();
    delete FImportFolderDlg.data();
    // The pages leave the host's settings dialog while its services are
    // there; the window page writes its values.
    DestroyDiagramSettingsPages();
    if (FIntfApp && FIntfApp->GetToolbar() == (frmUIRes ? frmUIRes->tbDiagram : nullptr))
        FIntfApp->SetToolbar(nullptr);
    // The side panels, the toolbar, the add-document button and the docks
    // leave the main window now, while this module's code is loaded.
    DestroySidePanels();
    delete frmUIRes;
    frmUIRes = nullptr;
    if (FListening && ORBSDIManager)
        ORBSDIManager->RemoveNotifier(this);
    FListening = false;
    FIntfApp = nullptr;
}

// ---- listener ---------------------------------------------------------------------

void TDMUI::OnAdd(QWidget *form)
{
    EnabledControl(true);
    AdjustAddNewFileButton(false);
    // The host has docked and selected the window: give its sheet the focus,
    // so that it becomes the active document at once.
    FocusCurrentSheet(form);
}

void TDMUI::OnRemove(QWidget *form)
{
    if (ORBSDIManager && ORBSDIManager->Count() < 2)
        EnabledControl(false);
    if (form == FCurWindow)
        FCurWindow = nullptr;
    PlaceAddNewFileButton(form);
}

void TDMUI::OnActivate(QWidget *form)
{
    FCurWindow = qobject_cast<TfrmDiagram *>(form);
    if (FCurWindow)
        FCurWindow->InitMainNode();
}

void TDMUI::OnDeactivate(QWidget *)
{
    CheckPaste();
}

void TDMUI::OnChangeText(QWidget *) {}

void TDMUI::SetStartArguments(const QStringList &arguments)
{
    startArguments = arguments;
}

void TDMUI::SetRefreshDesktopCaches(bool refresh)
{
    refreshDesktopCaches = refresh;
}

void TDMUI::OnSoftStart()
{
    DockSidePanelsAtStart();
    // The association is written at every start, whatever the settings say.
    CVFileAssociation association;
    association.SetRefreshDesktopCaches(refreshDesktopCaches);
    association.Assign();

    const QString first = StartFile();
    if (!first.isEmpty())
        OpenDocFile(first, oftCorvanta, false); // a failure reaches the default handler
    else
        actNewFileExecute();
}

QString TDMUI::StartFile()
{
    const QStringList args =
        startArguments.isEmpty() ? QCoreApplication::arguments() : startArguments;
    const QString first = args.value(1);
    return !first.isEmpty() && QFileInfo(first).isFile() ? first : QString();
}

void TDMUI::HostPageChanged(int index)
{
    if (index >= 0 && FIntfApp && FIntfApp->GetTabSet())
        FocusCurrentSheet(FIntfApp->GetTabSet()->widget(index));
}

void TDMUI::FocusCurrentSheet(QWidget *form)
{
    auto *w = qobject_cast<TfrmDiagram *>(form);
    if (!w)
        return;
    if (TORBScrollBox *box = w->CurrentBox())
        box->setFocus(Qt::OtherFocusReason);
}

// ---- command states ---------------------------------------------------------------

void TDMUI::EnabledControl(bool Value)
{
    if (frmAttrTools)
        frmAttrTools->lbAttr->setEnabled(Value);
    if (frmAttrIcon)
        frmAttrIcon->cbTools->setEnabled(Value);
    for (QAction *a : {actSetTop, actDeleteNode, actAddChild, actSave, actSaveAs, actClose,
                       actCloseAll, actModifyText, actAddMainNode, actSetParentNode, actExpanded,
                       actAddNode, actNodeAttributes, actExportBmp, actCutNode, actCopyNode,
                       actAddLink, actRemoveLink})
        a->setEnabled(Value);
    CheckPaste();
}

void TDMUI::AdjustAddNewFileButton(bool ADec)
{
    QTabWidget *tabs = FIntfApp ? FIntfApp->GetTabSet() : nullptr;
    PlaceAddNewFileButton(ADec && tabs && tabs->count() > 0 ? tabs->widget(tabs->count() - 1) : nullptr);
}

void TDMUI::PlaceAddNewFileButton(QWidget *leaving)
{
    if (!frmUIRes || !FIntfApp || !FIntfApp->GetTabSet())
        return;
    QTabWidget *tabs = FIntfApp->GetTabSet();
    QTabBar *bar = tabs->tabBar();
    QToolButton *button = frmUIRes->btnAddNewDoc;
    // The last page that stays (pages are found by identity: a window that
    // goes may be a floating one, or not the last page).
    int last = tabs->count() - 1;
    if (last >= 0 && tabs->widget(last) == leaving)
        --last;
    int x = 0;
    if (last >= 0) {
        const QRect r = bar->tabRect(last);
        x = bar->mapTo(tabs, QPoint(r.right() + 1, 0)).x();
    }
    // More tabs than fit (the row shows its scroll arrows at its right
    // end): the space kept free right of the row, wherever the row scrolls.
    const int barEnd = bar->geometry().right() + 1;
    const int reserved = qMax(barEnd + 2, tabs->width() - button->width() - 2);
    const bool overflow = bar->sizeHint().width() > bar->width();
    const int left = overflow ? reserved : qMin(x + 5, reserved);
    button->move(qMax(0, left), 3);
    button->raise();
}

// ---- the current window and its selection -------------------------------------------

TfrmDiagram *TDMUI::CurrentWindow() const
{
    if (FCurWindow)
        return FCurWindow;
    if (!ORBSDIManager || ORBSDIManager->Count() < 1)
        return nullptr;
    // The registry's active window, else the host's current page: both by
    // identity, as windows may float.
    if (auto *active = qobject_cast<TfrmDiagram *>(ORBSDIManager->ActiveForm()))
        return active;
    QTabWidget *tabs = FIntfApp ? FIntfApp->GetTabSet() : nullptr;
    return tabs ? qobject_cast<TfrmDiagram *>(tabs->currentWidget()) : nullptr;
}

TORBGraphicFrame *TDMUI::CurrentFrame() const
{
    TfrmDiagram *w = CurrentWindow();
    return w ? w->CurrentFrame() : nullptr;
}

TORBGraphicNode *TDMUI::SelectNode() const
{
    TORBGraphicFrame *frame = CurrentFrame();
    return frame ? frame->SelNode() : nullptr;
}

int TDMUI::SelectCount() const
{
    TORBGraphicFrame *frame = CurrentFrame();
    return frame ? frame->SelCount() : 0;
}

void TDMUI::ShowTip(const QString &Text)
{
    if (!FIntfApp || !FIntfApp->GetStatusBar())
        return;
    QStatusBar *bar = FIntfApp->GetStatusBar();
    if (auto *panel0 = bar->findChild<QLabel *>(QStringLiteral("Panel0")))
        panel0->setText(Text);
    else
        bar->showMessage(Text);
}

void TDMUI::CheckFocus()
{
    FIsFrame = false;
    FIsEdit = false;
    FFocusEdit = nullptr;
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    // A sheet: its box or the box's viewport.
    if (qobject_cast<TORBScrollBox *>(focus)
        || (focus->parentWidget() && qobject_cast<TORBScrollBox *>(focus->parentWidget())
            && static_cast<TORBScrollBox *>(focus->parentWidget())->viewport() == focus)) {
        FIsFrame = true;
        return;
    }
    // A text field, also the edit part of a combo or spin box.
    QWidget *edit = nullptr;
    if (auto *combo = qobject_cast<QComboBox *>(focus))
        edit = combo->lineEdit();
    else if (qobject_cast<QAbstractSpinBox *>(focus))
        edit = focus->findChild<QLineEdit *>();
    else if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus)
             || qobject_cast<QPlainTextEdit *>(focus))
        edit = focus;
    if (edit) {
        FIsEdit = true;
        FFocusEdit = edit;
    }
}

void TDMUI::CheckPaste()
{
    CheckFocus();
    if (FIsFrame)
        actPasteNode->setEnabled(FClipboard.GetIsPaste(SelectNode()));
    else if (FIsEdit)
        actPasteNode->setEnabled(true);
}

bool TDMUI::eventFilter(QObject *watched, QEvent *event)
{
    // Ins is the add-child shortcut only where topics are edited: on a sheet
    // or in its in-place editor. Elsewhere (the notes, any other text field)
    // the key goes to the focused widget, and the shortcut does not run.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier
            && watched == QApplication::focusWidget()) {
            auto *w = qobject_cast<QWidget *>(watched);
            const bool onSheet = qobject_cast<TORBScrollBox *>(w)
                                 || (w && qobject_cast<TORBScrollBox *>(w->parentWidget()))
                                 || qobject_cast<TORBInplaceEdit *>(w);
            if (!onSheet) {
                event->accept();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
