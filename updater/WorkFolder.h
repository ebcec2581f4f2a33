#pragma once
// The updater's own work folder inside the program folder. Everything an
// update writes before its swap lives here, under names of its own, so that no
// file of the installation is touched until the swap:
//
//   .cvupdate-work/package.zip   the downloaded package
//   .cvupdate-work/staging/      the unpacked package
//   .cvupdate-work/backup/       the installed files the swap replaces, kept by a
//                                hard link (or a copy) before the new one goes over
//   .cvupdate-work/copying       a copy for the backup while it is written
//   .cvupdate-work/journal       the swap's intent record, written before its first step
//   .cvupdate-work/committed     the intent record once every new file is in place
//
// What is no longer needed is renamed to .cvupdate-trash-XXXXXX and removed
// after the start has gone on (see CVDeferredRemoval).
//
// A lock file beside it tells a start of Corvanta or of the updater that an
// update is at work and its folder must be left alone.

#include <QString>

namespace CVUpdater {

// Every working name the updater makes in the program folder starts with this
// (hidden, and refused as a package entry).
inline constexpr char WorkPrefix[] = ".cvupdate-";
inline constexpr char WorkFolderName[] = ".cvupdate-work";
inline constexpr char WorkLockName[] = ".cvupdate-work.lock";
inline constexpr char PackageFileInWork[] = "package.zip";
inline constexpr char StagingFolderInWork[] = "staging";
inline constexpr char BackupFolderInWork[] = "backup";
inline constexpr char PartialCopyInWork[] = "copying";
inline constexpr char JournalInWork[] = "journal";
inline constexpr char CommittedInWork[] = "committed";
inline constexpr char TrashPrefix[] = ".cvupdate-trash-";
// Where the files an update replaced are kept until the next update succeeds.
inline constexpr char BackupFolderName[] = "Old_Update";

// Whether a top-level name of the program folder belongs to the updater
// (its backup or one of its working names): no package entry and no swap
// record may name a path under it.
inline bool IsUpdaterName(const QString &topName)
{
    return topName.compare(QLatin1String(BackupFolderName), Qt::CaseInsensitive) == 0
           || topName.startsWith(QLatin1String(WorkPrefix), Qt::CaseInsensitive);
}

// appDir ends in "/"; the answers end in "/" for folders.
inline QString WorkDir(const QString &appDir) { return appDir + QLatin1String(WorkFolderName) + QLatin1Char('/'); }
inline QString WorkPath(const QString &appDir, const char *name) { return WorkDir(appDir) + QLatin1String(name); }

} // namespace CVUpdater
