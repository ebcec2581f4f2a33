/*
 * Keeps each registered settings page with a reference added and a connection to its form's
 * destroyed signal. AddConfigItem takes both, and RemoveConfigItem disconnects and releases them.
 * A destroyed form drops its entries without Release. The destructor undoes whatever is left.
 */
#include "ORBConfigManager.h"

#include "CVError.h"

#include <QWidget>

TORBConfigManager::~TORBConfigManager()
{
    // Pages are not told: they live by their owners and are gone or going.
    for (const Entry &entry : std::as_const(FList)) {
        // Disconnected first, so that a form destroyed later cannot call back into this freed
        // registry.
        QObject::disconnect(entry.formDestroyed);
        entry.item->Release();
    }
}

bool TORBConfigManager::QueryInterface(const QUuid &iid, void **obj)
{
    return cvQueryInterfaces<ICVConfigManager>(this, iid, obj);
}

void TORBConfigManager::AddConfigItem(ICVConfigItem *item)
{
    if (!item)
        return;
    item->AddRef();
    Entry entry;
    entry.item = item;
    if (QWidget *form = item->GetConfigForm()) {
        entry.formDestroyed = QObject::connect(form, &QObject::destroyed,
                                               [this, item] { formDestroyed(item); });
    }
    FList.append(entry);
}

void TORBConfigManager::RemoveConfigItem(ICVConfigItem *item)
{
    // Only the first matching entry goes, so a page added twice needs two removals.
    for (qsizetype i = 0; i < FList.size(); ++i) {
        if (FList.at(i).item == item) {
            const Entry entry = FList.takeAt(i);
            QObject::disconnect(entry.formDestroyed);
            entry.item->Release();
            return;
        }
    }
}

void TORBConfigManager::formDestroyed(ICVConfigItem *item)
{
    // The page object is being destroyed: drop every entry of it unreleased.
    for (qsizetype i = FList.size() - 1; i >= 0; --i) {
        // Walking from the end means removeAt never shifts an entry that is still to be checked.
        if (FList.at(i).item == item) {
            QObject::disconnect(FList.at(i).formDestroyed);
            FList.removeAt(i);
        }
    }
}

int TORBConfigManager::GetCount()
{
    return int(FList.size());
}

ICVConfigItem *TORBConfigManager::GetItem(int index)
{
    if (index < 0 || index >= FList.size())
        throw CVError(QStringLiteral("列表索引越界 (%1)").arg(index));
    return FList.at(index).item;
}
