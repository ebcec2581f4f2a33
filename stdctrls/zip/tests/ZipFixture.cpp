/*
 * Whole-file write and read helpers for the tests, plus a sorted listing of a folder tree that
 * lets a test compare a folder's state before and after an extraction as two string lists.
 */
#include "ZipFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written; Truncate makes a shorter archive
    // fully replace a longer one left at the same path.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    // An unopenable file reads as an empty array, so a check on content alone cannot tell a
    // missing file from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList ListTree(const QString &dir)
{
    QStringList list;
    const QDir base(dir);
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        QString name = base.relativeFilePath(info.filePath());
        // The link test comes before the folder test, so a link to a folder is listed with '@';
        // without QDirIterator::FollowSymlinks the iterator does not descend into it.
        if (info.isSymLink())
            name += QLatin1Char('@');
        else if (info.isDir())
            name += QLatin1Char('/');
        list << name;
    }
    // Sorting makes the listing independent of the order the iterator visits entries.
    list.sort();
    return list;
}

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
