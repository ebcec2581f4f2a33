#pragma once
// The base of the editor's side panels: a dock that its close button only
// hides. Closing collapses its side area when it was the last visible panel
// there and clears the tick of the view command that shows it; the start-up
// flag of the window settings stays as it is (only the command changes it).

#include <QDockWidget>
#include <QPointer>

class QAction;

class TORBSidePanel : public QDockWidget
{
    Q_OBJECT

public:
    TORBSidePanel(const QString &caption, QWidget *parent = nullptr);

    // The view command whose tick follows the panel.
    void SetViewAction(QAction *action) { FViewAction = action; }
    QAction *ViewAction() const { return FViewAction; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<QAction> FViewAction;
};
