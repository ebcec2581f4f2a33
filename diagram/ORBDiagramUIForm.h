#pragma once
// The widgets the editor puts on the host's main window: toolbar tbDiagram,
// topic menu pmNode, the add-document button beside the document tabs, and
// the left and right dock areas for the side panels. The module owns this
// object; its destructor takes everything back off the main window, so no
// editor widget outlives the plug-in.
#include <QMap>
#include <QObject>
#include <QPointer>

class QAction;
class QDockWidget;
class QMainWindow;
class QMenu;
class QTabWidget;
class QToolBar;
class QToolButton;
class TDMUI;

class TfrmUIRes : public QObject
{
    Q_OBJECT

public:
    TfrmUIRes(TDMUI *module, QMainWindow *mainForm, QTabWidget *tabSet);
    ~TfrmUIRes() override;

    // The side dock areas stand in for the two dock panels.
    static constexpr Qt::DockWidgetArea pnlLeft = Qt::LeftDockWidgetArea;
    static constexpr Qt::DockWidgetArea pnlRight = Qt::RightDockWidgetArea;
    static constexpr int OpenWidth = 200;

    QToolBar *tbDiagram = nullptr;
    // The toolbar's look: a gradient from the highlight colour down to the
    // button face, transparent buttons 39 x 38 with 32-pixel pictures.
    static QString ToolbarStyleSheet(const QPalette &palette);
    QToolButton *btnAddNewDoc = nullptr;
    QMenu *pmNode = nullptr;
    QAction *L1 = nullptr, *N21 = nullptr, *N23 = nullptr, *N24 = nullptr;
    // The tagged link-line items, tags 0 to 20 in tag order.
    QList<QAction *> LinkLineItems() const { return FLinkLineItems; }

    // Docks a side panel into an area (a second one goes below the first)
    // and opens the area when it was empty.
    void DockPanel(QDockWidget *dock, Qt::DockWidgetArea area);
    // Opens an area (its panels 200 px wide) and shows Client; closing hides
    // nothing while more than one panel of the area is visible.
    void ShowDockPanel(Qt::DockWidgetArea APanel, bool AVisible, QDockWidget *Client);
    // Shows a side panel, opening its area when that is closed.
    void ShowDockForm(QDockWidget *AForm);
    // The visible side panels docked in an area.
    QList<QDockWidget *> VisibleDocks(Qt::DockWidgetArea area) const;
    // A user's drag of a side area is kept only within 201 to 499 px.
    static bool SplitterCanResize(int NewSize) { return NewSize > 200 && NewSize < 500; }

    void btnAddNewDocClick();
    void pmNodePopup();
    void N24Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateToolbar();
    void CreatePmNode();

    TDMUI *FModule;
    QPointer<QMainWindow> FMainForm;
    QPointer<QTabWidget> FTabSet;
    // Space kept free right of the host's tab row for btnAddNewDoc, so that
    // the row's scroll arrows stay clear of it.
    QPointer<QWidget> FTabRowReserve;
    bool FPlacePending = false;
    QList<QAction *> FLinkLineItems;
    QList<QPointer<QDockWidget>> FDocks;
    // Areas whose drag went outside 201..499 px: the width they go back to.
    QMap<QPointer<QDockWidget>, int> FRefusedDrags;
};
