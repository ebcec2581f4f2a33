/*
 * Opens a zip archive for reading through QuaZip and minizip, lists its central directory and
 * inflates single entries with zlib. open() maps the file into memory when it can and reads
 * through a QBuffer over the mapping; otherwise QuaZip reads the file by name. It then walks the
 * directory into CVZipEntry records and stops at the entry bound. readEntry() moves minizip back
 * to a recorded directory position, opens that entry in raw mode and inflates the bytes itself.
 * Each piece of output passes one check against the declared size before it reaches the sink, and
 * EntryReadGuard ties the open entry and the zlib stream to the scope of that call.
 */
#include "ZipArchive.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <quazip/quazip.h>
#include <quazip/unzip.h>

#include <zlib.h>

namespace {

// Compressed input and inflated output are both handled in 64 KiB pieces, so memory use does not
// grow with the entry's size.
constexpr int ChunkSize = 64 * 1024;

// Builds the EntryBroken result used for every structural failure of one entry, with reason placed
// after the entry's printable name.
CVZipResult brokenEntry(const CVZipEntry &entry, const QString &reason)
{
    return CVZipResult::failure(CVZipError::EntryBroken,
                                QStringLiteral("压缩文件中的条目“%1”已损坏：%2。")
                                    .arg(entry.displayName(), reason),
                                entry.displayName());
}

// Closes minizip's current entry and zlib's stream on every way out.
class EntryReadGuard
{
public:
    explicit EntryReadGuard(unzFile file) : m_file(file) {}
    // inflateEnd runs only if inflateInit2 succeeded. unzCloseCurrentFile always runs, which is
    // why readEntry builds the guard only after unzOpenCurrentFile2 has succeeded.
    ~EntryReadGuard()
    {
        if (m_inflating)
            inflateEnd(&stream);
        unzCloseCurrentFile(m_file);
    }
    bool startInflate()
    {
        // Negative window bits select raw deflate with no zlib header or trailer, which is the
        // form zip stores.
        m_inflating = inflateInit2(&stream, -MAX_WBITS) == Z_OK;
        return m_inflating;
    }
    // Public so readEntry can drive the stream directly. Zero-initialised, so zlib uses its
    // default allocators.
    z_stream stream {};

private:
    unzFile m_file;
    bool m_inflating = false;
};

} // namespace

CVZipArchive::CVZipArchive(const QString &fileName) : m_fileName(fileName) {}

CVZipArchive::~CVZipArchive()
{
    // m_zip is still null if open() was never called or stopped at the ArchiveMissing check.
    if (m_zip && m_zip->isOpen())
        m_zip->close();
}

CVZipResult CVZipArchive::open(int maxEntries)
{
    const QFileInfo info(m_fileName);
    // An empty name, or a path that is not a regular file such as a folder or nothing at all, is
    // reported as missing without involving QuaZip.
    if (m_fileName.isEmpty() || !info.isFile())
        return CVZipResult::failure(CVZipError::ArchiveMissing,
                                    QStringLiteral("压缩文件“%1”不存在。").arg(m_fileName));

    // minizip reads a directory entry's fields a byte at a time, seeking in
    // between, and walks a stated extra field of up to 64 KiB even past the
    // end of the file: on a QFile every byte is a system call (0.1 s for a
    // damaged 500-byte archive). It reads the file mapped into memory instead.
    m_file = std::make_unique<QFile>(m_fileName);
    // map() is tried only after open() succeeds. A failed open or a failed mapping leaves mapped
    // null and takes the by-name branch.
    uchar *mapped = m_file->open(QIODevice::ReadOnly) ? m_file->map(0, m_file->size()) : nullptr;
    if (mapped) {
        // fromRawData does not copy, so m_bytes points into the mapping and depends on m_file
        // staying alive behind m_buffer and m_zip.
        m_bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(m_file->size()));
        m_buffer = std::make_unique<QBuffer>(&m_bytes);
        m_zip = std::make_unique<QuaZip>(m_buffer.get());
    } else {
        m_zip = std::make_unique<QuaZip>(m_fileName);
    }
    // A file that minizip cannot open as a zip archive fails here, before any directory entry is
    // read.
    if (!m_zip->open(QuaZip::mdUnzip))
        return CVZipResult::failure(
            CVZipError::ArchiveUnreadable,
            QStringLiteral("无法读取压缩文件“%1”：文件已损坏或不是 zip 格式。").arg(m_fileName));
    // The entry bound is applied by this code while walking the directory, not by minizip.
    return readDirectory(maxEntries);
}

CVZipResult CVZipArchive::readDirectory(int maxEntries)
{
    unzFile file = m_zip->getUnzFile();
    const auto unreadable = [this] {
        return CVZipResult::failure(
            CVZipError::ArchiveUnreadable,
            QStringLiteral("无法读取压缩文件“%1”：文件目录已损坏。").arg(m_fileName));
    };
    const auto tooMany = [this, maxEntries] {
        return CVZipResult::failure(
            CVZipError::ArchiveTooLarge,
            QStringLiteral("压缩文件“%1”中的条目超过 %2 个。").arg(m_fileName).arg(maxEntries));
    };

    unz_global_info64 global {};
    if (unzGetGlobalInfo64(file, &global) != UNZ_OK)
        return unreadable();
    // 0xFFFF may stand for "see the Zip64 record" in writers that do not fill it in.
    if (global.number_entry == 0)
        return CVZipResult::success();
    // A stated count of 0 returns success with an empty list. Otherwise the stated count is
    // checked before walking: with maxEntries 100, a stated 500 fails at once. 0xFFFF is exempt
    // and is left to the check inside the loop.
    if (maxEntries >= 0 && global.number_entry != 0xFFFF
        && global.number_entry > quint64(maxEntries))
        return tooMany();

    int err = unzGoToFirstFile(file);
    while (err == UNZ_OK) {
        // Checked before appending, so at most maxEntries records are kept. With maxEntries 2 the
        // third entry fails with ArchiveTooLarge. This also bounds a directory whose stated count
        // was 0xFFFF or too low.
        if (maxEntries >= 0 && m_entries.size() >= maxEntries)
            return tooMany();

        // The first call passes no buffers and only learns the stored name length.
        unz_file_info64 fi {};
        if (unzGetCurrentFileInfo64(file, &fi, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return unreadable();
        // The name is read with its stored length, not up to the first NUL,
        // so that "a\0b" is never taken for "a".
        QByteArray name(int(fi.size_filename) + 1, '\0');
        // The buffer is one byte longer than the name, and truncate below drops that extra byte.
        if (unzGetCurrentFileInfo64(file, &fi, name.data(), uLong(name.size()), nullptr, 0,
                                    nullptr, 0) != UNZ_OK)
            return unreadable();
        name.truncate(int(fi.size_filename));

        // The directory position lets readEntry return to this exact entry later, even when names
        // repeat.
        unz64_file_pos pos {};
        if (unzGetFilePos64(file, &pos) != UNZ_OK)
            return unreadable();

        CVZipEntry entry;
        entry.rawName = name;
        entry.directoryOffset = pos.pos_in_zip_directory;
        entry.fileNumber = pos.num_of_file;
        entry.versionMadeBy = quint16(fi.version);
        entry.flags = quint16(fi.flag);
        entry.method = quint16(fi.compression_method);
        entry.crc = quint32(fi.crc);
        entry.compressedSize = fi.compressed_size;
        entry.uncompressedSize = fi.uncompressed_size;
        entry.externalAttributes = quint32(fi.external_fa);
        m_entries.append(entry);

        err = unzGoToNextFile(file);
    }
    // The walk must end with end-of-list. Any other code means a damaged directory, and the whole
    // open fails.
    if (err != UNZ_END_OF_LIST_OF_FILE)
        return unreadable();
    return CVZipResult::success();
}

CVZipResult CVZipArchive::readEntry(const CVZipEntry &entry, QIODevice &sink, qint64 maxSize)
{
    const QString name = entry.displayName();
    // The checks that need no reading come first, so an encrypted, unsupported or oversized entry
    // writes nothing to sink.
    if (entry.isEncrypted())
        return CVZipResult::failure(CVZipError::EntryUnsupported,
                                    QStringLiteral("压缩文件中的条目“%1”已加密，无法读取。").arg(name),
                                    name);
    if (entry.method != CVZipEntry::MethodStored && entry.method != CVZipEntry::MethodDeflated)
        return CVZipResult::failure(
            CVZipError::EntryUnsupported,
            QStringLiteral("压缩文件中的条目“%1”使用了不支持的压缩方式（%2）。")
                .arg(name)
                .arg(entry.method),
            name);
    // A negative maxSize refuses every entry. With maxSize 1000, an entry declaring 1001 bytes
    // fails here.
    if (maxSize < 0 || entry.uncompressedSize > quint64(maxSize))
        return CVZipResult::failure(
            CVZipError::EntryTooLarge,
            QStringLiteral("压缩文件中的条目“%1”解压后有 %2 字节，超过 %3 字节的上限。")
                .arg(name)
                .arg(entry.uncompressedSize)
                .arg(maxSize),
            name);

    // Before a successful open there is no minizip handle to read from.
    unzFile file = m_zip ? m_zip->getUnzFile() : nullptr;
    if (!file)
        return brokenEntry(entry, QStringLiteral("压缩文件未打开"));
    unz64_file_pos pos {entry.directoryOffset, entry.fileNumber};
    // Returns to the directory record saved by readDirectory instead of searching by name.
    if (unzGoToFilePos64(file, &pos) != UNZ_OK)
        return brokenEntry(entry, QStringLiteral("无法定位条目数据"));
    // Raw mode: minizip hands over the stored bytes and we inflate them.
    int method = 0;
    int level = 0;
    // The final argument 1 asks for raw mode. Opening also reads the entry's local header, and a
    // failure is reported as a header mismatch.
    if (unzOpenCurrentFile2(file, &method, &level, 1) != UNZ_OK)
        return brokenEntry(entry, QStringLiteral("本地文件头与目录记录不符"));
    EntryReadGuard guard(file);

    const bool deflated = entry.method == CVZipEntry::MethodDeflated;
    // A stored entry skips zlib, because its raw bytes are its content.
    if (deflated && !guard.startInflate())
        return brokenEntry(entry, QStringLiteral("无法初始化解压"));

    QByteArray in(ChunkSize, Qt::Uninitialized);
    QByteArray out(ChunkSize, Qt::Uninitialized);
    quint64 total = 0;
    // Running CRC-32 of the delivered bytes, compared with the directory's crc after the loop.
    uLong crc = crc32(0L, Z_NULL, 0);
    z_stream &zs = guard.stream;
    bool outputWasFull = false;

    // Takes n new bytes of output: never more than the entry declares.
    const auto deliver = [&](const char *data, qint64 n) -> CVZipResult {
        // Checked before writing, so the sink never receives more than the declared size. An entry
        // declaring 10 bytes whose first output is 64 KiB is refused with nothing written.
        if (total + quint64(n) > entry.uncompressedSize)
            return CVZipResult::failure(
                CVZipError::EntryTooLarge,
                QStringLiteral("压缩文件中的条目“%1”解压后超出其声明的 %2 字节，已拒绝读取。")
                    .arg(name)
                    .arg(entry.uncompressedSize),
                name);
        if (n > 0 && sink.write(data, n) != n)
            return CVZipResult::failure(
                CVZipError::WriteFailed,
                QStringLiteral("无法写入条目“%1”的内容：%2").arg(name, sink.errorString()), name);
        // The checksum is updated only for bytes that reached the sink.
        crc = crc32(crc, reinterpret_cast<const Bytef *>(data), uInt(n));
        total += quint64(n);
        return CVZipResult::success();
    };

    for (;;) {
        if (!deflated) {
            // For a stored entry, a zero-byte read is the end of the data. A short entry is caught
            // by the size check after the loop.
            const int n = unzReadCurrentFile(file, in.data(), unsigned(in.size()));
            if (n < 0)
                return brokenEntry(entry, QStringLiteral("数据无法读取"));
            if (n == 0)
                break;
            if (auto r = deliver(in.constData(), n); !r)
                return r;
            continue;
        }

        // zlib may still hold output after a call that filled the buffer, so
        // new input is fetched only when the last call left room.
        if (zs.avail_in == 0 && !outputWasFull) {
            const int n = unzReadCurrentFile(file, in.data(), unsigned(in.size()));
            if (n < 0)
                return brokenEntry(entry, QStringLiteral("数据无法读取"));
            // Running out of compressed input before Z_STREAM_END means the deflate data is cut
            // short.
            if (n == 0)
                return brokenEntry(entry, QStringLiteral("数据不完整"));
            zs.next_in = reinterpret_cast<Bytef *>(in.data());
            zs.avail_in = uInt(n);
        }
        zs.next_out = reinterpret_cast<Bytef *>(out.data());
        zs.avail_out = uInt(out.size());
        const int z = inflate(&zs, Z_NO_FLUSH);
        const qint64 produced = out.size() - qint64(zs.avail_out);
        // Z_BUF_ERROR only says that a call without new input had nothing left to give.
        const bool drained = z == Z_BUF_ERROR && zs.avail_in == 0 && produced == 0;
        // Example: the previous call filled all 64 KiB, and exactly that much output was pending.
        // This call gets no new input, produces nothing and returns Z_BUF_ERROR, which is
        // accepted. outputWasFull then becomes false, so the next pass reads more input.
        if (z != Z_OK && z != Z_STREAM_END && !drained)
            return brokenEntry(entry, QStringLiteral("数据无法解压"));
        if (auto r = deliver(out.constData(), produced); !r)
            return r;
        if (z == Z_STREAM_END)
            break;
        // A full output buffer may mean zlib still holds output, and this flag decides whether the
        // next pass reads input.
        outputWasFull = zs.avail_out == 0;
    }

    // Catches output shorter than declared; longer output was already refused in deliver. For
    // example, an entry declaring 100 bytes whose data yields 90 fails here.
    if (total != entry.uncompressedSize)
        return brokenEntry(entry, QStringLiteral("大小与目录记录不符"));
    if (quint32(crc) != entry.crc)
        return brokenEntry(entry, QStringLiteral("校验和不符"));
    // The returned byte count is the entry's uncompressed size.
    return CVZipResult::success(qint64(total));
}
