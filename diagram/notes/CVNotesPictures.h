#pragma once
// What a note's pictures look like on screen: the decoders for the picture
// kinds RTF stores, with the pixel bound, and the stand-ins for what cannot
// be shown.

#include "CVNotesLimits.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QUrl>

class QPainter;
class QRectF;

enum TCVPictureKind { pkUnknown, pkPng, pkJpeg, pkDib, pkWmf, pkEmf, pkOther };

class TCVNotesPictures
{
public:
    // Every decoder below gives a null image for a picture of more than
    // `maxPixels` pixels (never more than the bound of one picture).

    // A PNG, JPEG or BMP file (or anything QImageReader takes); null when
    // it cannot be decoded.
    static QImage DecodeFile(const QByteArray &data, const char *format = nullptr,
                             qint64 maxPixels = kCVNotesMaxPicturePixels);
    // A device-independent bitmap (BITMAPINFOHEADER, colours, bits) as
    // \dibitmap holds it: shown through the BMP reader with the file header
    // put in front, when its header checks out.
    static QImage DecodeDib(const QByteArray &dib, qint64 maxPixels = kCVNotesMaxPicturePixels);
    // A Windows metafile that wraps exactly one DIB (how a rich edit control
    // stores a static bitmap object): that DIB. Null for any other metafile.
    static QImage DecodeWmf(const QByteArray &wmf, qint64 maxPixels = kCVNotesMaxPicturePixels);
    // The picture data of a \pict group, by kind.
    static QImage Decode(TCVPictureKind kind, const QByteArray &data,
                         qint64 maxPixels = kCVNotesMaxPicturePixels);

    // The pixels one note's pictures may have decoded together
    // (kCVNotesMaxNotePixels unless a test changes it).
    static qint64 NotePixelBudget();
    static void SetNotePixelBudget(qint64 pixels);

    // Shown for a picture that cannot be decoded (a grey frame with a cross).
    static QImage Placeholder(QSize size);
    static void DrawPlaceholder(QPainter *painter, const QRectF &rect);
    // The one image resource every undecoded picture of a note names (64 x
    // 64, shared): the notes editor draws the placeholder at the shown size
    // instead of scaling it.
    static QUrl PlaceholderName();
    static QImage SharedPlaceholder();
    // Shown for an object without a result picture (one shared image).
    static QImage ObjectIcon();
};
