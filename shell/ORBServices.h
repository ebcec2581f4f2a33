#pragma once
// The host's service registry: the main window registers its services here
// and hands the registry to every plug-in, which looks services up by GUID.

#include "ORBInterface.h"

#include <QList>

class TORBServices : public CVRefCounted, public ICVServices
{
public:
    TORBServices() = default;
    ~TORBServices() override = default; // dropping FList releases every service

    CV_REFCOUNTED_IMPL
    bool QueryInterface(const QUuid &iid, void **obj) override;

    void AddService(IInterface *aInterface) override;
    // The first registered service that supports iid, in registration order.
    bool GetService(const QUuid &iid, void **intf) override;

private:
    QList<CVPtr<IInterface>> FList;
};
