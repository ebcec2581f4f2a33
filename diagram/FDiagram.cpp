/*
 * A map window shows a stack of sheet boxes above a notes pane and a bottom tab bar with one tab
 * per sheet. The frame manager owns the sheets; each sheet is a scroll box holding a frame whose
 * events are routed back to this window. A tab's index is also the index of its manager item, and
 * its stacked box is found through the frame. Every add or remove therefore changes the manager
 * before the tab bar, with the bar's signals blocked wherever its change notice must not select
 * anything yet. A tab switch commits the notes pane before showing the new sheet, and the changed
 * flag is shown as an asterisk in the caption.
 */
#include "FDiagram.h"

#include "CVColor.h"
#include "CVPrompt.h"
#include "CVWorkingSet.h"
#include "DiagramIcons.h"
#include "DiagramSettings.h"
#include "FDiagramDockGrip.h"
#include "FDiagramNotesSplitter.h"
#include "FDiagramSheetTabs.h"
#include "ORBDock.h"
#include "ORBDiagramUI.h"
#include "ORBDiagramUIForm.h"
#include "ORBFrameEx.h"
#include "ORBFrameManager.h"
#include "ORBGraphicNode.h"
#include "ORBRichEdit.h"
#include "ORBScrollBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmDiagram::TfrmDiagram(bool IsInitMainNode, const TCVFrameManagerClasses &FrameManagerClasses,
                         QWidget *parent)
    : TORBSDIForm(parent), FIsInitMainNode(IsInitMainNode),
      FFrameManagerClasses(FrameManagerClasses)
{
    setObjectName(QStringLiteral("frmDiagram"));
    resize(660, 430);
    FTitle = QStringLiteral("新建图");

    // Every widget the layout adds below is created before the layout is built.
    pnlSheets = new QStackedWidget(this);
    pnlSheets->setObjectName(QStringLiteral("pnlSheets"));
    BuildMenus();
    BuildNotesPane();
    BuildSheetTabs();
    pnlDockGrip = new TDiagramDockGrip(this);
    pnlDockGrip->hide();

    // From top to bottom: the grip, the sheets (stretch 1 takes the spare height), the splitter,
    // the notes and the tabs.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlDockGrip);
    layout->addWidget(pnlSheets, 1);
    layout->addWidget(Splitter1);
    layout->addWidget(pnlRemarks);
    layout->addWidget(tsDoc);

    // Without a skin service the window is not skinned, and the tabs keep their default colours.
    if (CVPtr<ICVSkin> skin = CVServices ? CVServices->getService<ICVSkin>() : CVPtr<ICVSkin>()) {
        skin->AddSkin(this);
        static_cast<TDiagramSheetTabs *>(tsDoc)->SetColors(TColorToQColor(skin->GetGlobalColor()), Qt::white);
    }

    // The factory may return null, in which case a plain TORBFrameManager is used instead.
    FrameManager = FFrameManagerClasses.Create();
    if (!FrameManager)
        FrameManager = new TORBFrameManager;
    // The hook is set only when the manager is a TORBFrameManager; it creates a sheet for each
    // name the manager asks for.
    if (TORBFrameManager *map = MapManager())
        map->OnInitFrame = [this](TORBFrameManager *sender, const QString &name, QTabBar *&tabs,
                                  TORBGraphicFrame *&frame) { OnInitFrame(sender, name, tabs, frame); };

    if (FIsInitMainNode) {
        // Each new window takes the next DMUI->Tag, so the third new window is titled 新文档3.
        // Without DMUI every new window is numbered 1.
        const int number = DMUI ? ++DMUI->Tag : 1;
        FTitle = QStringLiteral("新文档%1").arg(number);
        for (int i = 1; i <= 3; ++i)
            AppendSheet(QStringLiteral("工作表%1").arg(i));
        // Forces tsDocChange for sheet 0, even though the first addTab already made it current.
        SelectSheet(0);
    }
    // Set directly rather than through SetIsChanged, so DMUI's button is not adjusted.
    // UpdateCaption then shows the title without an asterisk.
    FIsChanged = false;
    UpdateCaption();
    EnabledControls(false);
}

TfrmDiagram::~TfrmDiagram()
{
    // DoDestroy runs while the manager and its sheets still exist.
    DoDestroy();
    // The sheets (boxes, frames and topics) go with their manager.
    delete FrameManager;
    FrameManager = nullptr;
}

TORBFrameManager *TfrmDiagram::MapManager() const
{
    // Null when the manager is of another type; the version and remark accessors then return empty
    // strings and ignore sets.
    return dynamic_cast<TORBFrameManager *>(FrameManager);
}

// ---- caption and modified state -----------------------------------------------

void TfrmDiagram::SetTitle(const QString &value)
{
    FTitle = value;
    UpdateCaption();
}

void TfrmDiagram::SetFileName(const QString &value)
{
    FFileName = value;
    // Every existing frame gets the new name; frames added later copy FFileName in AddFrame.
    for (int i = 0; FrameManager && i < FrameManager->Count(); ++i)
        FrameManager->GetItem(i)->FileName = value;
}

void TfrmDiagram::UpdateCaption()
{
    setWindowTitle(FIsChanged ? FTitle + QLatin1Char('*') : FTitle);
    if (pnlDockGrip)
        pnlDockGrip->update();
}

void TfrmDiagram::SetIsChanged(bool Value)
{
    // Returning early keeps the caption redraw and DMUI's button adjustment to real changes only.
    if (Value == FIsChanged)
        return;
    FIsChanged = Value;
    UpdateCaption();
    if (DMUI)
        DMUI->AdjustAddNewFileButton(false);
}

QString TfrmDiagram::Version() const
{
    return MapManager() ? MapManager()->Version() : QString();
}

void TfrmDiagram::SetVersion(const QString &Value)
{
    TORBFrameManager *map = MapManager();
    // Setting the same value again does not mark the map as changed.
    if (!map || map->Version() == Value)
        return;
    map->SetVersion(Value);
    SetIsChanged(true);
}

QString TfrmDiagram::Remark() const
{
    return MapManager() ? MapManager()->Remark() : QString();
}

void TfrmDiagram::SetRemark(const QString &Value)
{
    TORBFrameManager *map = MapManager();
    if (!map || map->Remark() == Value)
        return;
    map->SetRemark(Value);
    SetIsChanged(true);
}

QString TfrmDiagram::GetFirstDocName() const
{
    TORBGraphicFrame *first = FrameManager->GetItem(0);
    // Empty when the first sheet is missing or has no topics.
    if (!first || first->Count() == 0)
        return QString();
    return first->GetItem(0)->Text();
}

// ---- sheets --------------------------------------------------------------------

int TfrmDiagram::SheetCount() const
{
    return FrameManager->Count();
}

TORBGraphicFrame *TfrmDiagram::CurrentFrame() const
{
    return FrameManager->GetItem(tsDoc->currentIndex());
}

TORBScrollBox *TfrmDiagram::BoxOf(const TORBGraphicFrame *frame)
{
    // The box a frame lives in is its owner, set when AddFrame placed it there.
    return frame ? qobject_cast<TORBScrollBox *>(frame->Owner()) : nullptr;
}

TORBScrollBox *TfrmDiagram::CurrentBox() const
{
    return BoxOf(CurrentFrame());
}

TORBGraphicFrame *TfrmDiagram::AddFrame()
{
    // The box belongs to pnlSheets and joins its stack; the frame is attached to the box through
    // SetFrame.
    auto *box = new TORBScrollBox(pnlSheets);
    box->SetColor(CVColors::clWhite);
    pnlSheets->addWidget(box);
    auto *frame = new TORBFrameEx;
    box->SetFrame(frame);
    frame->SetVertRange(3000);
    frame->SetHorzRange(3000);
    // Enter adds a topic; the wheel keeps the box's own 20-px scrolling,
    // which also gathers a touchpad's small steps.
    box->OnKeyPress = [this](TORBFrameBox *, QChar &key) { FormKeyPress(key); };

    frame->OnNodeClick = [this](TORBGraphicNode *n) { OnNodeClick(n); };
    frame->OnNodeDeactivate = [this](TORBGraphicNode *n) { OnNodeDeactivate(n); };
    frame->OnFrameClick = [this](TORBGraphicFrame *f) { OnFrameClick(f); };
    // Each frame shares this window's popup menu and the node menu from DMUI's resources when they
    // exist.
    frame->PopupMenu = PopupMenu;
    if (DMUI) {
        frame->ChildPopupMenu = DMUI->UIRes() ? DMUI->UIRes()->pmNode : nullptr;
        frame->ImageLsit = &DMUI->ilPwoer();
    }
    frame->OnNodeChanged = [this](TORBGraphicNode *n) { OnNodeChanged(n); };
    frame->OnLinkLineChanged = [this](TCVGraphic *g) { OnLinkLineChanged(g); };
    frame->OnNodeDrag = [this](TORBGraphicNode *n, TORBGraphicNode *d) { OnNodeDrag(n, d); };
    frame->OnIconClick = [this](TORBGraphicNode *n) { OnIconClick(n); };
    frame->OnFrameActive = [this](TORBGraphicFrame *f) { OnFrameActive(f); };
    frame->OnNodeDelete = [this](TORBGraphicNode *n) { OnNodeDelete(n); };
    frame->Caption.clear();
    // A sheet added after a save therefore carries the map's file name.
    frame->FileName = FFileName;
    return frame;
}

void TfrmDiagram::AppendSheet(const QString &name)
{
    TORBGraphicFrame *frame = AddFrame();
    FrameManager->Add(name, frame);
    // The tab comes last: its change notice finds the sheet registered.
    tsDoc->addTab(name);
    AdjustSheetButton();
}

void TfrmDiagram::OnInitFrame(TORBFrameManager *, const QString &SheetName, QTabBar *&TabSet,
                              TORBGraphicFrame *&Frame)
{
    const QSignalBlocker quiet(tsDoc); // the reader's sheets select nothing
    // Builds the sheet the same way AppendSheet does, but with the tab bar's signals blocked.
    Frame = AddFrame();
    FrameManager->Add(SheetName, Frame);
    tsDoc->addTab(SheetName);
    TabSet = tsDoc;
    // Because no change notice ran, the first sheet read sets the previous tab to 0 by hand.
    if (tsDoc->count() == 1)
        FPrevTab = 0;
}

void TfrmDiagram::SelectSheet(int index)
{
    if (tsDoc->currentIndex() == index)
        tsDocChange(index); // bring the sheet to the front all the same
    else
        tsDoc->setCurrentIndex(index);
}

void TfrmDiagram::tsDocChange(int NewTab)
{
    // QTabBar reports after the change; FPrevTab is the sheet being left.
    // The pane's notes go into the topic it shows, wherever it lies.
    CommitNotes();
    if (TORBGraphicFrame *frame = FrameManager->GetItem(NewTab)) {
        if (TORBScrollBox *box = BoxOf(frame))
            pnlSheets->setCurrentWidget(box);
        // The new sheet's selected topic fills the notes pane; with none selected, the pane is
        // cleared.
        if (TORBGraphicNode *selected = frame->SelNode())
            OnNodeClick(selected);
        else
            ShowNotes(nullptr);
    }
    FPrevTab = NewTab;
    AdjustSheetButton();
}

void TfrmDiagram::AdjustSheetButton()
{
    QRect r;
    // The union of the tab rectangles. With tabs spanning 0 to 179 and a 20-pixel button, left is
    // 180 + 10 = 190; with no tabs it is 10.
    for (int i = 0; i < tsDoc->count(); ++i)
        r = r.united(tsDoc->tabRect(i));
    int left = r.isNull() ? btnNewDoc->width() / 2 : r.right() + 1 + btnNewDoc->width() / 2;
    if (tsDoc->width() < left)
        left = tsDoc->width() - 3 * btnNewDoc->width();
    btnNewDoc->move(left, 2);
}

void TfrmDiagram::btnNewDocClick()
{
    // The name is numbered from the tab count, so with four tabs the new sheet is 工作表5.
    const QString name = QStringLiteral("工作表%1").arg(tsDoc->count() + 1);
    TORBGraphicFrame *frame = AddFrame();
    FrameManager->Add(name, frame);
    {
        // Blocked so tsDocChange does not run before the sheet has its main topic; the
        // setCurrentIndex below runs it.
        const QSignalBlocker quiet(tsDoc);
        tsDoc->addTab(name);
    }
    TORBScrollBox *box = BoxOf(frame);
    // The topic is centred in the size the box will have.
    FitBox(box);
    // FitBox first gives the box its final size. The topic's corner is then offset by 65 from that
    // size, halved on each axis: a 600 by 400 box puts it at (267, 167).
    AddMainNode(frame, QPoint((box->width() - 65) / 2, (box->height() - 65) / 2), true);
    // This change notice runs tsDocChange, which shows the new sheet and selects its topic.
    tsDoc->setCurrentIndex(tsDoc->count() - 1);
    SetIsChanged(true);
    AdjustSheetButton();
}

void TfrmDiagram::mnuRenameSheetClick()
{
    // FDocPt is the position of the last press or context request on the tab bar.
    const int index = tsDoc->tabAt(FDocPt);
    if (index < 0)
        return;
    const QString old = tsDoc->tabText(index);
    QString answer = old;
    if (!CVPrompt::GetText(this, QStringLiteral("重命名"),
                           QStringLiteral("请在下面文本框中输入您更改的名称："), answer))
        return; // cancelled: nothing changes
    // A blank or unchanged name leaves both the sheet and the changed flag as they were.
    if (answer.trimmed().isEmpty() || answer == old)
        return;
    FrameManager->SetItemText(index, answer);
    tsDoc->setTabText(index, answer);
    SetIsChanged(true);
    AdjustSheetButton();
}

void TfrmDiagram::mnuDelSheetClick()
{
    const int index = tsDoc->tabAt(FDocPt);
    // The last remaining sheet cannot be deleted.
    if (index < 0 || tsDoc->count() <= 1)
        return;
    const QString text = QStringLiteral("确定要删除 %1 工作区吗？").arg(tsDoc->tabText(index));
    if (CVPrompt::MessageBox(this, text, QStringLiteral("删除"), CVPrompt::MB_OKCANCEL,
                             CVPrompt::MB_ICONQUESTION) != CVPrompt::IDOK)
        return;
    RemoveSheet(index);
    SetIsChanged(true);
}

void TfrmDiagram::RemoveSheet(int index)
{
    {
        // While blocked, the manager and the tabs briefly disagree on indices. tsDocChange is run
        // only after both have dropped the sheet.
        const QSignalBlocker quiet(tsDoc);
        FrameManager->Remove(index); // frees the box, the frame and its topics
        tsDoc->removeTab(index);
        tsDoc->setCurrentIndex(0);
    }
    // Called explicitly, because the blocked setCurrentIndex emitted nothing even when sheet 0 was
    // not current before.
    tsDocChange(0);
}

void TfrmDiagram::pmDocPopupAt(const QPoint &pt)
{
    const int index = tsDoc->tabAt(pt);
    // Every item is disabled away from a tab, then adding is re-enabled; over the only tab,
    // deleting stays disabled.
    for (QAction *a : pmDoc->actions())
        a->setEnabled(index >= 0);
    mnuAddSheet->setEnabled(true);
    if (index >= 0 && tsDoc->count() == 1)
        mnuDelSheet->setEnabled(false);
}

void TfrmDiagram::PopupMenuPopup()
{
    // The action's tick means the notes are hidden, so it shows the opposite of the pane's open
    // state.
    if (DMUI)
        DMUI->actHideRemarks->setChecked(!IsRemarksOpen());
}

void TfrmDiagram::BuildMenus()
{
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    if (DMUI) {
        // A proxy with its own caption and mnemonic for this menu, standing for DMUI's add-topic
        // command.
        QAction *n1 = ProxyAction(DMUI->actAddMainNode, QStringLiteral("添加新主题(&N)"), PopupMenu);
        n1->setObjectName(QStringLiteral("N1"));
        PopupMenu->addAction(n1);
        PopupMenu->addSeparator();
        PopupMenu->addAction(DMUI->actViewMainNode);
        PopupMenu->addAction(DMUI->actHideRemarks);
        PopupMenu->addSeparator();
        PopupMenu->addAction(DMUI->actExplorerView);
        PopupMenu->addAction(DMUI->actDemoView);
        PopupMenu->addAction(DMUI->actIconView);
        PopupMenu->addAction(DMUI->actAttrView);
    }
    connect(PopupMenu, &QMenu::aboutToShow, this, &TfrmDiagram::PopupMenuPopup);

    pmDoc = new QMenu(this);
    pmDoc->setObjectName(QStringLiteral("pmDoc"));
    mnuAddSheet = pmDoc->addAction(QStringLiteral("添加工作表"), this, &TfrmDiagram::btnNewDocClick);
    mnuAddSheet->setObjectName(QStringLiteral("mnuAddSheet"));
    mnuRenameSheet = pmDoc->addAction(QStringLiteral("重命名工作表"), this,
                                      &TfrmDiagram::mnuRenameSheetClick);
    mnuRenameSheet->setObjectName(QStringLiteral("mnuRenameSheet"));
    pmDoc->addSeparator()->setObjectName(QStringLiteral("N4"));
    mnuDelSheet = pmDoc->addAction(QStringLiteral("删除工作表"), this, &TfrmDiagram::mnuDelSheetClick);
    mnuDelSheet->setObjectName(QStringLiteral("mnuDelSheet"));
}

int TfrmDiagram::tsDocGetImageIndex(int) const
{
    // Every tab gets image index 0.
    return 0;
}

void TfrmDiagram::BuildSheetTabs()
{
    auto *tabs = new TDiagramSheetTabs(this);
    tabs->OnGetImageIndex = [this](int index) { return tsDocGetImageIndex(index); };
    tsDoc = tabs;
    tsDoc->setObjectName(QStringLiteral("tsDoc"));
    tsDoc->setShape(QTabBar::RoundedSouth);
    tsDoc->setExpanding(false);
    tsDoc->setDrawBase(false);
    tsDoc->setFixedHeight(25);
    tsDoc->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tsDoc->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter records press positions for the sheet menu and keeps the add button placed when
    // the bar resizes or lays out again.
    tsDoc->installEventFilter(this);
    connect(tsDoc, &QTabBar::currentChanged, this, &TfrmDiagram::tsDocChange);
    connect(tsDoc, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        FDocPt = pos;
        pmDocPopupAt(pos);
        pmDoc->popup(tsDoc->mapToGlobal(pos));
    });

    // A child of the tab bar, so AdjustSheetButton's coordinates are in the bar's own space.
    btnNewDoc = new QToolButton(tsDoc);
    btnNewDoc->setObjectName(QStringLiteral("btnNewDoc"));
    btnNewDoc->setAutoRaise(true);
    btnNewDoc->setIcon(DiagramIcons::AddSheet());
    btnNewDoc->setToolTip(QStringLiteral("添加工作表"));
    btnNewDoc->setFixedSize(20, 20);
    btnNewDoc->move(10, 2);
    connect(btnNewDoc, &QToolButton::clicked, this, &TfrmDiagram::btnNewDocClick);
}

bool TfrmDiagram::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tsDoc) {
        if (event->type() == QEvent::MouseButtonPress)
            FDocPt = static_cast<QMouseEvent *>(event)->position().toPoint();
        else if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            AdjustSheetButton();
    }
    return TORBSDIForm::eventFilter(watched, event);
}

void TfrmDiagram::resizeEvent(QResizeEvent *event)
{
    TORBSDIForm::resizeEvent(event);
    AdjustBottomButton();
    AdjustSheetButton();
}

void TfrmDiagram::keyPressEvent(QKeyEvent *event)
{
    // The window's own key press: when it holds the focus itself. Keys that
    // a sheet box or another control passes on were theirs, not the window's.
    if (QApplication::focusWidget() == this && !event->text().isEmpty()) {
        // Only the first character of the key's text is handed to FormKeyPress.
        QChar key = event->text().at(0);
        FormKeyPress(key);
        // FormKeyPress clears the key to say it was handled; otherwise the base class sees the
        // event.
        if (key.isNull()) {
            event->accept();
            return;
        }
    }
    TORBSDIForm::keyPressEvent(event);
}

void TfrmDiagram::showEvent(QShowEvent *event)
{
    TORBSDIForm::showEvent(event);
    // Only the first show closes the pane: a tab switch shows the window
    // again and must leave the pane as the user set it.
    if (!FShown) {
        FShown = true;
        edtMemo->SetAutoCheckLink(true);
        // When the settings do not ask for expanded remarks, an open pane is closed on this first
        // show.
        if (!DiagramExpandRemark() && IsRemarksOpen())
            btnBottomClick();
    }
    // Every show ends by handing freed memory back to the system, once the
    // event loop is idle again (never on the way to the first paint).
    CVWorkingSet::TrimSoon();
}

std::unique_ptr<TORBTransparentDragDockObject> TfrmDiagram::FormStartDock()
{
    return std::make_unique<TORBTransparentDragDockObject>(this);
}

void TfrmDiagram::DockStateChanged()
{
    // The grip, which UpdateCaption repaints, is shown only while the window floats.
    const bool floating = IsFloating();
    pnlDockGrip->setVisible(floating);
    if (!DMUI)
        return;
    // The commands' keys (Ctrl+S, Del, F2 ...) work in the window that has
    // the focus: in a floating window through the window's own list.
    for (QAction *a : DMUI->Actions()) {
        // When the window docks again, the actions are removed, so no key is claimed twice.
        if (floating)
            addAction(a);
        else
            removeAction(a);
    }
}
