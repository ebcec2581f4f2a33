#pragma once
// What tells one state of a file from another: its path, device and inode,
// size, and the times of the last change of its content and of the inode
// itself (which no one can set back). Something read from a file may stand
// in for reading it again only while the stamps are equal.

#include <QString>

struct TCVFileStamp
{
    QString Path;
    qint64 Device = 0;
    qint64 Inode = 0;
    qint64 Size = -1; // -1: the file could not be looked at
    qint64 ChangeSeconds = 0;
    qint64 ChangeNanoseconds = 0;
    qint64 StatusSeconds = 0;
    qint64 StatusNanoseconds = 0;

    static TCVFileStamp Of(const QString &fileName);

    // Equal stamps of a file that could be looked at.
    bool Matches(const TCVFileStamp &other) const;
};
