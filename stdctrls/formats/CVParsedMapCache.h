#pragma once
// The records of the own-format map file that ValidateCorvantaFile has just
// read in full, kept for the open that normally follows, so a large map is
// parsed once rather than twice. One file at most; it is handed over only
// when the file is still the same (path, device, inode, size and times of
// last change), and dropped by the next validation, any save, or Clear.

#include <QString>

#include <memory>
#include <thread>

class TCVMapRecords;
struct TCVFileStamp;
class TCVTitleMeasures;

class TCVParsedMapCache
{
public:
    // before: the file's stamp taken before it was read, so that a file
    // changed during the read is never taken for what was read.
    static void Store(const TCVFileStamp &before, std::unique_ptr<TCVMapRecords> records);
    // Prepare the open of the kept records ahead, for a caller with time
    // to spare before it; the two may run side by side (TCVMapBuilder::
    // Prepare does both for an open that finds nothing prepared).
    // The titles measured (TCVTitleMeasures); needs a QGuiApplication.
    static void MeasureKept();
    // The memory of the topics made ready (TCVMapBuilder::MakeRoomFor) on
    // the thread returned (none when nothing is kept), which the caller
    // joins; the records are counted before it starts, so a measure that
    // holds them meanwhile does not hold it up.
    static std::thread MakeRoomForKept();
    // The records of fileName when they are kept and the file has not
    // changed since; none otherwise. The cache is empty afterwards.
    // measures receives the titles measured ahead, if any.
    static std::unique_ptr<TCVMapRecords> Take(const QString &fileName,
                                               std::unique_ptr<TCVTitleMeasures> *measures = nullptr);
    static void Clear();
};
