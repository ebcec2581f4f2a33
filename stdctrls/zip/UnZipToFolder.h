#pragma once
// Unpacking a whole archive into a folder, as the updater does with its
// package over the installation folder.

#include "ZipLimits.h"
#include "ZipResult.h"

#include <QString>

// Extracts all of zipFile into the existing folder, overwriting files that
// are already there; an overwritten file keeps its permissions unless the
// entry brings Unix ones.
//
// The archive is checked as a whole before anything is written: every name
// must be a plain relative path (no absolute path, drive prefix, "..", ".",
// empty component, backslash, NUL or control byte, valid UTF-8), no entry
// may be a link or special file, no two entries may meet in one path (case
// and Unicode form ignored), no path may run through an existing file or
// through a link that leads outside the folder, and sizes and entry count
// must stay within limits. Files are then inflated to temporary names beside
// their destinations and renamed into place only when all of them inflated
// cleanly; an archive refused at any point before that leaves the folder as
// it was. Only a failing rename at the very end (the disk changed under us)
// can leave the entries renamed so far in place.
CVZipResult UnZipToFolder(const QString &zipFile, const QString &folder,
                          const CVZipLimits &limits = CVZipLimits());
