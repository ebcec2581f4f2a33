/*
 * Builds the editor's widgets on the host's main window and keeps them placed. The constructor
 * makes the toolbar, the topic menu and the add-document button, reserves a corner of the tab
 * control for that button, and installs itself as event filter on the tab control, its tab bar and
 * the main window. Side panels come in through DockPanel, which records each one in FDocks and
 * filters its events as well. eventFilter turns a burst of tab-row moves into one deferred button
 * placement and puts a dock back to its width after a refused drag. The destructor deletes the
 * tracked docks and every widget built here, detaching the corner reserve first.
 */
#include "ORBDiagramUIForm.h"

#include "DiagramIcons.h"
#include "ORBDiagramClasses.h"
#include "ORBDiagramUI.h"
#include "ORBDockDragPreview.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QResizeEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <utility>

namespace {
// An empty corner widget of the host's page control: the tab row ends
// before it, and btnAddNewDoc stands in it when the tabs do not fit.
class TabRowReserve : public QWidget
{
public:
    TabRowReserve(int width, QWidget *parent) : QWidget(parent), FWidth(width)
    {
        setObjectName(QStringLiteral("pnlTabRowReserve"));
        // Clicks pass through, so the reserve never takes them from btnAddNewDoc when the button
        // is placed over it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Only the width counts, the button's width plus 6 px. A height of 1 asks the tab control for
    // no extra height.
    QSize sizeHint() const override { return QSize(FWidth, 1); }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    int FWidth;
};
} // namespace

TfrmUIRes::TfrmUIRes(TDMUI *module, QMainWindow *mainForm, QTabWidget *tabSet)
    : QObject(module), FModule(module), FMainForm(mainForm), FTabSet(tabSet)
{
    // BackColor is static, so every dock title bar shares it. Without the service or a skin, the
    // title bars keep their default colour.
    if (CVPtr<ICVSkin> skin = CVServices ? CVServices->getService<ICVSkin>() : CVPtr<ICVSkin>())
        TORBDockTitleBar::BackColor = skin->GetGlobalColor();

    CreateToolbar();
    CreatePmNode();

    btnAddNewDoc = new QToolButton(tabSet);
    btnAddNewDoc->setObjectName(QStringLiteral("btnAddNewDoc"));
    btnAddNewDoc->setAutoRaise(true);
    btnAddNewDoc->setIcon(DiagramIcons::AddDocument());
    btnAddNewDoc->setToolTip(QStringLiteral("添加新文件"));
    // With this size the reserve made below is 23 + 6 = 29 px wide.
    btnAddNewDoc->setGeometry(0, 3, 23, 22);
    // Without a tab control the button has no parent, so it would be a top-level window; it is
    // kept hidden.
    btnAddNewDoc->setVisible(tabSet != nullptr);
    connect(btnAddNewDoc, &QToolButton::clicked, this, &TfrmUIRes::btnAddNewDocClick);
    // When the host has already set a corner widget, that widget is left in place and no reserve
    // is made.
    if (tabSet && !tabSet->cornerWidget(Qt::TopRightCorner)) {
        FTabRowReserve = new TabRowReserve(btnAddNewDoc->width() + 6, tabSet);
        tabSet->setCornerWidget(FTabRowReserve, Qt::TopRightCorner);
        FTabRowReserve->show();
    }
    if (tabSet) {
        // The button follows the row: tabs added, captions grown, the
        // window resized.
        tabSet->installEventFilter(this);
        tabSet->tabBar()->installEventFilter(this);
    }

    // Without a main window the toolbar is never added anywhere and the drag end is not watched.
    if (mainForm) {
        mainForm->addToolBar(Qt::TopToolBarArea, tbDiagram);
        mainForm->installEventFilter(this); // the end of an area's drag
        TORBDockDragPreview::Install(mainForm);
    }
}

TfrmUIRes::~TfrmUIRes()
{
    // What sits on the host's controls goes now, while this module's code
    // is still loaded.
    for (const QPointer<QDockWidget> &dock : FDocks)
        delete dock.data();
    // The corner is cleared only if it still holds this reserve, so a corner widget the host set
    // later stays.
    if (FTabSet && FTabRowReserve && FTabSet->cornerWidget(Qt::TopRightCorner) == FTabRowReserve)
        FTabSet->setCornerWidget(nullptr, Qt::TopRightCorner);
    delete FTabRowReserve.data();
    delete btnAddNewDoc;
    delete tbDiagram;
    // pmNode was made without a parent, so nothing else deletes it.
    delete pmNode;
}

void TfrmUIRes::CreateToolbar()
{
    // The title is what the main window's menu of bars and panels shows.
    tbDiagram = new QToolBar(QStringLiteral("工具栏"), FMainForm);
    tbDiagram->setObjectName(QStringLiteral("tbDiagram"));
    tbDiagram->setMovable(false);
    tbDiagram->setFloatable(false);
    tbDiagram->setIconSize(QSize(32, 32));
    tbDiagram->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Without a main window the colours come from a default palette.
    tbDiagram->setStyleSheet(ToolbarStyleSheet(FMainForm ? FMainForm->palette() : QPalette()));
    // Each nullptr in this list becomes a separator.
    QAction *buttons[] = {FModule->actNewFile, nullptr, FModule->actOpen, nullptr,
                          FModule->actSave, nullptr, FModule->actAddMainNode,
                          FModule->actAddNode, FModule->actAddChild, nullptr,
                          FModule->actDeleteNode};
    for (QAction *a : buttons) {
        if (!a) {
            tbDiagram->addSeparator();
            continue;
        }
        tbDiagram->addAction(a);
        // widgetForAction can return null, so only a button that exists gets its fixed 39 x 38
        // size.
        if (QWidget *button = tbDiagram->widgetForAction(a))
            button->setFixedSize(39, 38);
    }
}

QString TfrmUIRes::ToolbarStyleSheet(const QPalette &palette)
{
    const QColor start = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor end = palette.color(QPalette::Active, QPalette::Button);
    // Every selector is scoped to the object name tbDiagram, so the host's own toolbars keep their
    // look. %1, the highlight colour, is the top stop and %2, the button colour, is the bottom;
    // name() gives #rrggbb.
    return QStringLiteral(
               "QToolBar#tbDiagram { border: none; padding: 1px 2px; spacing: 0px;"
               " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2); }"
               "QToolBar#tbDiagram::separator { width: 8px; }"
               "QToolBar#tbDiagram QToolButton { background: transparent; border: 1px solid transparent;"
               " border-radius: 3px; padding: 2px; }"
               "QToolBar#tbDiagram QToolButton:hover { background: rgba(255, 255, 255, 110);"
               " border-color: rgba(255, 255, 255, 190); }"
               "QToolBar#tbDiagram QToolButton:pressed { background: rgba(0, 0, 0, 40); }")
        .arg(start.name(), end.name());
}

void TfrmUIRes::CreatePmNode()
{
    // No parent is given; the destructor deletes the menu.
    pmNode = new QMenu;
    pmNode->setObjectName(QStringLiteral("pmNode"));
    connect(pmNode, &QMenu::aboutToShow, this, &TfrmUIRes::pmNodePopup);
    TDMUI *m = FModule;
    // Every tagged item reaches N24Click, which passes the item's tag to SetLinkLine. The items
    // are appended to FLinkLineItems in creation order, so their list index equals their tag.
    auto tagged = [this](QMenu *menu, const char *name, const QString &caption, int tag) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setData(tag);
        connect(a, &QAction::triggered, this, &TfrmUIRes::N24Click);
        FLinkLineItems.append(a);
        return a;
    };
    pmNode->addAction(m->actModifyText);
    pmNode->addSeparator();
    pmNode->addAction(m->actAddChild);
    pmNode->addAction(m->actAddNode);
    pmNode->addSeparator();
    pmNode->addAction(m->actCutNode);
    pmNode->addAction(m->actCopyNode);
    // N21 and L1 are the module's own actions, not copies, so enabling one of them here changes it
    // everywhere it appears.
    N21 = m->actPasteNode;
    pmNode->addAction(N21);
    pmNode->addAction(m->actDeleteNode);
    pmNode->addSeparator();
    L1 = m->actAddLinkLine;
    pmNode->addAction(L1);
    N24 = tagged(pmNode, "N24", QStringLiteral("删除所选节点间连接线(&D)"), 0);
    QMenu *lines = pmNode->addMenu(QStringLiteral("连接线(&L)"));
    lines->setObjectName(QStringLiteral("N23"));
    N23 = lines->menuAction();
    tagged(lines, "C1", QStringLiteral("连线颜色(&C)..."), 1);
    lines->addSeparator();
    tagged(lines, "N26", QStringLiteral("———————"), 2);
    tagged(lines, "N27", QStringLiteral("<——————"), 3);
    tagged(lines, "N28", QStringLiteral("——————>"), 4);
    tagged(lines, "N29", QStringLiteral("<——————>"), 5);
    lines->addSeparator();
    QMenu *styles = lines->addMenu(QStringLiteral("连线样式(&S)"));
    styles->setObjectName(QStringLiteral("S1"));
    tagged(styles, "N32", QStringLiteral("————————"), 6);
    tagged(styles, "N34", QStringLiteral("——   ——   ——"), 7);
    tagged(styles, "N33", QStringLiteral("...................."), 8);
    tagged(styles, "N35", QStringLiteral("－ · － · － · －"), 9);
    tagged(styles, "N36", QStringLiteral("－ ·· － ·· － ·· －"), 10);
    QMenu *widths = lines->addMenu(QStringLiteral("连线宽度(&W)"));
    widths->setObjectName(QStringLiteral("W1"));
    const char *widthNames[] = {"N210", "N1px1", "N31", "N41", "N51", "N61", "N71", "N81", "N91"};
    // i runs 0..8, giving widths 1..9 px with tags 11..19. For example, i = 0 gives the caption
    // "&1 像素" and tag 11.
    for (int i = 0; i < 9; ++i)
        tagged(widths, widthNames[i], QStringLiteral("&%1 像素").arg(i + 1), 11 + i);
    // 10 px takes tag 20, with its accelerator on the 0 because &1 is already used by 1 px.
    tagged(widths, "N101", QStringLiteral("1&0 像素"), 20);
    pmNode->addSeparator();
    QAction *l2 = ProxyAction(m->actAddLink, QStringLiteral("超链接(&L)"), pmNode);
    l2->setObjectName(QStringLiteral("L2"));
    pmNode->addAction(l2);
    pmNode->addAction(m->actOpenLink);
    pmNode->addAction(m->actRemoveLink);
    pmNode->addSeparator();
    pmNode->addAction(m->actClearIcon);
    pmNode->addAction(m->actRemoveLastIcon);
    pmNode->addSeparator();
    pmNode->addAction(m->actSetMainNode);
    pmNode->addAction(m->actHCenterNode);
    pmNode->addAction(m->actExpanded);
    pmNode->addSeparator();
    pmNode->addAction(m->actNodeAttributes);
    pmNode->addAction(m->actSetParentNode);
    pmNode->addSeparator();
    pmNode->addAction(m->actHideRemarks);
}

void TfrmUIRes::btnAddNewDocClick()
{
    FModule->actNewFileExecute();
}

// Runs on aboutToShow, so the enabled states match the selection each time the menu opens.
void TfrmUIRes::pmNodePopup()
{
    FModule->CheckPaste();
    FModule->CheckLink();
    // A link line needs at least two selected topics.
    FModule->actAddLinkLine->setEnabled(FModule->SelectCount() > 1);
    // The line-deletion item and the whole line submenu depend on the same check.
    const bool lines = FModule->CheckSelLinkLine();
    N23->setEnabled(lines);
    N24->setEnabled(lines);
}

void TfrmUIRes::N24Click()
{
    // sender() is the item that was triggered, and its data holds the tag set in CreatePmNode.
    if (auto *a = qobject_cast<QAction *>(sender()))
        FModule->SetLinkLine(a->data().toInt());
}

// ---- side panels -------------------------------------------------------------

QList<QDockWidget *> TfrmUIRes::VisibleDocks(Qt::DockWidgetArea area) const
{
    QList<QDockWidget *> docks;
    if (!FMainForm)
        return docks;
    // Only docks registered through DockPanel count. Deleted ones (null QPointer), floating ones
    // and hidden ones are skipped.
    for (const QPointer<QDockWidget> &dock : FDocks)
        if (dock && !dock->isFloating() && !dock->isHidden()
            && FMainForm->dockWidgetArea(dock) == area)
            docks.append(dock);
    return docks;
}

void TfrmUIRes::DockPanel(QDockWidget *dock, Qt::DockWidgetArea area)
{
    if (!FMainForm || !dock)
        return;
    // Every panel gets the custom title bar and may be docked only on the left or right.
    dock->setTitleBarWidget(new TORBDockTitleBar(dock));
    dock->setAllowedAreas(pnlLeft | pnlRight);
    // An area opens at 200 px and a drag keeps it within 200..499 px.
    dock->setMinimumWidth(OpenWidth);
    dock->setMaximumWidth(499);
    dock->installEventFilter(this);
    FDocks.append(dock);
    // Qt::Vertical stacks a second panel of the same area below the first.
    FMainForm->addDockWidget(area, dock, Qt::Vertical);
    // The area is opened at OpenWidth only when this panel is its only visible one; otherwise the
    // area keeps its current width.
    if (VisibleDocks(area).size() == 1)
        ShowDockPanel(area, true, nullptr);
}

void TfrmUIRes::ShowDockPanel(Qt::DockWidgetArea APanel, bool AVisible, QDockWidget *Client)
{
    if (!FMainForm)
        return;
    if (!AVisible) {
        // The area closes with its last visible panel; the caller hides it.
        return;
    }
    if (Client)
        Client->show();
    // The width is set once the main window has placed a newly docked panel.
    QPointer<QMainWindow> main(FMainForm);
    // The lambda checks main, because the deferred call can run after the main window is gone.
    auto open = [this, main, APanel] {
        const QList<QDockWidget *> docks = main ? VisibleDocks(APanel) : QList<QDockWidget *>();
        if (!docks.isEmpty())
            main->resizeDocks({docks.first()}, {OpenWidth}, Qt::Horizontal);
    };
    // Activating the layout gives the docks their geometry before the first resize.
    if (FMainForm->layout())
        FMainForm->layout()->activate();
    // The width is applied now and once more after the event loop has run, by when a newly docked
    // panel has been placed.
    open();
    QTimer::singleShot(0, this, open);
}

void TfrmUIRes::ShowDockForm(QDockWidget *AForm)
{
    if (!AForm || !FMainForm)
        return;
    const Qt::DockWidgetArea area = FMainForm->dockWidgetArea(AForm);
    // A docked panel whose area has no visible panel opens the area at 200 px. Any other panel, or
    // a floating one, is simply shown, so its area's width stays.
    if (!AForm->isFloating() && area != Qt::NoDockWidgetArea && VisibleDocks(area).isEmpty())
        ShowDockPanel(area, true, AForm);
    else
        AForm->show();
}

bool TfrmUIRes::eventFilter(QObject *watched, QEvent *event)
{
    // Both the tab control and its tab bar are watched, since either can move or resize when pages
    // or captions change.
    if (FTabSet && (watched == FTabSet.data() || watched == static_cast<QObject *>(FTabSet->tabBar()))
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        // Once the row has settled (a page that goes leaves it only at the
        // end of its window's destruction): one placement for a burst.
        if (!FPlacePending) {
            // While a placement is pending, further events add nothing; the flag is cleared inside
            // the deferred call.
            FPlacePending = true;
            QTimer::singleShot(0, this, [this] {
                FPlacePending = false;
                FModule->AdjustAddNewFileButton(false);
            });
        }
        // The event is passed on, never consumed.
        return QObject::eventFilter(watched, event);
    }
    // A drag of an area's edge that leaves 201..499 px is refused: the area
    // keeps the last width within them. The main window lays nothing out
    // while the edge is dragged, so the width goes back when it is let go.
    if (event->type() == QEvent::Resize && (QApplication::mouseButtons() & Qt::LeftButton)) {
        auto *dock = qobject_cast<QDockWidget *>(watched);
        if (dock && FMainForm && !dock->isFloating()) {
            const auto *resize = static_cast<QResizeEvent *>(event);
            // Only the width before the first out-of-range step is kept; contains() stops later
            // steps from overwriting it. For example, dragging 230 → 200 stores 230, because 200
            // is not above 200. The area goes back to 230 on release, unless the drag comes back
            // into range first, which removes the entry.
            const int oldWidth = resize->oldSize().width();
            if (SplitterCanResize(resize->size().width()))
                FRefusedDrags.remove(dock);
            else if (oldWidth > 0 && !FRefusedDrags.contains(dock))
                FRefusedDrags.insert(dock, oldWidth);
        }
    } else if (event->type() == QEvent::MouseButtonRelease && watched == FMainForm
               && !FRefusedDrags.isEmpty()) {
        QPointer<QMainWindow> main(FMainForm);
        QTimer::singleShot(0, this, [this, main] {
            // The map is emptied before the loop, so resizes caused by restoring start from an
            // empty record.
            const auto refused = std::exchange(FRefusedDrags, {});
            for (auto it = refused.begin(); it != refused.end(); ++it)
                if (it.key() && main)
                    main->resizeDocks({it.key().data()}, {it.value()}, Qt::Horizontal);
        });
    }
    return QObject::eventFilter(watched, event);
}
