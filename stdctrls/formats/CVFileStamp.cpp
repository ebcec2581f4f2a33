/*
 * Fills a file stamp from stat on Unix, or from QFileInfo elsewhere, and compares two stamps field
 * by field.
 */
#include "CVFileStamp.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

TCVFileStamp TCVFileStamp::Of(const QString &fileName)
{
    TCVFileStamp s;
    const QFileInfo info(fileName);
    s.Path = info.absoluteFilePath();
#ifdef Q_OS_UNIX
    struct stat st
    {
    };
    // When stat fails, every field but Path keeps its default, so Size stays -1 and Matches
    // refuses the stamp.
    if (::stat(QFile::encodeName(s.Path).constData(), &st) == 0) {
        s.Device = qint64(st.st_dev);
        s.Inode = qint64(st.st_ino);
        s.Size = qint64(st.st_size);
        s.ChangeSeconds = qint64(st.st_mtim.tv_sec);
        s.ChangeNanoseconds = qint64(st.st_mtim.tv_nsec);
        s.StatusSeconds = qint64(st.st_ctim.tv_sec);
        s.StatusNanoseconds = qint64(st.st_ctim.tv_nsec);
    }
#else
    s.Size = info.exists() ? info.size() : -1;
    // Off Unix the modification time goes into ChangeSeconds in milliseconds, and device, inode
    // and status times stay zero.
    s.ChangeSeconds = info.lastModified().toMSecsSinceEpoch();
#endif
    return s;
}

bool TCVFileStamp::Matches(const TCVFileStamp &o) const
{
    // Size is tested first, so two stamps of an unreadable file never match even though all their
    // fields are equal.
    return Size >= 0 && Path == o.Path && Device == o.Device && Inode == o.Inode && Size == o.Size
        && ChangeSeconds == o.ChangeSeconds && ChangeNanoseconds == o.ChangeNanoseconds
        && StatusSeconds == o.StatusSeconds && StatusNanoseconds == o.StatusNanoseconds;
}
