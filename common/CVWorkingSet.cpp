/*
 * Merges trim requests into one call queued on the application object, so the trim runs from the
 * event loop. While any THold is alive, a trim that comes due is deferred, and the last hold to
 * end queues it again.
 */
#include "CVWorkingSet.h"

#include <QCoreApplication>
#include <QMetaObject>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
bool pending = false;
int trims = 0;
int holds = 0;
bool heldBack = false; // a trim came due while held
} // namespace

namespace CVWorkingSet {

void TrimSoon()
{
    if (pending || !QCoreApplication::instance())
        return;
    // Set before queuing, so further calls are dropped until the queued lambda runs. The lambda
    // clears it first, so a request made after that queues a new trim.
    pending = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            pending = false;
            if (holds > 0)
                heldBack = true;
            else
                TrimNow();
        },
        Qt::QueuedConnection);
}

void TrimNow()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    ++trims;
}

int TrimCount()
{
    return trims;
}

THold::THold()
{
    ++holds;
}

THold::~THold()
{
    if (--holds == 0 && heldBack) {
        heldBack = false;
        TrimSoon();
    }
}

} // namespace CVWorkingSet
