#include "CVParsedMapCache.h"

#include "CVFileStamp.h"
#include "CVGraphicHeap.h"
#include "CVMapBuilder.h"
#include "CVMapRecords.h"
#include "CVTitleMeasures.h"

#include <QMutex>

namespace {

struct TSlot
{
    QMutex Mutex;
    TCVFileStamp Stamp;
    std::unique_ptr<TCVMapRecords> Records;
    std::unique_ptr<TCVTitleMeasures> Measures;
};

TSlot &Slot()
{
    static TSlot slot;
    return slot;
}

} // namespace

void TCVParsedMapCache::Store(const TCVFileStamp &before, std::unique_ptr<TCVMapRecords> records)
{
    TCVFileStamp stamp = before;
    std::unique_ptr<TCVMapRecords> old;
    TSlot &slot = Slot();
    std::unique_ptr<TCVTitleMeasures> oldMeasures;
    QMutexLocker lock(&slot.Mutex);
    old = std::move(slot.Records);
    oldMeasures = std::move(slot.Measures);
    slot.Stamp = std::move(stamp);
    slot.Records = std::move(records);
}

void TCVParsedMapCache::MeasureKept()
{
    TSlot &slot = Slot();
    QMutexLocker lock(&slot.Mutex);
    if (slot.Records && !slot.Measures)
        slot.Measures = TCVMapBuilder::Prepare(*slot.Records);
}

void TCVParsedMapCache::MakeRoomForKept()
{
    size_t topics = 0;
    size_t links = 0;
    {
        TSlot &slot = Slot();
        QMutexLocker lock(&slot.Mutex);
        if (!slot.Records)
            return;
        topics = slot.Records->Topics().size();
        links = slot.Records->Links().size();
    }
    TCVMapBuilder::MakeRoomFor(topics, links);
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
        slot.Stamp = TCVFileStamp();
    }
    if (!records || !kept.Matches(TCVFileStamp::Of(fileName)))
        return nullptr;
    if (measures)
        *measures = std::move(measured);
    return records;
}

void TCVParsedMapCache::Clear()
{
    CVGraphicHeap::ReleaseReserve(); // made for the records that go
    std::unique_ptr<TCVMapRecords> old;
    TSlot &slot = Slot();
    std::unique_ptr<TCVTitleMeasures> oldMeasures;
    QMutexLocker lock(&slot.Mutex);
    old = std::move(slot.Records);
    oldMeasures = std::move(slot.Measures);
    slot.Stamp = TCVFileStamp();
}
