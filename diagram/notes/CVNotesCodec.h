#pragma once
// A topic's notes between their stored form (the topic's Description) and
// the notes editor's QTextDocument. No widgets: the notes pane and the
// write-back are built on it.
//
// Stored form: RTF, pure ASCII, lines ending CR LF; empty = no notes. A
// description not starting with "{\rtf" (what importers store) is plain
// text, its lines paragraphs.

#include "CVNotesLoad.h"

#include <QByteArray>
#include <QString>
#include <QTextImageFormat>

class QImage;
class QTextDocument;

class TCVNotesCodec
{
public:
    // Replaces the content of `doc` with a stored description and starts a
    // fresh undo history; the document is left unmodified. The verdict says
    // whether the note is fully modelled, or read-only past a limit.
    static TCVNotesLoad Load(const QString &description, QTextDocument *doc);
    // The same for RTF as bytes (from a file; bytes 0x80-0xFF standing
    // literally belong to the run's code page).
    static TCVNotesLoad LoadRtf(const QByteArray &rtf, QTextDocument *doc);

    // The document as stored notes: RTF (see TCVRtfWriter), or "" when the
    // document is empty.
    static QString ToDescription(const QTextDocument *doc);
    // The RTF of a document, empty or not.
    static QByteArray ToRtf(const QTextDocument *doc);

    // No characters and no pictures or objects (a note that is only a
    // picture is not empty).
    static bool IsEmpty(const QTextDocument *doc);
    // The text of the notes without pictures and objects; paragraphs and
    // line breaks as CR LF.
    static QString PlainText(const QTextDocument *doc);
    // The plain text of stored notes (without a document of the caller's).
    static QString PlainTextOf(const QString &description);
    // A topic's hint from the notes' plain text: whole up to 40 UTF-16
    // units, else its first 40 (39 where a surrogate pair straddles the
    // 40th) followed by "...".
    static QString Hint(const QString &plainText);

    // A new picture for the document from a file's bytes: PNG and JPEG kept
    // as they are, other formats (BMP...) converted to PNG once. The result
    // goes to QTextCursor::insertImage; a format without a name when the
    // bytes are no picture or pass the pixel bound.
    static QTextImageFormat NewPicture(QTextDocument *doc, const QByteArray &fileBytes);
    // A new picture from an image (pasted): stored as PNG.
    static QTextImageFormat NewPicture(QTextDocument *doc, const QImage &image);
    // An object or picture given as its RTF group (e.g. an embedded-file
    // object the editor builds), shown as the reader shows it and written
    // back byte for byte. A format without a name when `group` is not one
    // picture or object group.
    static QTextImageFormat KeptGroup(QTextDocument *doc, const QByteArray &group);
};
