/*
 * Finds Qt's dock rubber band among a main window's children, makes it fully transparent, and
 * copies its visible geometry onto a drag object that moves the shared preview. The drag object is
 * created at the first visible show or move of the marker and released when the marker hides, so
 * each drag has its own drag object.
 */
#include "ORBDockDragPreview.h"

#include "ORBDock.h"

#include <QDockWidget>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMainWindow>
#include <QRubberBand>

namespace {
const char kMarkerName[] = "qt_rubberband";

// The dock widget being dragged: it holds the mouse during the drag.
QWidget *draggedWidget(QMainWindow *fallback)
{
    // Walks up from the mouse grabber to the nearest QDockWidget. With no grabber, or no dock
    // widget above it, the main window is used instead.
    for (QWidget *w = QWidget::mouseGrabber(); w; w = w->parentWidget())
        if (auto *dock = qobject_cast<QDockWidget *>(w))
            return dock;
    return fallback;
}
} // namespace

TORBDockDragPreview *TORBDockDragPreview::Install(QMainWindow *mainWindow)
{
    if (!mainWindow)
        return nullptr;
    // An earlier call parented its preview to the main window, so a search of direct children is
    // enough to find it.
    if (auto *existing = mainWindow->findChild<TORBDockDragPreview *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new TORBDockDragPreview(mainWindow);
}

TORBDockDragPreview::TORBDockDragPreview(QMainWindow *mainWindow)
    : QObject(mainWindow), m_mainWindow(mainWindow)
{
    // The marker may exist already or be made at the first drag; a child is
    // polished just before it is first shown, which is early enough.
    mainWindow->installEventFilter(this);
    for (QRubberBand *band : mainWindow->findChildren<QRubberBand *>(QString(), Qt::FindDirectChildrenOnly))
        watchMarker(band);
}

TORBDockDragPreview::~TORBDockDragPreview()
{
    finish();
}

void TORBDockDragPreview::watchMarker(QObject *child)
{
    auto *band = qobject_cast<QRubberBand *>(child);
    // Only the band named as Qt's dock marker is taken. A new band replaces the old marker, and
    // the old marker's filter is removed.
    if (!band || band->objectName() != QLatin1String(kMarkerName) || band == m_marker)
        return;
    if (m_marker)
        m_marker->removeEventFilter(this);
    m_marker = band;
    // Qt keeps showing and moving its marker; it just paints nothing now.
    auto *invisible = new QGraphicsOpacityEffect(band);
    invisible->setOpacity(0.0);
    band->setGraphicsEffect(invisible);
    band->installEventFilter(this);
    if (band->isVisible())
        follow();
}

bool TORBDockDragPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mainWindow) {
        if (event->type() == QEvent::ChildPolished)
            watchMarker(static_cast<QChildEvent *>(event)->child());
        return false;
    }
    if (watched == m_marker) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ParentChange:
            if (m_marker->isVisible())
                follow();
            break;
        case QEvent::Hide:
            finish();
            break;
        default:
            break;
        }
    }
    return false;
}

void TORBDockDragPreview::follow()
{
    if (!m_drag)
        m_drag = std::make_unique<TORBTransparentDragDockObject>(draggedWidget(m_mainWindow));
    // The marker's origin mapped to the screen, plus its size, gives the dock rectangle. For
    // example, a marker at (10,20) in a window whose origin is at (100,50) on screen gives a
    // rectangle at (110,70).
    m_drag->SetDockRect(QRect(m_marker->mapToGlobal(QPoint(0, 0)), m_marker->size()));
    m_drag->DrawDragDockImage();
}

void TORBDockDragPreview::finish()
{
    if (!m_drag)
        return;
    m_drag->EraseDragDockImage();
    m_drag.reset();
}
