#pragma once
// The settings-page registry: the pages the settings dialog lists, in
// registration order. Pages are forms that live by ownership; the registry
// refers to them and drops a page, without touching it, when its form is
// destroyed, so a plug-in that frees its pages at exit leaves nothing
// dangling here.

#include "ORBInterface.h"

#include <QList>
#include <QMetaObject>

class TORBConfigManager : public CVRefCounted, public ICVConfigManager
{
public:
    TORBConfigManager() = default;
    ~TORBConfigManager() override;

    CV_REFCOUNTED_IMPL
    bool QueryInterface(const QUuid &iid, void **obj) override;

    void AddConfigItem(ICVConfigItem *item) override;
    void RemoveConfigItem(ICVConfigItem *item) override;
    int GetCount() override;
    // Throws CVError for an index outside 0 .. GetCount() - 1.
    ICVConfigItem *GetItem(int index) override;

private:
    struct Entry
    {
        ICVConfigItem *item = nullptr;
        QMetaObject::Connection formDestroyed;
    };
    void formDestroyed(ICVConfigItem *item);

    QList<Entry> FList;
};
