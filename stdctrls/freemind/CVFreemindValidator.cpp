#include "CVFreemindValidator.h"

#include "CVFileStamp.h"
#include "CVFreemindRecords.h"

#include <QFileInfo>
#include <QMutex>

namespace {

// The records of the last map that passed, with the state of its file.
struct TKept
{
    QMutex Mutex;
    TCVFileStamp Stamp;
    std::unique_ptr<TCVFreemindRecords> Records;
};

TKept &Kept()
{
    static TKept kept;
    return kept;
}

void Keep(TCVFileStamp stamp, std::unique_ptr<TCVFreemindRecords> records)
{
    std::unique_ptr<TCVFreemindRecords> old; // freed outside the lock
    TKept &kept = Kept();
    QMutexLocker lock(&kept.Mutex);
    old = std::move(kept.Records);
    kept.Stamp = std::move(stamp);
    kept.Records = std::move(records);
}

} // namespace

bool ValidateFreemindMap(const QString &FileName)
{
    // Whatever comes of this one, the last map's records are not wanted.
    DropValidatedFreemindRecords();
    const QFileInfo info(FileName);
    if (!info.exists() || info.isDir())
        return false;
    // The state before the read: a change while it reads makes the records
    // stale.
    TCVFileStamp stamp = TCVFileStamp::Of(FileName);
    auto records = std::make_unique<TCVFreemindRecords>();
    records->ReadFile(FileName);
    if (!records->IsMap())
        return false;
    Keep(std::move(stamp), std::move(records));
    return true;
}

std::unique_ptr<TCVFreemindRecords> TakeValidatedFreemindRecords(const QString &FileName)
{
    TKept &kept = Kept();
    std::unique_ptr<TCVFreemindRecords> records;
    TCVFileStamp stamp;
    {
        QMutexLocker lock(&kept.Mutex);
        records = std::move(kept.Records);
        stamp = std::move(kept.Stamp);
        kept.Stamp = TCVFileStamp();
    }
    if (records && stamp.Matches(TCVFileStamp::Of(FileName)))
        return records;
    return nullptr;
}

void DropValidatedFreemindRecords()
{
    Keep(TCVFileStamp(), nullptr);
}
