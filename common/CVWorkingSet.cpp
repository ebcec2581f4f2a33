#include "CVWorkingSet.h"

#include <QCoreApplication>
#include <QMetaObject>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
bool pending = false;
int trims = 0;
} // namespace

namespace CVWorkingSet {

void TrimSoon()
{
    if (pending || !QCoreApplication::instance())
        return;
    pending = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            pending = false;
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

} // namespace CVWorkingSet
