#pragma once
// The outcome of an archive operation: what went wrong, with which entry, and a
// message clear enough to show or log as it stands.

#include <QString>

enum class CVZipError {
    None,
    ArchiveMissing,    // no file of that name
    ArchiveUnreadable, // cannot be opened, or is not a readable zip archive
    ArchiveTooLarge,   // too many entries, or too many bytes in all
    EntryMissing,      // no entry of exactly that name
    EntryTooLarge,     // above the size cap, or inflates beyond the size it declares
    EntryBroken,       // data that does not inflate, is cut short or fails its checksum
    EntryUnsupported,  // encrypted, or stored with a method we do not read
    UnsafeEntry,       // a name, link or duplicate that unpacking must not follow
    WriteFailed,       // the stream or target folder could not take the bytes
};

struct CVZipResult
{
    CVZipError error = CVZipError::None;
    QString entry;    // the entry concerned (printable form), when there is one
    QString message;  // empty on success
    qint64 bytes = 0; // uncompressed bytes handed over or written

    bool ok() const { return error == CVZipError::None; }
    explicit operator bool() const { return ok(); }

    static CVZipResult success(qint64 bytes = 0);
    static CVZipResult failure(CVZipError error, const QString &message,
                               const QString &entry = QString());
};
