#pragma once
// Base of every document window. A window is registered with ORBSDIManager
// from the end of its creation step to the start of its destruction step:
//
//     auto *w = new TfrmDiagram(...);   // builds its content
//     w->DoCreate();                    // registers, listeners hear stAdd
//     ...
//     TfrmDiagram::~TfrmDiagram() { DoDestroy(); ... }  // stRemove first
//
// C++ runs no base code after a derived constructor or before a derived
// destructor, hence the explicit steps. The base destructor calls DoDestroy()
// itself when nobody did, but listeners then see only the base part, so a
// descendant's destructor calls it first thing.
//
// While registered the window reports stActivate/stDeactivate when it becomes
// or stops being the active document (its top-level window is active and the
// focus is inside it), and stChangeText when its windowTitle changes.

#include <QWidget>

class TORBSDIForm : public QWidget
{
    Q_OBJECT

public:
    explicit TORBSDIForm(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~TORBSDIForm() override;

    // Registers the window and sends stAdd. Once only.
    void DoCreate();
    // Sends stRemove while still registered, then leaves the registry. Once
    // only; does nothing for a window that was never registered.
    void DoDestroy();

    bool IsRegistered() const { return m_registered; }
    // Whether the window currently counts as the active document.
    bool IsActiveForm() const { return m_active; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void updateActivation();

    QMetaObject::Connection m_focusConnection;
    bool m_created = false;
    bool m_registered = false;
    bool m_destroyed = false;
    bool m_active = false;
};
