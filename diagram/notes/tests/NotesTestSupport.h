#pragma once
// What the notes codec's tests look at in a document.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QTextImageFormat>

class QTextDocument;

// The pictures and objects of a document, in order.
QList<QTextImageFormat> Objects(const QTextDocument *doc);
// The image a document shows for one of them.
QImage Shown(const QTextDocument *doc, const QTextImageFormat &format);
// Pure ASCII, every LF after a CR, every CR before an LF, ending CR LF.
bool IsStoredForm(const QByteArray &rtf);
