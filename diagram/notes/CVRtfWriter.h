#pragma once
// Writes a note's QTextDocument as RTF, the stored form of notes.
//
// The output is deterministic and pure ASCII, every line ending CR LF (the
// last too): "{\rtf1\ansi\ansicpg936\deff0", the font and colour tables in
// the order of first use, "\uc1", each paragraph "\pard" with its format,
// its runs and a closing "\par"; characters beyond ASCII as "\uN?" (font
// names too). Pictures and objects read from a note are written back as
// their kept group; new pictures as \pngblip or \jpegblip with their sizes,
// hex in lines of 128. Reading the output gives a document that writes the
// same bytes again.

#include <QByteArray>

class QTextDocument;

class TCVRtfWriter
{
public:
    static QByteArray Write(const QTextDocument *doc);
};
