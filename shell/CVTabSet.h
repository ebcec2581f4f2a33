#pragma once
// The main window's page control and the dock site of document windows: its
// pages are the docked windows (a page's index says nothing of the window's
// place in the registry). It accepts only document windows, shows the one
// tab icon on every tab, keeps each tab's text equal to its window's caption,
// and raises TabSetChange only for changes the user makes, never for pages
// that code adds or that disappear with their window. A tab dragged off the
// row floats its window; a floating window dropped on the tab row docks
// again. A closing host takes no
// window in.

#include "ORBDocumentDock.h"

#include <QIcon>
#include <QPoint>
#include <QTabWidget>

class TCVTabBar;

class TCVTabSet : public QTabWidget, public TORBDocumentDockSite
{
    Q_OBJECT

public:
    explicit TCVTabSet(QWidget *parent = nullptr);
    ~TCVTabSet() override;

    // Appends form as a new page; false (and nothing done) unless form is a
    // document window.
    bool DockForm(QWidget *form);
    static bool AcceptsForDocking(const QWidget *form);

    // Selects a page without raising TabSetChange.
    void SetActivePageIndex(int index);

    void SetTabIcon(const QIcon &icon);
    // The tab under a screen point, -1 when none.
    int TabAtScreenPoint(const QPoint &globalPos) const;
    TCVTabBar *Bar() const { return FBar; }

    // TORBDocumentDockSite
    QRect DockRectAt(const TORBSDIForm *form, const QPoint &globalPos) const override;
    bool DockDocument(TORBSDIForm *form, const QPoint &globalPos) override;
    // Takes page index off and floats its window with the pointer at
    // hotSpot in it; with drag, the window then follows the pointer.
    void UndockPage(int index, const QPoint &globalPos, const QPoint &hotSpot, bool drag);
    // The host is closing: no window docks from now on.
    void SetClosing(bool closing) { FClosing = closing; }
    bool IsClosing() const { return FClosing; }

signals:
    void TabSetChange();
    void TabSetMouseDown(Qt::MouseButton button, const QPoint &globalPos);
    void TabSetMouseUp(Qt::MouseButton button, const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool inTabRow(const QPoint &pos) const;
    QRect dockZone() const;
    static QString captionText(const QWidget *form);

    TCVTabBar *FBar;
    QIcon FTabIcon;
    bool FClosing = false;
};
