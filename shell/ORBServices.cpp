/*
 * Holds a reference to every registered service and answers a lookup by asking each one in turn
 * for the interface.
 */
#include "ORBServices.h"

bool TORBServices::QueryInterface(const QUuid &iid, void **obj)
{
    return cvQueryInterfaces<ICVServices>(this, iid, obj);
}

void TORBServices::AddService(IInterface *aInterface)
{
    FList.append(CVPtr<IInterface>(aInterface));
}

bool TORBServices::GetService(const QUuid &iid, void **intf)
{
    *intf = nullptr;
    for (qsizetype i = 0; i < FList.size(); ++i) {
        IInterface *service = FList.at(i).get();
        // Null services are skipped, and a success that yields a null pointer does not count.
        if (service && service->QueryInterface(iid, intf) && *intf)
            return true;
    }
    *intf = nullptr;
    return false;
}
