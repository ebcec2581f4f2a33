#include "CVParsedMapCache.h"

#include "CVMapRecords.h"
#include "CVTitleMeasures.h"

#include <QFileInfo>
#include <QMutex>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// What tells one state of a file from another.
struct TFileStamp
{
    QString Path;
    qint64 Device = 0;
    qint64 Inode = 0;
    qint64 Size = -1;
    qint64 ChangeSeconds = 0;
    qint64 ChangeNanoseconds = 0;
    // The inode's own change time, which no one can set back.
    qint64 StatusSeconds = 0;
    qint64 StatusNanoseconds = 0;

    static TFileStamp Of(const QString &fileName)
    {
        TFileStamp s;
        const QFileInfo info(fileName);
        s.Path = info.absoluteFilePath();
#ifdef Q_OS_UNIX
        struct stat st
        {
        };
        if (::stat(QFile::encodeName(s.Path).constData(), &st) == 0) {
            s.Device = qint64(st.st_dev);
            s.Inode = qint64(st.st_ino);
            s.Size = qint64(st.st_size);
            s.ChangeSeconds = qint64(st.st_mtim.tv_sec);
            s.ChangeNanoseconds = qint64(st.st_mtim.tv_nsec);
            s.StatusSeconds = qint64(st.st_ctim.tv_sec);
            s.StatusNanoseconds = qint64(st.st_ctim.tv_nsec);
        }
#else
        s.Size = info.exists() ? info.size() : -1;
        s.ChangeSeconds = info.lastModified().toMSecsSinceEpoch();
#endif
        return s;
    }
    bool operator==(const TFileStamp &o) const
    {
        return Size >= 0 && Path == o.Path && Device == o.Device && Inode == o.Inode
            && Size == o.Size && ChangeSeconds == o.ChangeSeconds
            && ChangeNanoseconds == o.ChangeNanoseconds && StatusSeconds == o.StatusSeconds
            && StatusNanoseconds == o.StatusNanoseconds;
    }
};

struct TSlot
{
    QMutex Mutex;
    TFileStamp Stamp;
    std::unique_ptr<TCVMapRecords> Records;
    std::unique_ptr<TCVTitleMeasures> Measures;
};

TSlot &Slot()
{
    static TSlot slot;
    return slot;
}

} // namespace

void TCVParsedMapCache::Store(const QString &fileName, std::unique_ptr<TCVMapRecords> records)
{
    TFileStamp stamp = TFileStamp::Of(fileName);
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
        slot.Measures = TCVTitleMeasures::Measure(*slot.Records);
}

std::unique_ptr<TCVMapRecords> TCVParsedMapCache::Take(const QString &fileName,
                                                       std::unique_ptr<TCVTitleMeasures> *measures)
{
    TSlot &slot = Slot();
    std::unique_ptr<TCVMapRecords> records;
    std::unique_ptr<TCVTitleMeasures> measured;
    TFileStamp kept;
    {
        QMutexLocker lock(&slot.Mutex);
        records = std::move(slot.Records);
        measured = std::move(slot.Measures);
        kept = std::move(slot.Stamp);
        slot.Stamp = TFileStamp();
    }
    if (!records || !(kept == TFileStamp::Of(fileName)))
        return nullptr;
    if (measures)
        *measures = std::move(measured);
    return records;
}

void TCVParsedMapCache::Clear()
{
    std::unique_ptr<TCVMapRecords> old;
    TSlot &slot = Slot();
    std::unique_ptr<TCVTitleMeasures> oldMeasures;
    QMutexLocker lock(&slot.Mutex);
    old = std::move(slot.Records);
    oldMeasures = std::move(slot.Measures);
    slot.Stamp = TFileStamp();
}
