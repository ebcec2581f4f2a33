#pragma once
// ORBSDIManager: the single list of open document windows, plus the objects
// notified when one opens, activates, changes title or closes. Windows are
// kept oldest first and listeners called in the order they subscribed.
// A window's position here is not its tab position: it may float on its own
// or not be the last page, so callers match windows to pages by identity
// (IndexOfForm, and the page control's indexOf).

#include "ORBInterface.h"

#include <QList>
#include <QMetaObject>

#include <memory>

class QWidget;

enum TORBSDIType { stAdd, stRemove, stActivate, stDeactivate, stChangeText, stStart };

class TORBSDIManager
{
public:
    TORBSDIManager();
    ~TORBSDIManager();
    TORBSDIManager(const TORBSDIManager &) = delete;
    TORBSDIManager &operator=(const TORBSDIManager &) = delete;

    int Count() const;
    QWidget *GetItem(int index) const; // nullptr when out of range
    void Add(QWidget *form);
    int IndexOfForm(QWidget *form) const;
    void Remove(QWidget *form);
    void Clear(); // drops every window, sends nothing

    // Listeners. The registry keeps a reference to each (a no-op for windows
    // and modules). A listener that is a QObject is dropped automatically when
    // it is destroyed; any other listener must call RemoveNotifier before it
    // goes. A removed listener is never called again, not even by a walk that
    // is already in progress.
    void AddNotifier(ICVSDINotify *item);
    void RemoveNotifier(ICVSDINotify *item);
    int NotifierCount() const;

    // Passes one event to every listener registered when the walk starts.
    void Notify(TORBSDIType type, QWidget *form);

    int TabIndex() const;
    void SetTabIndex(int index);

    // The active window by identity: the one the last SetTabIndex or the
    // last NoteActivated named, nullptr once it has left the registry.
    QWidget *ActiveForm() const;
    // SetTabIndex for a window: nothing when it is not registered.
    void SetActiveForm(QWidget *form);
    // A window that became active by itself (a floating window taking the
    // focus, a page clicked into) and has sent its own stActivate: it is the
    // active one from now on, without further notices.
    void NoteActivated(QWidget *form);

private:
    struct Listener;
    void dropListener(std::shared_ptr<Listener> entry, bool release); // by value: outlives its list slot

    QList<QWidget *> m_children;
    QList<std::shared_ptr<Listener>> m_listeners;
    int m_tabIndex = -1;
    QWidget *m_activeForm = nullptr; // cleared when it leaves
};

// The one registry of the process: exists from the library's load to its
// unload (nullptr afterwards).
extern TORBSDIManager *ORBSDIManager;
