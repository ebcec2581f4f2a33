/*
 * Finds the value stored under a key in a record that an ELF executable carries in its
 * ".cvversion" section. findVersionSection reads the ELF identification and header and walks the
 * section header table. It loads the section-name string table and returns the bytes of the first
 * section with that exact name, capped at 64 KiB. CVReadVersionRecord then checks the record's
 * magic and walks its key/value pairs. Any failure along the way yields an empty string.
 */
#include "CVVersionRecord.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

constexpr char kSectionName[] = ".cvversion";
constexpr char kRecordMagic[] = "CVVR1"; // followed by its NUL
// A matching section larger than this is rejected rather than read.
constexpr qint64 kMaxRecordSize = 64 * 1024;
// Caps the count taken from entry 0, which bounds the scan loop.
constexpr quint32 kMaxSections = 65535;
constexpr quint32 kSectionNoBits = 8;   // SHT_NOBITS: no bytes in the file
constexpr quint16 kExtendedIndex = 0xFFFF; // SHN_XINDEX

// Reads a bounded range of an ELF file and decodes its integers in the
// file's byte order; every offset read from the file is checked against it.
class ElfReader
{
public:
    explicit ElfReader(QFile &file) : m_file(file), m_size(file.size()) {}

    bool read(quint64 offset, quint64 size, QByteArray &out)
    {
        // Testing size against m_size - offset, after checking offset, cannot wrap: offset 10 with
        // a size near 2^64 fails here, whereas offset + size would overflow.
        if (offset > quint64(m_size) || size > quint64(m_size) - offset)
            return false;
        if (!m_file.seek(qint64(offset)))
            return false;
        out = m_file.read(qint64(size));
        // A short read counts as failure.
        return quint64(out.size()) == size;
    }

    // Assembles width bytes starting at at. For bytes 01 02 with width 2 it gives 0x0201
    // little-endian and 0x0102 big-endian. Callers keep at + width within data.
    quint64 number(const QByteArray &data, int at, int width) const
    {
        quint64 value = 0;
        for (int i = 0; i < width; ++i) {
            const quint64 byte = quint8(data.at(at + i));
            value |= m_bigEndian ? byte << (8 * (width - 1 - i)) : byte << (8 * i);
        }
        return value;
    }

    bool m_bigEndian = false;

private:
    QFile &m_file;
    qint64 m_size;
};

struct SectionHeader
{
    quint32 name = 0;
    quint32 type = 0;
    quint64 offset = 0;
    quint64 size = 0;
    quint32 link = 0;
};

QByteArray findVersionSection(QFile &file)
{
    ElfReader elf(file);
    QByteArray ident;
    if (!elf.read(0, 16, ident) || !ident.startsWith("\x7F" "ELF"))
        return {};
    const int elfClass = ident.at(4); // 1: 32-bit, 2: 64-bit
    const int encoding = ident.at(5); // 1: little-, 2: big-endian
    if ((elfClass != 1 && elfClass != 2) || (encoding != 1 && encoding != 2))
        return {};
    elf.m_bigEndian = encoding == 2;
    const bool wide = elfClass == 2;

    QByteArray header;
    // The full ELF header is 52 bytes for 32-bit files and 64 for 64-bit ones.
    if (!elf.read(0, wide ? 64 : 52, header))
        return {};
    // e_shoff, then e_shentsize, e_shnum and e_shstrndx at their class-specific offsets.
    const quint64 shoff = wide ? elf.number(header, 40, 8) : elf.number(header, 32, 4);
    const quint32 shentsize = quint32(elf.number(header, wide ? 58 : 46, 2));
    quint32 shnum = quint32(elf.number(header, wide ? 60 : 48, 2));
    quint32 shstrndx = quint32(elf.number(header, wide ? 62 : 50, 2));
    // Entries are stepped by shentsize, but only the first 40 or 64 bytes of each are read, which
    // hold every field used.
    const quint32 minEntry = wide ? 64 : 40;
    // A zero offset means the file has no section table.
    if (shoff == 0 || shentsize < minEntry)
        return {};

    auto sectionAt = [&](quint32 index, SectionHeader &out) {
        QByteArray entry;
        if (!elf.read(shoff + quint64(index) * shentsize, minEntry, entry))
            return false;
        out.name = quint32(elf.number(entry, 0, 4));
        out.type = quint32(elf.number(entry, 4, 4));
        out.offset = wide ? elf.number(entry, 24, 8) : elf.number(entry, 16, 4);
        out.size = wide ? elf.number(entry, 32, 8) : elf.number(entry, 20, 4);
        out.link = quint32(elf.number(entry, wide ? 40 : 24, 4));
        return true;
    };

    // Many sections: the real count and name-table index live in entry 0.
    if (shnum == 0 || shstrndx == kExtendedIndex) {
        SectionHeader first;
        if (!sectionAt(0, first))
            return {};
        // For example, a count of 70000 in entry 0 is clamped to 65535.
        if (shnum == 0)
            shnum = first.size > kMaxSections ? kMaxSections : quint32(first.size);
        if (shstrndx == kExtendedIndex)
            shstrndx = first.link;
    }
    if (shnum == 0 || shstrndx >= shnum)
        return {};

    SectionHeader names;
    // The name table must occupy bytes in the file.
    if (!sectionAt(shstrndx, names) || names.type == kSectionNoBits)
        return {};
    QByteArray nameTable;
    // Name tables above 16 MiB are refused before any read.
    if (names.size > 16 * 1024 * 1024 || !elf.read(names.offset, names.size, nameTable))
        return {};

    // Comparing with the NUL means ".cvversion2" does not match: mid yields ".cvversion2" against
    // ".cvversion\0".
    const QByteArray wanted(kSectionName, int(sizeof(kSectionName))); // with its NUL
    // Entry 0 is the null section, so the scan starts at 1.
    for (quint32 i = 1; i < shnum; ++i) {
        SectionHeader section;
        // An unreadable entry ends the whole search.
        if (!sectionAt(i, section))
            return {};
        if (section.name >= quint32(nameTable.size())
            || nameTable.mid(int(section.name), wanted.size()) != wanted)
            continue;
        // The first section with the name decides; if it is too large or holds no bytes, no later
        // section is tried.
        if (section.type == kSectionNoBits || section.size > quint64(kMaxRecordSize))
            return {};
        QByteArray content;
        if (!elf.read(section.offset, section.size, content))
            return {};
        return content;
    }
    return {};
}

} // namespace

QString CVReadVersionRecord(const QString &fileName, const QString &key)
{
    if (fileName.isEmpty() || key.isEmpty() || !QFileInfo(fileName).isFile())
        return {};
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray record = findVersionSection(file);
    // sizeof includes the NUL, so six bytes are compared.
    const int magicSize = int(sizeof(kRecordMagic)); // with its NUL
    if (record.size() < magicSize || std::memcmp(record.constData(), kRecordMagic, magicSize) != 0)
        return {};

    // Pairs of NUL-terminated key and value, closed by an empty key; a pair
    // cut off by the section's end ends the walk.
    int at = magicSize;
    // Example: "CVVR1\0ver\01.2\0\0" gives at 6, keyEnd 9 and valueEnd 13, so "ver" maps to "1.2";
    // the next pass finds keyEnd equal to at (14) and stops.
    while (at < record.size()) {
        const int keyEnd = record.indexOf('\0', at);
        if (keyEnd < 0 || keyEnd == at)
            break;
        const int valueEnd = record.indexOf('\0', keyEnd + 1);
        if (valueEnd < 0)
            break;
        const QString name = QString::fromUtf8(record.constData() + at, keyEnd - at);
        // Keys match case-insensitively, and the first of duplicate keys wins.
        if (QString::compare(name, key, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(record.constData() + keyEnd + 1, valueEnd - keyEnd - 1);
        at = valueEnd + 1;
    }
    return {};
}
