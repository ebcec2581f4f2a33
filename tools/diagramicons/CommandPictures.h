#pragma once
// The pictures of the editor's commands, one per image index of its command
// table, each written at 16 and 32 pixels as "<index>_16.png" and
// "<index>_32.png" in the output folder.
#include <QList>
#include <QString>

// The image indexes that have a picture.
QList<int> CommandPictureIndexes();
// Writes every picture; false (with the file named in error) on failure.
bool WriteCommandPictures(const QString &outFolder, QString *error);
