#pragma once
// Zip archives assembled byte by byte, for the tests and fuzz targets: every
// field can be made to lie (sizes, checksums, names, file modes), which no
// archive writer allows.

#include <QByteArray>
#include <QVector>

#include <optional>

struct RawZipEntry
{
    QByteArray name;
    QByteArray data;                       // what the entry should inflate to
    bool deflate = true;
    std::optional<QByteArray> storedBytes; // written as the entry's data instead of compressing data
    std::optional<quint32> crc;            // a checksum other than data's
    std::optional<quint64> declaredSize;   // an uncompressed size other than data's (both headers)
    quint16 versionMadeBy = 0x0314;        // Unix, zip 2.0
    quint32 externalAttributes = 0100644u << 16;
    quint16 flags = 0x0800;                // names in UTF-8
};

RawZipEntry RawFile(const QByteArray &name, const QByteArray &data);
QByteArray BuildZip(const QVector<RawZipEntry> &entries);
// An archive of one entry stored uncompressed, so that the bytes a fuzzer
// gives reach the reader behind a valid archive layer.
QByteArray StoredZip(const QByteArray &entryName, const QByteArray &content);

// Raw deflate (no zlib header), as zip entries store it.
QByteArray RawDeflate(const QByteArray &data);
// Raw deflate of count zero bytes, fed in pieces so that a gigabyte costs no
// gigabyte of memory; crc, when given, receives the checksum of those bytes.
QByteArray RawDeflateZeros(qint64 count, quint32 *crc = nullptr);
// RawDeflateZeros(1 GiB), made once per test run (about 1 MB).
const QByteArray &DeflatedGigabyteOfZeros();
