/*
 * Listeners of the registry implement ICVSDINotify and append "name:event:form" to a log shared
 * through a pointer. The onAdd and onRemove hooks run after the entry is written, so tests can act
 * from inside a notification. activateOnAdd uses such a hook to select each new window. The start
 * notification has no form and logs "-".
 */
#pragma once
// Listeners of the document-window registry that write what they hear into a
// shared log ("A:add:w1").

#include "ORBInterface.h"
#include "ORBSDIManager.h"

#include <QObject>
#include <QStringList>
#include <QWidget>

#include <functional>

// Answers the form's objectName, or "-" for null, as for the start notification.
inline QString formName(QWidget *form)
{
    return form ? form->objectName() : QStringLiteral("-");
}

class LoggingListener : public QObject, public ICVSDINotify
{
public:
    LoggingListener(const QString &name, QStringList *log) : m_name(name), m_log(log) {}

    // Interface queries are answered through cvQueryInterfaces, which lists only ICVSDINotify.
    bool QueryInterface(const QUuid &iid, void **obj) override
    {
        return cvQueryInterfaces<ICVSDINotify>(this, iid, obj);
    }
    CV_NOT_REFCOUNTED_IMPL

    void OnAdd(QWidget *form) override { record(QStringLiteral("add"), form); if (onAdd) onAdd(form); }
    // The entry is recorded before the hook runs, so anything the hook sets off is logged after
    // it.
    void OnRemove(QWidget *form) override { record(QStringLiteral("remove"), form); if (onRemove) onRemove(form); }
    void OnActivate(QWidget *form) override { record(QStringLiteral("activate"), form); }
    void OnDeactivate(QWidget *form) override { record(QStringLiteral("deactivate"), form); }
    void OnChangeText(QWidget *form) override { record(QStringLiteral("text"), form); }
    void OnSoftStart() override { record(QStringLiteral("start"), nullptr); }

    // Both hooks are empty unless a test sets them.
    std::function<void(QWidget *)> onAdd;
    std::function<void(QWidget *)> onRemove;

private:
    void record(const QString &what, QWidget *form)
    {
        // The log is not owned and must outlive the listener.
        m_log->append(m_name + u':' + what + u':' + formName(form));
    }

    QString m_name;
    QStringList *m_log;
};

// The main window's part as first listener: a new window becomes the active one.
inline void activateOnAdd(LoggingListener &listener)
{
    // By the time OnAdd runs the form is already registered, so IndexOfForm yields a valid
    // position. Selecting it makes every listener hear the activation before a later listener
    // hears the add.
    listener.onAdd = [](QWidget *form) {
        ORBSDIManager->SetTabIndex(ORBSDIManager->IndexOfForm(form));
    };
}
