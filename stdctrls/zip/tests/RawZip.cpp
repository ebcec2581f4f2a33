/*
 * Builds zip archives byte by byte for tests, so entries can carry what a normal writer would not
 * produce: a wrong checksum, a declared size that differs from the data, arbitrary stored bytes,
 * names and attributes. BuildZip writes each entry's local header and data and collects the
 * matching directory records in a second buffer. It then appends that directory and the end record
 * that points at it. RawDeflate and RawDeflateZeros produce raw deflate data as zip stores it; the
 * latter reaches large inflated sizes without holding the input.
 */
#include "RawZip.h"

#include <zlib.h>

namespace {

// Little-endian, as zip fields are: 0x1234 is written as 0x34 then 0x12.
void put16(QByteArray &out, quint32 v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Seeds with crc32's initial value, then hashes the whole array in one call.
quint32 crcOf(const QByteArray &data)
{
    return quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(data.constData()),
                         uInt(data.size())));
}

} // namespace

RawZipEntry RawFile(const QByteArray &name, const QByteArray &data)
{
    RawZipEntry e;
    e.name = name;
    e.data = data;
    return e;
}

QByteArray StoredZip(const QByteArray &entryName, const QByteArray &content)
{
    RawZipEntry entry = RawFile(entryName, content);
    entry.deflate = false;
    return BuildZip({entry});
}

QByteArray RawDeflate(const QByteArray &data)
{
    z_stream zs {};
    // Negative window bits give raw deflate without the zlib wrapper, matching what readEntry
    // inflates.
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound leaves room for all the output, so the single Z_FINISH call completes and
    // total_out is the compressed length.
    QByteArray out(int(deflateBound(&zs, uLong(data.size()))), '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.truncate(int(zs.total_out));
    deflateEnd(&zs);
    return out;
}

QByteArray RawDeflateZeros(qint64 count, quint32 *crc)
{
    z_stream zs {};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Input comes from one shared 1 MiB block of zeros, so memory stays small whatever count is.
    // Output is drained in 64 KiB chunks.
    const QByteArray zeros(1 << 20, '\0');
    QByteArray out;
    QByteArray chunk(1 << 16, '\0');
    qint64 left = count;
    int flush = Z_NO_FLUSH;
    uLong sum = crc32(0L, Z_NULL, 0);
    do {
        if (zs.avail_in == 0 && flush != Z_FINISH) {
            const qint64 n = qMin<qint64>(left, zeros.size());
            zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
            zs.avail_in = uInt(n);
            // The checksum covers each block as it is fed, so *crc matches the inflated data.
            sum = crc32(sum, zs.next_in, uInt(n));
            left -= n;
            // Once the last block is fed, Z_FINISH is passed on every later call until deflate
            // reports Z_STREAM_END. A count of 0 switches to Z_FINISH at once with no input.
            if (left == 0)
                flush = Z_FINISH;
        }
        zs.next_out = reinterpret_cast<Bytef *>(chunk.data());
        zs.avail_out = uInt(chunk.size());
        const int z = deflate(&zs, flush);
        out.append(chunk.constData(), chunk.size() - int(zs.avail_out));
        if (z == Z_STREAM_END)
            break;
    } while (true);
    deflateEnd(&zs);
    if (crc)
        *crc = quint32(sum);
    return out;
}

const QByteArray &DeflatedGigabyteOfZeros()
{
    // Built once on first use and then reused; it inflates to 2^30 zero bytes.
    static const QByteArray bomb = RawDeflateZeros(qint64(1) << 30);
    return bomb;
}

QByteArray BuildZip(const QVector<RawZipEntry> &entries)
{
    QByteArray zip;
    QByteArray directory;
    for (const RawZipEntry &e : entries) {
        const quint16 method = e.deflate ? 8 : 0;
        // storedBytes, crc and declaredSize, when set, replace the values derived from data, so a
        // test can state one thing and store another.
        const QByteArray stored = e.storedBytes ? *e.storedBytes
                                                : (e.deflate ? RawDeflate(e.data) : e.data);
        const quint32 crc = e.crc ? *e.crc : crcOf(e.data);
        // Sizes go into 32-bit fields here, and no Zip64 record is written.
        const quint32 size = quint32(e.declaredSize ? *e.declaredSize : quint64(e.data.size()));
        // The offset of this entry's local header, taken before it is written, goes into its
        // directory record.
        const quint32 offset = quint32(zip.size());

        put32(zip, 0x04034b50);
        put16(zip, 20);
        put16(zip, e.flags);
        put16(zip, method);
        put16(zip, 0);      // time
        put16(zip, 0x5821); // date: 2024-01-01
        put32(zip, crc);
        put32(zip, quint32(stored.size()));
        put32(zip, size);
        // The name length, followed by an extra-field length of 0.
        put16(zip, quint32(e.name.size()));
        put16(zip, 0);
        zip += e.name;
        zip += stored;

        // The directory record repeats the local header's method, flags, checksum and sizes. It
        // adds versionMadeBy, the external attributes and the local header offset.
        put32(directory, 0x02014b50);
        put16(directory, e.versionMadeBy);
        put16(directory, 20);
        put16(directory, e.flags);
        put16(directory, method);
        put16(directory, 0);
        put16(directory, 0x5821);
        put32(directory, crc);
        put32(directory, quint32(stored.size()));
        put32(directory, size);
        put16(directory, quint32(e.name.size()));
        put16(directory, 0); // extra
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, e.externalAttributes);
        put32(directory, offset);
        directory += e.name;
    }
    // The end record holds the entry count twice, the directory's size and offset, and an empty
    // comment length.
    const quint32 directoryOffset = quint32(zip.size());
    zip += directory;
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, quint32(entries.size()));
    put16(zip, quint32(entries.size()));
    put32(zip, quint32(directory.size()));
    put32(zip, directoryOffset);
    put16(zip, 0);
    return zip;
}
