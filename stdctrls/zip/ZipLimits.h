#pragma once
// Bounds on what an archive may make us inflate. Archives are untrusted: their
// directory can claim any size, so every bound is enforced while reading too.

#include <QtGlobal>

constexpr qint64 CVZipDefaultMaxEntrySize = qint64(256) * 1024 * 1024;   // 256 MiB
constexpr qint64 CVZipDefaultMaxTotalSize = qint64(1024) * 1024 * 1024;  // 1 GiB
constexpr int CVZipDefaultMaxEntries = 100000;

struct CVZipLimits
{
    qint64 maxEntrySize = CVZipDefaultMaxEntrySize; // uncompressed bytes of one entry
    qint64 maxTotalSize = CVZipDefaultMaxTotalSize; // uncompressed bytes of all entries
    int maxEntries = CVZipDefaultMaxEntries;        // entries in the archive's directory
    // Each unpacked file is flushed to disk before it is renamed into place.
    // A caller unpacking thousands of files into a folder of its own may turn
    // this off and sync the file system once (syncfs) when it needs them.
    bool syncEachFile = true;
};
