/*
 * A tab widget whose pages are docked document windows. DockForm and DockDocument insert a window
 * and filter its events to keep the tab text in step with its title. UndockPage removes a window
 * and floats it. The bar's userChangedTab and this widget's key handling feed TabSetChange, while
 * presses in the tab row beside the tabs become TabSetMouseDown and TabSetMouseUp. The site
 * registers itself on construction and unregisters on destruction. SetClosing stops any further
 * docking.
 */
#include "CVTabSet.h"

#include "CVTabBar.h"
#include "ORBSDIForm.h"

#include <QApplication>

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

TCVTabSet::TCVTabSet(QWidget *parent)
    : QTabWidget(parent), FBar(new TCVTabBar(this))
{
    setObjectName(QStringLiteral("TabSet"));
    setTabBar(FBar);
    setDocumentMode(false);
    setMovable(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
    setIconSize(QSize(16, 16));
    connect(FBar, &TCVTabBar::userChangedTab, this, &TCVTabSet::TabSetChange);
    connect(FBar, &TCVTabBar::mouseDown, this, &TCVTabSet::TabSetMouseDown);
    connect(FBar, &TCVTabBar::mouseUp, this, &TCVTabSet::TabSetMouseUp);
    connect(FBar, &TCVTabBar::tabDraggedOut, this,
            [this](int index, const QPoint &globalPos, const QPoint &offset) {
                // The pointer keeps its place along the tab, on the window's
                // top strip.
                UndockPage(index, globalPos, QPoint(qMax(8, offset.x()), 10), true);
            });
    RegisterSite();
}

TCVTabSet::~TCVTabSet()
{
    UnregisterSite();
}

QRect TCVTabSet::dockZone() const
{
    // The tab row, at least a tab high, also while no page is left.
    const int bottom = FBar->isVisible() ? FBar->geometry().bottom() + 1 : 0;
    return QRect(0, 0, width(), qMax(bottom, 24));
}

QRect TCVTabSet::DockRectAt(const TORBSDIForm *form, const QPoint &globalPos) const
{
    // An empty rectangle means no docking here: the host is closing or hidden, the window isn't a
    // document window, or it is already a page.
    if (FClosing || !isVisible() || !form || !AcceptsForDocking(form) || indexOf(const_cast<TORBSDIForm *>(form)) >= 0)
        return QRect();
    if (!dockZone().contains(mapFromGlobal(globalPos)))
        return QRect();
    // The window lands in the page area, below the tabs.
    const int top = dockZone().bottom() + 1;
    return QRect(mapToGlobal(QPoint(0, top)), QSize(width(), qMax(1, height() - top)));
}

bool TCVTabSet::DockDocument(TORBSDIForm *form, const QPoint &globalPos)
{
    if (FClosing || !AcceptsForDocking(form) || indexOf(form) >= 0)
        return false;
    // A null point, or one not over a tab, appends at the end. Otherwise the window takes the
    // index of the tab under the pointer and pushes that tab right.
    int index = globalPos.isNull() ? -1 : TabAtScreenPoint(globalPos);
    if (index < 0)
        index = count();
    insertTab(index, form, FTabIcon, captionText(form));
    form->installEventFilter(this);
    form->show();
    setCurrentIndex(index);
    // Dropping the window here chose this page: the registry follows.
    emit TabSetChange();
    return true;
}

void TCVTabSet::UndockPage(int index, const QPoint &globalPos, const QPoint &hotSpot, bool drag)
{
    auto *form = dynamic_cast<TORBSDIForm *>(widget(index));
    if (!form)
        return;
    // The tab is removed before Float places the window at globalPos minus hotSpot.
    removeTab(index);
    form->Float(globalPos - hotSpot);
    if (drag)
        form->StartDockDrag(hotSpot);
}

bool TCVTabSet::AcceptsForDocking(const QWidget *form)
{
    return dynamic_cast<const TORBSDIForm *>(form) != nullptr;
}

bool TCVTabSet::DockForm(QWidget *form)
{
    if (!AcceptsForDocking(form) || indexOf(form) >= 0)
        return false;
    // Unlike DockDocument, this appends without selecting the page or emitting TabSetChange.
    addTab(form, FTabIcon, captionText(form));
    form->installEventFilter(this);
    form->show();
    return true;
}

void TCVTabSet::SetActivePageIndex(int index)
{
    setCurrentIndex(index);
}

void TCVTabSet::SetTabIcon(const QIcon &icon)
{
    // The icon is stored as well, so pages docked later get it when they are inserted.
    FTabIcon = icon;
    for (int i = 0; i < count(); ++i)
        setTabIcon(i, icon);
}

int TCVTabSet::TabAtScreenPoint(const QPoint &globalPos) const
{
    return FBar->tabAt(FBar->mapFromGlobal(globalPos));
}

QString TCVTabSet::captionText(const QWidget *form)
{
    // A "&" in a file name is text, not a mnemonic.
    QString text = form->windowTitle();
    // For example, a title R&D.txt becomes R&&D.txt, which the tab shows as R&D.txt.
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    return text;
}

bool TCVTabSet::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange) {
        if (auto *form = qobject_cast<QWidget *>(watched)) {
            const int index = indexOf(form);
            if (index >= 0)
                setTabText(index, captionText(form));
        }
    }
    return QTabWidget::eventFilter(watched, event);
}

void TCVTabSet::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Tab and friends switch pages here: that is the user's choice too.
    const int before = currentIndex();
    QTabWidget::keyPressEvent(event);
    if (currentIndex() != before)
        emit TabSetChange();
}

bool TCVTabSet::inTabRow(const QPoint &pos) const
{
    const QRect bar = FBar->geometry();
    // Only the vertical span is checked, so a point right of the last tab but within the bar's
    // height counts as the tab row.
    return pos.y() >= bar.top() && pos.y() <= bar.bottom();
}

void TCVTabSet::mousePressEvent(QMouseEvent *event)
{
    // Beside the tabs, in the tab row: still the page control's own area.
    if (inTabRow(event->position().toPoint())) {
        emit TabSetMouseDown(event->button(), event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QTabWidget::mousePressEvent(event);
}

void TCVTabSet::mouseReleaseEvent(QMouseEvent *event)
{
    if (inTabRow(event->position().toPoint())) {
        emit TabSetMouseUp(event->button(), event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QTabWidget::mouseReleaseEvent(event);
}
