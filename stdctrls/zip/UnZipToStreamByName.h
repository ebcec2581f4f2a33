#pragma once
// Reading one named entry of an archive into memory, as the importers of
// archive-based map formats do ("content.xml", "Document.xml"...).

#include "ZipLimits.h"
#include "ZipResult.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// Finds the entry named exactly entryName (case-sensitive, the stored bytes
// compared with its UTF-8 form) and writes its uncompressed bytes into
// stream, which must be open for writing. Fails with ArchiveMissing,
// ArchiveUnreadable, EntryMissing, EntryTooLarge (declared or inflated size
// above maxEntrySize, or data beyond the declared size), EntryBroken,
// EntryUnsupported, UnsafeEntry (the name stored twice) or WriteFailed. On
// failure the stream may hold part of the entry and should be discarded;
// nothing beyond min(declared size, maxEntrySize) is ever written to it.
CVZipResult UnZipToStreamByName(const QString &zipFile, QIODevice &stream,
                                const QString &entryName,
                                qint64 maxEntrySize = CVZipDefaultMaxEntrySize);

// The same into a byte array, which holds exactly the entry on success and is
// empty on failure.
CVZipResult UnZipToStreamByName(const QString &zipFile, QByteArray &data,
                                const QString &entryName,
                                qint64 maxEntrySize = CVZipDefaultMaxEntrySize);
