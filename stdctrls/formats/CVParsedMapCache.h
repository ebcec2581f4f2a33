#pragma once
// The records of the own-format map file that ValidateCorvantaFile has just
// read in full, kept for the open that normally follows, so a large map is
// parsed once rather than twice. One file at most; it is handed over only
// when the file is still the same (path, device, inode, size and times of
// last change), and dropped by the next validation, any save, or Clear.

#include <QString>

#include <memory>

class TCVMapRecords;
struct TCVFileStamp;
class TCVTitleMeasures;

class TCVParsedMapCache
{
public:
    // before: the file's stamp taken before it was read, so that a file
    // changed during the read is never taken for what was read.
    static void Store(const TCVFileStamp &before, std::unique_ptr<TCVMapRecords> records);
    // Prepares the open of the kept records ahead (TCVMapBuilder::Prepare:
    // titles measured, memory made ready), for a caller with time to spare
    // before the open. Needs a QGuiApplication.
    static void MeasureKept();
    // The memory part of MeasureKept alone (TCVMapBuilder::MakeRoomFor), for
    // a caller that can begin it before the faces are set up; it may run
    // while MeasureKept does.
    static void MakeRoomForKept();
    // The records of fileName when they are kept and the file has not
    // changed since; none otherwise. The cache is empty afterwards.
    // measures receives the titles measured ahead, if any.
    static std::unique_ptr<TCVMapRecords> Take(const QString &fileName,
                                               std::unique_ptr<TCVTitleMeasures> *measures = nullptr);
    static void Clear();
};
