/*
 * Writes test archives through QuaZip with UTF-8 names, one QuaZipFile per item. Each item may set
 * permissions and may be stored or deflated, and any failing step makes the whole call return
 * false.
 */
#include "QuaZipWriter.h"

#include <QFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

namespace {

// Owner bits also set the User flags, so 0640 gives ReadOwner, ReadUser, WriteOwner, WriteUser and
// ReadGroup.
QFile::Permissions toQtPermissions(int mode)
{
    QFile::Permissions p;
    if (mode & 0400) p |= QFile::ReadOwner | QFile::ReadUser;
    if (mode & 0200) p |= QFile::WriteOwner | QFile::WriteUser;
    if (mode & 0100) p |= QFile::ExeOwner | QFile::ExeUser;
    if (mode & 0040) p |= QFile::ReadGroup;
    if (mode & 0020) p |= QFile::WriteGroup;
    if (mode & 0010) p |= QFile::ExeGroup;
    if (mode & 0004) p |= QFile::ReadOther;
    if (mode & 0002) p |= QFile::WriteOther;
    if (mode & 0001) p |= QFile::ExeOther;
    return p;
}

} // namespace

bool WriteQuaZip(const QString &path, const QVector<QuaZipItem> &items)
{
    QuaZip zip(path);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const QuaZipItem &item : items) {
        QuaZipNewInfo info(item.name);
        if (item.unixPermissions >= 0)
            info.setPermissions(toQtPermissions(item.unixPermissions));
        QuaZipFile file(&zip);
        // Method 0 with level 0 stores the bytes uncompressed.
        const int method = item.deflate ? Z_DEFLATED : 0;
        const int level = item.deflate ? Z_DEFAULT_COMPRESSION : 0;
        if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, method, level))
            return false;
        if (file.write(item.data) != item.data.size())
            return false;
        file.close();
        // Errors from finishing the entry appear only after close, so they are checked here.
        if (file.getZipError() != UNZ_OK)
            return false;
    }
    zip.close();
    return zip.getZipError() == UNZ_OK;
}
