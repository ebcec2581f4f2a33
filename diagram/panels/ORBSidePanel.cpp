/*
 * Closing a side panel accepts the event and only hides the dock. A docked panel then passes its
 * dock area and false to the UI resources' ShowDockPanel, and the panel's view command is
 * unticked.
 */
#include "ORBSidePanel.h"

#include "ORBDiagramUI.h"
#include "ORBDiagramUIForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QMainWindow>

TORBSidePanel::TORBSidePanel(const QString &caption, QWidget *parent)
    : QDockWidget(caption, parent)
{
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                | QDockWidget::DockWidgetFloatable);
}

void TORBSidePanel::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Hidden, not freed: the area closes with its last visible panel.
    hide();
    // Skipped while floating, and when the UI or its resources are absent.
    if (DMUI && DMUI->UIRes() && !isFloating())
        if (auto *main = qobject_cast<QMainWindow *>(parentWidget()))
            DMUI->UIRes()->ShowDockPanel(main->dockWidgetArea(this), false, nullptr);
    if (FViewAction)
        FViewAction->setChecked(false);
}
