#pragma once
// "测试": a small dockable tool window with one button, kept for trying out
// docking. Nothing in the editor creates it. Closing it hides it and clears
// the check mark of the command that shows it.

#include <QDockWidget>
#include <QPointer>

class QAction;
class QPushButton;

class TfrmTest : public QDockWidget
{
    Q_OBJECT

public:
    explicit TfrmTest(QWidget *parent = nullptr);

    // The view command whose check mark follows the window.
    void SetViewAction(QAction *action) { m_viewAction = action; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPushButton *btn1;
    QPointer<QAction> m_viewAction;
};
