#pragma once
// The swap's intent record: what the swap is about to do to the program
// folder, written (owner-only, flushed to disk) before its first move, so that
// a swap cut short by a kill or a power loss can be finished or undone at the
// next start.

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
        bool replaces = false; // an installed file is moved into the backup first
    };
    // Folders of the installation the swap makes, parents first.
    QStringList createdFolders;
    // In the order of the moves.
    QVector<File> files;

    int MoveCount() const;
};

// Writes the record under a temporary name, flushes it and renames it into
// place, so that fileName either holds the whole record or does not exist.
bool WriteSwapJournal(const QString &fileName, const CVSwapPlan &plan, QString *why);
bool ReadSwapJournal(const QString &fileName, CVSwapPlan *plan, QString *why);

// Flushes a folder's entries (renames, new and removed names) to disk.
bool SyncFolder(const QString &folder);
