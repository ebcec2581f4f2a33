/*
 * Builds by hand a zip holding one uncompressed entry: a local header, the content, one central
 * directory record and the end record. The same lambda writes both headers, since the shared
 * fields are equal; the central header adds made-by, comment, disk, attribute and offset fields.
 * All fields are little-endian, as zip requires.
 */
#include "StoredZip.h"

#include <zlib.h>

namespace {

void Put16(QByteArray &out, quint32 v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void Put32(QByteArray &out, quint32 v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace

QByteArray StoredZip(const QByteArray &entryName, const QByteArray &content)
{
    // One CRC-32 over the content serves both headers; crc32 with a null buffer gives the starting
    // value.
    const quint32 crc = quint32(crc32(crc32(0L, Z_NULL, 0),
                                      reinterpret_cast<const Bytef *>(content.constData()), uInt(content.size())));
    auto header = [&](QByteArray &out, bool central) {
        Put32(out, central ? 0x02014b50 : 0x04034b50);
        if (central)
            Put16(out, 0x0314); // made by: Unix
        Put16(out, 20);         // version needed
        Put16(out, 0x0800);     // UTF-8 name
        Put16(out, 0);          // stored
        Put16(out, 0);          // time
        Put16(out, 0x5821);     // date
        Put32(out, crc);
        // For a stored entry, the compressed and uncompressed sizes are both the content length.
        Put32(out, quint32(content.size()));
        Put32(out, quint32(content.size()));
        Put16(out, quint32(entryName.size()));
        Put16(out, 0); // extra field
        if (central) {
            Put16(out, 0); // comment
            Put16(out, 0); // disk
            Put16(out, 0); // internal attributes
            // External attributes carry a Unix file mode in their high 16 bits.
            Put32(out, 0100644u << 16);
            // Zero because the local header is the first thing in the archive.
            Put32(out, 0); // local header offset
        }
        out += entryName;
    };
    QByteArray zip;
    header(zip, false);
    zip += content;
    QByteArray directory;
    header(directory, true);
    const quint32 directoryOffset = quint32(zip.size());
    zip += directory;
    Put32(zip, 0x06054b50);
    // Disk numbers 0 and 0, then one entry on this disk and one in total; the final field is the
    // comment length, 0.
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, 1);
    Put16(zip, 1);
    Put32(zip, quint32(directory.size()));
    Put32(zip, directoryOffset);
    Put16(zip, 0);
    return zip;
}
