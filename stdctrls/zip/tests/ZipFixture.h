#pragma once
// Archives for the tests: well-formed ones written through QuaZip
// (QuaZipWriter.h), and hand-assembled bytes for what QuaZip will not write
// (lying sizes, links, hostile names, broken data).

#include "QuaZipWriter.h"
#include "RawZip.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <ostream>

bool WriteBytes(const QString &path, const QByteArray &bytes);
QByteArray ReadBytes(const QString &path);
// Every file and folder below dir (hidden ones included), relative, sorted;
// folders end in '/', links in '@'.
QStringList ListTree(const QString &dir);

// Readable QString values in test failure output.
void PrintTo(const QString &text, std::ostream *os);
