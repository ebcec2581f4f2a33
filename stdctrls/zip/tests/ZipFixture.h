#pragma once
// Archives for the tests: well-formed ones written through QuaZip
// (QuaZipWriter.h), and hand-assembled bytes for what QuaZip will not write
// (lying sizes, links, hostile names, broken data).

#include "QuaZipWriter.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <ostream>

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

// Raw deflate (no zlib header), as zip entries store it.
QByteArray RawDeflate(const QByteArray &data);
// Raw deflate of count zero bytes, fed in pieces so that a gigabyte costs no
// gigabyte of memory.
QByteArray RawDeflateZeros(qint64 count);
// RawDeflateZeros(1 GiB), made once per test run (about 1 MB).
const QByteArray &DeflatedGigabyteOfZeros();

bool WriteBytes(const QString &path, const QByteArray &bytes);
QByteArray ReadBytes(const QString &path);
// Every file and folder below dir (hidden ones included), relative, sorted;
// folders end in '/', links in '@'.
QStringList ListTree(const QString &dir);

// Readable QString values in test failure output.
void PrintTo(const QString &text, std::ostream *os);
