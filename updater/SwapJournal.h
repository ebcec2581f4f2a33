#pragma once
// The swap's intent record: what the swap is about to do to the program
// folder, written (owner-only, flushed to disk) before its first step, so that
// a swap cut short by a kill or a power loss can be finished or undone at the
// next start.
//
// The record is read as untrusted input: whatever parses is acted on only when
// its checksum holds, which covers its text and the identity (inode) of the
// work folder it was written into, and when every path keeps to the swap's
// own rules (relative, no "." or "..", no control characters, nothing under
// the updater's own names, no path named twice, at least one file).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

struct CVSwapPlan
{
    struct File
    {
        QString path;      // relative to the program folder
        QByteArray sha256; // of the new file
        bool replaces = false; // an installed file is kept in the backup first
    };
    // Folders of the installation the swap makes, parents first.
    QStringList createdFolders;
    // In the order of the moves.
    QVector<File> files;
};

// The largest record read (a few hundred thousand files).
inline constexpr qint64 MaxSwapJournalSize = 64 * 1024 * 1024;

// Writes the record under a temporary name, flushes it and renames it into
// place, so that fileName either holds the whole record or does not exist.
// The record is tied to the folder fileName is in.
bool WriteSwapJournal(const QString &fileName, const CVSwapPlan &plan, QString *why);
bool ReadSwapJournal(const QString &fileName, CVSwapPlan *plan, QString *why);

// The record's text, and its reading, for a folder of the given inode (the
// fuzz target reads records without a folder). SealSwapJournal appends the
// checksum line to a record's lines (each ending in a line break).
QByteArray SwapJournalText(const CVSwapPlan &plan, quint64 folderInode);
QByteArray SealSwapJournal(const QByteArray &lines, quint64 folderInode);
bool ParseSwapJournal(const QByteArray &text, quint64 folderInode, CVSwapPlan *plan, QString *why);

// Whether relative is a path the swap may touch: relative, no empty, "." or
// ".." part, no control character, and not under one of the updater's names.
bool IsSwapPath(const QString &relative);

// Flushes a folder's entries (renames, new and removed names) to disk.
bool SyncFolder(const QString &folder);
