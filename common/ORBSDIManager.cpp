#include "ORBSDIManager.h"

#include <QObject>
#include <QWidget>

#include <utility>

struct TORBSDIManager::Listener
{
    ICVSDINotify *item = nullptr;
    bool removed = false; // set once dropped; a walk in progress skips it
    QMetaObject::Connection destroyedConnection;
};

TORBSDIManager::TORBSDIManager() = default;

TORBSDIManager::~TORBSDIManager()
{
    // The registry outlives the main window (it goes with the library), so a
    // listener still listed here may already be gone: drop the list without
    // calling into any of them.
    for (const auto &entry : std::as_const(m_listeners)) {
        entry->removed = true;
        QObject::disconnect(entry->destroyedConnection);
    }
    m_listeners.clear();
    m_children.clear();
}

int TORBSDIManager::Count() const
{
    return m_children.size();
}

QWidget *TORBSDIManager::GetItem(int index) const
{
    if (index < 0 || index >= m_children.size())
        return nullptr;
    return m_children.at(index);
}

void TORBSDIManager::Add(QWidget *form)
{
    m_children.append(form);
}

int TORBSDIManager::IndexOfForm(QWidget *form) const
{
    return m_children.indexOf(form);
}

void TORBSDIManager::Remove(QWidget *form)
{
    const int index = m_children.indexOf(form);
    if (index >= 0)
        m_children.removeAt(index);
    if (form == m_activeForm)
        m_activeForm = nullptr;
}

void TORBSDIManager::Clear()
{
    m_children.clear();
    m_activeForm = nullptr;
}

void TORBSDIManager::AddNotifier(ICVSDINotify *item)
{
    if (!item)
        return;
    auto entry = std::make_shared<Listener>();
    entry->item = item;
    item->AddRef();
    // Windows and modules are QObjects: when one is destroyed without leaving
    // the list, drop it then, so nothing calls into it afterwards.
    if (QObject *object = dynamic_cast<QObject *>(item)) {
        std::weak_ptr<Listener> weak = entry;
        entry->destroyedConnection = QObject::connect(object, &QObject::destroyed, [this, weak] {
            if (auto dead = weak.lock())
                dropListener(dead, false);
        });
    }
    m_listeners.append(entry);
}

void TORBSDIManager::RemoveNotifier(ICVSDINotify *item)
{
    for (const auto &entry : std::as_const(m_listeners)) {
        if (entry->item == item) {
            dropListener(entry, true);
            return;
        }
    }
}

void TORBSDIManager::dropListener(std::shared_ptr<Listener> entry, bool release)
{
    const int index = m_listeners.indexOf(entry);
    if (index < 0)
        return;
    entry->removed = true;
    QObject::disconnect(entry->destroyedConnection);
    m_listeners.removeAt(index);
    if (release)
        entry->item->Release();
}

int TORBSDIManager::NotifierCount() const
{
    return m_listeners.size();
}

void TORBSDIManager::Notify(TORBSDIType type, QWidget *form)
{
    // Iterate over a snapshot: a listener may re-enter the registry (which
    // nests another walk) or remove listeners, and a removed one is skipped.
    const QList<std::shared_ptr<Listener>> walk = m_listeners;
    for (const auto &entry : walk) {
        if (entry->removed)
            continue;
        ICVSDINotify *item = entry->item;
        switch (type) {
        case stAdd: item->OnAdd(form); break;
        case stRemove: item->OnRemove(form); break;
        case stActivate: item->OnActivate(form); break;
        case stDeactivate: item->OnDeactivate(form); break;
        case stChangeText: item->OnChangeText(form); break;
        case stStart: item->OnSoftStart(); break;
        }
    }
}

int TORBSDIManager::TabIndex() const
{
    return m_tabIndex;
}

void TORBSDIManager::SetTabIndex(int index)
{
    if (index < 0 || index > Count() - 1)
        return;
    if (QWidget *previous = GetItem(m_tabIndex))
        Notify(stDeactivate, previous);
    // A listener may have removed windows while hearing the deactivation.
    QWidget *form = GetItem(index);
    if (!form)
        return;
    form->raise();
    Notify(stActivate, form);
    m_tabIndex = index;
    // The listeners may have moved the windows about; the identity holds.
    m_activeForm = m_children.contains(form) ? form : nullptr;
}

QWidget *TORBSDIManager::ActiveForm() const
{
    return m_activeForm;
}

void TORBSDIManager::SetActiveForm(QWidget *form)
{
    const int index = IndexOfForm(form);
    if (index >= 0)
        SetTabIndex(index);
}

void TORBSDIManager::NoteActivated(QWidget *form)
{
    const int index = IndexOfForm(form);
    if (index < 0)
        return;
    m_tabIndex = index;
    m_activeForm = form;
}

TORBSDIManager *ORBSDIManager = nullptr;

namespace {
// Made when the library is loaded, before any module's own code runs, and
// freed when it is unloaded; the global is emptied then so that a late
// caller sees no registry rather than a freed one.
struct SDIManagerLifetime
{
    SDIManagerLifetime() { ORBSDIManager = new TORBSDIManager; }
    ~SDIManagerLifetime() { delete std::exchange(ORBSDIManager, nullptr); }
} sdiManagerLifetime __attribute__((init_priority(200)));
} // namespace
