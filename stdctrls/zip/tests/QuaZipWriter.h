#pragma once
// Well-formed test archives written through QuaZip, for the zip reader's
// tests and the archive importers' tests alike.

#include <QByteArray>
#include <QString>
#include <QVector>

struct QuaZipItem
{
    QString name;
    QByteArray data;
    bool deflate = true;
    int unixPermissions = -1; // e.g. 0755; -1 leaves QuaZip's default
};
// Writes an archive through QuaZip (UTF-8 names); a name ending in '/' is a folder entry.
bool WriteQuaZip(const QString &path, const QVector<QuaZipItem> &items);
