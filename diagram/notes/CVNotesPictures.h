#pragma once
// What a note's pictures look like on screen: the decoders for the picture
// kinds RTF stores, with the pixel bound, and the stand-ins for what cannot
// be shown.

#include <QByteArray>
#include <QImage>
#include <QSize>

enum TCVPictureKind { pkUnknown, pkPng, pkJpeg, pkDib, pkWmf, pkEmf, pkOther };

class TCVNotesPictures
{
public:
    // A PNG, JPEG or BMP file (or anything QImageReader takes), at most the
    // note pixel bound; null when it cannot be decoded or is larger.
    static QImage DecodeFile(const QByteArray &data, const char *format = nullptr);
    // A device-independent bitmap (BITMAPINFOHEADER, colours, bits) as
    // \dibitmap holds it: shown through the BMP reader with the file header
    // put in front, when its header checks out.
    static QImage DecodeDib(const QByteArray &dib);
    // A Windows metafile that wraps exactly one DIB (how a rich edit control
    // stores a static bitmap object): that DIB. Null for any other metafile.
    static QImage DecodeWmf(const QByteArray &wmf);
    // The picture data of a \pict group, by kind.
    static QImage Decode(TCVPictureKind kind, const QByteArray &data);

    // Shown for a picture that cannot be decoded (a grey frame with a cross).
    static QImage Placeholder(QSize size);
    // Shown for an object without a result picture.
    static QImage ObjectIcon();
};
