/*
 * Finds one entry by its exact stored name and copies its inflated bytes to a stream or a byte
 * array. The stream overload opens the archive and scans every directory entry, so a duplicated
 * name is refused instead of the first match being taken. It then hands the single match to
 * CVZipArchive::readEntry, which applies the size cap and checks the checksum. The byte-array
 * overload wraps the array in a QBuffer and calls the stream overload.
 */
#include "UnZipToStreamByName.h"

#include "ZipArchive.h"

#include <QBuffer>

CVZipResult UnZipToStreamByName(const QString &zipFile, QIODevice &stream,
                                const QString &entryName, qint64 maxEntrySize)
{
    // Checked first, so an unwritable stream fails before the archive is even opened.
    if (!stream.isWritable())
        return CVZipResult::failure(CVZipError::WriteFailed,
                                    QStringLiteral("解压目标流不可写。"), entryName);

    CVZipArchive archive(zipFile);
    if (auto opened = archive.open(); !opened)
        return opened;

    // Compared as bytes, so a name that differs only in case or Unicode form does not match.
    const QByteArray wanted = entryName.toUtf8();
    const CVZipEntry *found = nullptr;
    for (const CVZipEntry &entry : archive.entries()) {
        if (entry.rawName != wanted)
            continue;
        // Readers disagree on which of two same-named entries counts; an
        // archive that relies on that is refused rather than guessed at.
        if (found)
            return CVZipResult::failure(
                CVZipError::UnsafeEntry,
                QStringLiteral("压缩文件“%1”中的条目“%2”出现了不止一次。").arg(zipFile, entryName),
                entryName);
        found = &entry;
    }
    // A stored name ending in '/' is a folder entry with no content, so it counts as missing.
    if (!found || found->rawName.endsWith('/'))
        return CVZipResult::failure(
            CVZipError::EntryMissing,
            QStringLiteral("压缩文件“%1”中没有条目“%2”。").arg(zipFile, entryName), entryName);

    return archive.readEntry(*found, stream, maxEntrySize);
}

CVZipResult UnZipToStreamByName(const QString &zipFile, QByteArray &data,
                                const QString &entryName, qint64 maxEntrySize)
{
    data.clear();
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    CVZipResult result = UnZipToStreamByName(zipFile, buffer, entryName, maxEntrySize);
    buffer.close();
    // The buffer may already hold a prefix of the entry, and clearing it keeps the array empty on
    // every failure.
    if (!result)
        data.clear();
    return result;
}
