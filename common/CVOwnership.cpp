#include "CVOwnership.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>

namespace {

struct OwnedList
{
    QList<QObject *> items;
    QHash<QObject *, QMetaObject::Connection> connections;
};

OwnedList &owned()
{
    static OwnedList list;
    return list;
}

} // namespace

namespace CVOwnership {

void Add(QObject *obj)
{
    OwnedList &list = owned();
    if (!obj || list.connections.contains(obj))
        return;
    list.items.append(obj);
    list.connections.insert(obj, QObject::connect(obj, &QObject::destroyed, [obj] { Remove(obj); }));
}

void Remove(QObject *obj)
{
    OwnedList &list = owned();
    const auto it = list.connections.constFind(obj);
    if (it == list.connections.constEnd())
        return;
    QObject::disconnect(it.value());
    list.connections.erase(it);
    list.items.removeOne(obj);
}

void DestroyAll()
{
    OwnedList &list = owned();
    // One at a time from the end: destroying an object may destroy or add
    // others, which the list follows.
    while (!list.items.isEmpty()) {
        QObject *obj = list.items.last();
        Remove(obj);
        delete obj;
    }
}

QList<QObject *> Items()
{
    return owned().items;
}

} // namespace CVOwnership
