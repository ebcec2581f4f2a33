#pragma once
// The picture an element's src names, read without any network or
// clipboard: a data: address (base64 or percent-encoded) or a local file
// (an absolute path, or a file: address of one), decoded within bounds.
// Anything else (web addresses, relative names with or without "file:",
// which have no page address to resolve them against), and data that is
// no picture, give a null image.

#include <QImage>
#include <QString>

class TCVHtmlPicture
{
public:
    // Files larger than this are not read.
    static constexpr qint64 MaxFileBytes = qint64(32) * 1024 * 1024;
    // Pictures of more pixels are not decoded.
    static constexpr qint64 MaxPixels = qint64(32) * 1024 * 1024;

    static QImage FromSource(const QString &src);
    // The bytes a data: address carries; false when `src` is none.
    static bool DataUrlBytes(const QString &src, QByteArray *bytes);
    static QImage Decode(const QByteArray &bytes);
};
