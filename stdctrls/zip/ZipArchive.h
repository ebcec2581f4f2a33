#pragma once
// An archive opened for reading: its central directory as stated, and reading
// of one entry under a size cap. Entries are inflated here, not inside
// minizip, so that an entry that inflates beyond what it claims is caught
// instead of being cut silently to the claimed size.

#include "ZipEntry.h"
#include "ZipResult.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <memory>

class QBuffer;
class QFile;
class QIODevice;
class QuaZip;

class CVZipArchive
{
public:
    explicit CVZipArchive(const QString &fileName);
    ~CVZipArchive();
    CVZipArchive(const CVZipArchive &) = delete;
    CVZipArchive &operator=(const CVZipArchive &) = delete;

    // Opens the archive and reads its directory; maxEntries < 0 means no bound.
    CVZipResult open(int maxEntries = -1);
    const QVector<CVZipEntry> &entries() const { return m_entries; }

    // Writes the entry's uncompressed bytes into sink. Refuses an entry that
    // declares more than maxSize bytes before reading any of it, and stops as
    // soon as the data grows past what the entry declares; the checksum and
    // the final size must match the directory. On failure sink may hold a
    // prefix of the entry (never more than its declared size).
    CVZipResult readEntry(const CVZipEntry &entry, QIODevice &sink, qint64 maxSize);

private:
    CVZipResult readDirectory(int maxEntries);

    QString m_fileName;
    // The archive mapped into memory, read through m_buffer (declared before
    // m_zip, which uses them, so that they outlive it).
    std::unique_ptr<QFile> m_file;
    QByteArray m_bytes;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QuaZip> m_zip;
    QVector<CVZipEntry> m_entries;
};
