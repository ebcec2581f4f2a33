#pragma once
// One entry of an archive's central directory, exactly as the archive states
// it. Every field is the archive's claim and is checked before it is relied on.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

struct CVZipEntry
{
    QByteArray rawName;              // the stored name bytes, NUL bytes included
    quint64 directoryOffset = 0;     // where the entry sits in the central directory
    quint64 fileNumber = 0;          // its index there
    quint16 versionMadeBy = 0;       // high byte: the host system that wrote it
    quint16 flags = 0;
    quint16 method = 0;
    quint32 crc = 0;
    quint64 compressedSize = 0;
    quint64 uncompressedSize = 0;
    quint32 externalAttributes = 0;  // high 16 bits: Unix mode; low byte: DOS attributes

    enum : quint16 { MethodStored = 0, MethodDeflated = 8 };

    bool isEncrypted() const { return flags & 0x0001; }
    quint32 unixMode() const { return externalAttributes >> 16; }
    // Whether the writer recorded Unix permission bits we may apply.
    bool hasUnixPermissions() const;
    bool isSymbolicLink() const;
    // Devices, FIFOs and sockets: nothing an archive should create.
    bool isSpecialFile() const;
    bool isDirectory() const;
    // The name for messages: control bytes shown as \xNN, bad UTF-8 replaced.
    QString displayName() const;
};
