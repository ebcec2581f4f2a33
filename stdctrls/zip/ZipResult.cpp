/*
 * Factory helpers: success holds only a byte count, and failure holds an error kind, a message and
 * an entry.
 */
#include "ZipResult.h"

CVZipResult CVZipResult::success(qint64 bytes)
{
    CVZipResult r;
    r.bytes = bytes;
    return r;
}

CVZipResult CVZipResult::failure(CVZipError error, const QString &message, const QString &entry)
{
    CVZipResult r;
    r.error = error;
    r.message = message;
    r.entry = entry;
    return r;
}
