#pragma once
// Reads a note's RTF into a QTextDocument.
//
// What it models: groups, the font and colour tables, character format
// (\b \i \ul \ulnone \strike \f \fs \cf \highlight \cb \plain), paragraphs
// (\par \line \tab \pard, alignment, indents), text as \'hh bytes in the
// run's code page (\ansicpg, or the font's \fcharset) decoded together with
// the plain characters of the run (symbol fonts, \fcharset2, as the
// characters they show), \uN with \ucN skipping, the Unicode half of \upr,
// footnote marks (\chftn) as their numbers, literal characters, pictures (\pngblip, \jpegblip, \dibitmap, a \wmetafile8 that
// wraps one DIB; other kinds a placeholder) and objects (their \result
// picture, else an icon). Pictures and objects keep their group byte for
// byte (see CVNotesFormat.h). {\*...} and unknown destinations are skipped.
// Tables, lists, fields, footnotes and drawing shapes are read as far as
// their text goes and make the verdict nvNotFullyModelled, as do groups
// nested past kCVNotesMaxDepth, which are read flattened. Pictures that are
// not decoded all name one shared placeholder image.

#include "CVNotesLoad.h"

#include <QStringView>

class QTextDocument;

class TCVRtfReader
{
public:
    // Appends the note to the end of `doc`. With `literalBytes` the
    // characters U+0080..U+00FF standing literally in the text are bytes in
    // the run's code page (RTF that came as bytes from a file, widened
    // with fromLatin1); without, every literal character is itself.
    static TCVNotesLoad Read(QStringView rtf, QTextDocument *doc, bool literalBytes = false);
};
