#pragma once
// Base of an MDI child window whose life a tab strip follows (see
// MDIFormTabSet.h). The window reports its creation when it is first shown
// (or when DoCreate() is called earlier), its activation when its QMdiArea
// sub-window becomes the active one, each caption change, and its
// destruction.

#include <QPointer>
#include <QWidget>

class QMdiSubWindow;

class TMDIChildTabSet : public QWidget
{
    Q_OBJECT

public:
    explicit TMDIChildTabSet(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~TMDIChildTabSet() override;

    // Adds the window to the manager's list with its current caption and
    // reports it; once only.
    void DoCreate();

protected:
    bool event(QEvent *event) override;

private:
    void watchSubWindow();
    void reportActivation();

    bool m_created = false;
    QPointer<QMdiSubWindow> m_subWindow;
};
