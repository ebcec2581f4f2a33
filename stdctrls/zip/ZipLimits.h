#pragma once
// Bounds on what an archive may make us inflate. Archives are untrusted: their
// directory can claim any size, so every bound is enforced while reading too.

#include <QtGlobal>

#include <functional>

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
    // Called by UnZipToFolder after each file it wrote, with the files and
    // bytes written so far and the totals; answering false stops it (as a
    // refused archive: nothing is left behind).
    std::function<bool(qint64 files, qint64 filesTotal, qint64 bytes, qint64 bytesTotal)> progress;
};
