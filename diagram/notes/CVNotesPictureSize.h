#pragma once
// The size a picture or object of a note is shown at, changed without
// touching anything else: its pixels stay as stored, byte for byte.
//
// - A picture or object kept as its RTF group gets the new size in the
//   group's size words: \picwgoal and \pichgoal of its pictures (added
//   after \pict where missing), \objw and \objh of an object, and any
//   \picscalex, \picscaley, \objscalex or \objscaley set back to 100.
// - A picture inserted in the editor keeps its file; the writer stores
//   the shown size as its goal size.

#include <QByteArray>
#include <QSize>
#include <QTextImageFormat>

class QTextDocument;

class TCVNotesPictureSize
{
public:
    // Shown sizes are whole pixels from 1 to this (the largest a twips
    // count holds, divided by 15 twips a pixel).
    static constexpr int kMaxPixels = 32767 / 15;

    // The picture's own pixels: the size of the image the document shows
    // for it; invalid for a placeholder or when there is no image.
    static QSize OwnSize(const QTextDocument *doc, const QTextImageFormat &format);
    // The format shown at `size` pixels (bounded to 1..kMaxPixels).
    static QTextImageFormat Resized(const QTextImageFormat &format, QSize size);
    // A kept group with its shown size set to `twips`.
    static QByteArray ResizedGroup(const QByteArray &group, QSize twips);
};
