/*
 * Interprets an entry's external attributes together with the host byte of versionMadeBy. The Unix
 * mode sits in the high 16 bits and the DOS attributes in the low byte, and each query combines
 * them as shown.
 */
#include "ZipEntry.h"

namespace {
// The file-type field of a Unix mode, and its values for regular files, folders and links.
constexpr quint32 UnixTypeMask = 0170000;
constexpr quint32 UnixRegular = 0100000;
constexpr quint32 UnixDirectory = 0040000;
constexpr quint32 UnixSymLink = 0120000;
constexpr quint32 DosDirectory = 0x10;
constexpr quint32 DosReparsePoint = 0x400; // NTFS links and junctions
// Host codes in the high byte of versionMadeBy whose writers store a Unix mode.
constexpr int HostUnix = 3;
constexpr int HostMacOSX = 19;
} // namespace

bool CVZipEntry::hasUnixPermissions() const
{
    const int host = versionMadeBy >> 8;
    // For example, versionMadeBy 0x031E with mode 0100644 gives host 3 and bits 0644, so the
    // result is true. A mode whose permission bits are zero gives false.
    return (host == HostUnix || host == HostMacOSX) && (unixMode() & 0777) != 0;
}

bool CVZipEntry::isSymbolicLink() const
{
    // The mode is looked at whatever host is named: a writer that fills in a
    // link type means a link.
    return (unixMode() & UnixTypeMask) == UnixSymLink
        || (externalAttributes & DosReparsePoint) != 0;
}

bool CVZipEntry::isSpecialFile() const
{
    const quint32 type = unixMode() & UnixTypeMask;
    // Type 0, as left by a writer that stored no Unix mode, is not special.
    return type != 0 && type != UnixRegular && type != UnixDirectory && type != UnixSymLink;
}

bool CVZipEntry::isDirectory() const
{
    // The DOS folder bit counts only when no Unix type is set, so a Unix regular file that carries
    // that bit is not a folder.
    return rawName.endsWith('/')
        || (unixMode() & UnixTypeMask) == UnixDirectory
        || ((unixMode() & UnixTypeMask) == 0 && (externalAttributes & DosDirectory) != 0);
}

QString CVZipEntry::displayName() const
{
    QByteArray printable;
    printable.reserve(rawName.size());
    for (const char c : rawName) {
        const auto b = static_cast<unsigned char>(c);
        // For example, byte 0x1B becomes \x1B: number() gives "1b", which is padded to two digits
        // and upper-cased.
        if (b < 0x20 || b == 0x7F)
            printable += "\\x" + QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
        else
            printable += c;
    }
    return QString::fromUtf8(printable);
}
