#pragma once
// A zip archive of one stored (uncompressed) entry, made byte by byte, so
// that a reader's XML can be fuzzed behind a valid archive layer.

#include <QByteArray>

QByteArray StoredZip(const QByteArray &entryName, const QByteArray &content);
