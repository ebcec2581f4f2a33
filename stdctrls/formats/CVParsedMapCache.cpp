/*
 * Keeps the records of one parsed map, and optionally their title measures, in a single
 * process-wide slot guarded by one mutex. Store replaces the slot's contents, and MeasureKept and
 * MakeRoomForKept work on whatever is kept. Take always empties the slot, handing the records over
 * only while the file's stamp still matches. Clear releases the graphic reserve and stores
 * nothing.
 */
#include "CVParsedMapCache.h"

#include "CVFileStamp.h"
#include "CVGraphicHeap.h"
#include "CVMapBuilder.h"
#include "CVMapRecords.h"
#include "CVTitleMeasures.h"

#include <QMutex>

namespace {

// Every field is read and written only under Mutex; Measures always belongs to the Records beside
// it, since Store drops both together.
struct TSlot
{
    QMutex Mutex;
    TCVFileStamp Stamp;
    std::unique_ptr<TCVMapRecords> Records;
    std::unique_ptr<TCVTitleMeasures> Measures;
};

TSlot &Slot()
{
    // A function-local static is built on first use, which C++ makes thread-safe.
    static TSlot slot;
    return slot;
}

} // namespace

void TCVParsedMapCache::Store(const TCVFileStamp &before, std::unique_ptr<TCVMapRecords> records)
{
    // What goes is freed after the lock (declared before it).
    std::unique_ptr<TCVMapRecords> old;
    std::unique_ptr<TCVTitleMeasures> oldMeasures;
    TSlot &slot = Slot();
    QMutexLocker lock(&slot.Mutex);
    old = std::move(slot.Records);
    oldMeasures = std::move(slot.Measures);
    slot.Stamp = before;
    slot.Records = std::move(records);
}

void TCVParsedMapCache::MeasureKept()
{
    TSlot &slot = Slot();
    QMutexLocker lock(&slot.Mutex);
    // The measuring runs under the lock, so a Take arriving meanwhile waits and then receives the
    // finished measures.
    if (slot.Records && !slot.Measures)
        slot.Measures = TCVTitleMeasures::Measure(*slot.Records);
}

std::thread TCVParsedMapCache::MakeRoomForKept()
{
    TSlot &slot = Slot();
    QMutexLocker lock(&slot.Mutex);
    if (!slot.Records)
        return {};
    // The counts are read under the lock and passed by value, so the thread never touches the
    // records after the lock is released.
    return std::thread(&TCVMapBuilder::MakeRoomFor, slot.Records->Topics().size(),
                       slot.Records->Links().size());
}

std::unique_ptr<TCVMapRecords> TCVParsedMapCache::Take(const QString &fileName,
                                                       std::unique_ptr<TCVTitleMeasures> *measures)
{
    TSlot &slot = Slot();
    std::unique_ptr<TCVMapRecords> records;
    std::unique_ptr<TCVTitleMeasures> measured;
    TCVFileStamp kept;
    {
        QMutexLocker lock(&slot.Mutex);
        records = std::move(slot.Records);
        measured = std::move(slot.Measures);
        kept = std::move(slot.Stamp);
        // The slot is emptied even when the stamp turns out not to match, so stale records are
        // never offered twice.
        slot.Stamp = TCVFileStamp();
    }
    // On a mismatch, the taken records and measures are freed here, outside the lock, when the
    // function returns.
    if (!records || !kept.Matches(TCVFileStamp::Of(fileName)))
        return nullptr;
    if (measures)
        *measures = std::move(measured);
    return records;
}

void TCVParsedMapCache::Clear()
{
    CVGraphicHeap::ReleaseReserve(); // made for the records that go
    Store(TCVFileStamp(), nullptr);
}
