#pragma once
// Whether an entry's stored name may become a path under the unpack folder.
// Only plain relative paths pass: components separated by '/', none of them
// empty, "." or "..", no absolute path or drive prefix, no backslash, NUL or
// other control byte, and valid UTF-8 (how update packages are written).

#include <QByteArray>
#include <QString>

// On success *relativePath holds the components joined by '/' (no trailing
// slash for a folder entry); otherwise *reason says what is wrong.
bool CheckEntryPath(const QByteArray &rawName, QString *relativePath, QString *reason);

// The key under which two paths would meet in the same file: Unicode NFC and
// case-folded, so that "A.txt" and "a.txt" count as one on any file system.
QString EntryPathCollisionKey(const QString &relativePath);
