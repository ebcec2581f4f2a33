#pragma once
// A file embedded in a note: the "Package" object a Windows rich edit
// control makes for "由文件创建", as an RTF \object group. Its \objdata holds
// the OLE1 object header and the packager's data (name, paths, bytes); its
// \result is the picture shown (an icon with the file's name), so other
// programs show it too.

#include <QByteArray>
#include <QImage>
#include <QString>

struct TCVNotesPackage
{
    QString FileName; // the name shown and used for the opened copy (no folders)
    QByteArray Data;  // the file's bytes
};

class TCVNotesPackages
{
public:
    // Files larger than this are not embedded.
    static constexpr qint64 kMaxFileSize = qint64(20) * 1024 * 1024;

    // The \object group of an embedded file, shown as `shown` (stored as PNG).
    static QByteArray Group(const TCVNotesPackage &file, const QImage &shown);
    // The embedded file of an \object group; false when the group is no
    // Package object in the form Group writes (OLE1 packager data) or its
    // data do not check out.
    static bool Read(const QByteArray &group, TCVNotesPackage *file);
    // The picture an embedded file is shown by: `icon` with the name below.
    static QImage Shown(const QImage &icon, const QString &fileName);
};
