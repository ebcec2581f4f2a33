#pragma once
// The main window's page control: its pages are the docked document windows,
// one per window in the registry's order. It accepts only document windows,
// shows the one tab icon on every tab, keeps each tab's text equal to its
// window's caption, and raises TabSetChange only for changes the user makes,
// never for pages that code adds or that disappear with their window.

#include <QIcon>
#include <QPoint>
#include <QTabWidget>

class TCVTabBar;

class TCVTabSet : public QTabWidget
{
    Q_OBJECT

public:
    explicit TCVTabSet(QWidget *parent = nullptr);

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
    static QString captionText(const QWidget *form);

    TCVTabBar *FBar;
    QIcon FTabIcon;
};
