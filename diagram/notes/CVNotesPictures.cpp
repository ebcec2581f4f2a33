#include "CVNotesPictures.h"

#include "CVNotesLimits.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>

#include <limits>

namespace {

// Little-endian reads at a byte offset; the callers check that the bytes are present before
// reading.
quint16 U16(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 U32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

void PutU32(QByteArray &b, qsizetype at, quint32 v)
{
    qToLittleEndian<quint32>(v, b.data() + at);
}

// The DIB of a metafile record at `at` (record parameters start at `at`),
// checked again by DecodeDib.
QByteArray DibOfRecord(const QByteArray &wmf, qsizetype params, qsizetype end, int skip)
{
    // When nothing is left after the record's fixed fields, there is no DIB.
    if (params + skip >= end)
        return QByteArray();
    return wmf.mid(params + skip, end - params - skip);
}

} // namespace

QImage TCVNotesPictures::DecodeFile(const QByteArray &data, const char *format, qint64 maxPixels)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The format is detected from the content only when no format was named; a named format is
    // decoded as that format.
    reader.setDecideFormatFromContent(format == nullptr);
    reader.setAllocationLimit(kCVNotesImageAllocationMB);
    // The size comes from the header alone, so an oversized picture is refused before its pixels
    // are allocated; the allocation limit also bounds what read() may allocate.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > qMin(maxPixels, kCVNotesMaxPicturePixels))
        return QImage();
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image;
}

QImage TCVNotesPictures::DecodeDib(const QByteArray &dib, qint64 maxPixels)
{
    if (dib.size() < 40)
        return QImage();
    const quint32 headerSize = U32(dib, 0);
    // Header sizes from 40 to 124 bytes cover the info header and its longer versions.
    if (headerSize < 40 || headerSize > 124 || headerSize > quint32(dib.size()))
        return QImage();
    const qint32 width = qint32(U32(dib, 4));
    const qint32 height = qint32(U32(dib, 8));
    const quint16 planes = U16(dib, 12);
    const quint16 bits = U16(dib, 14);
    const quint32 compression = U32(dib, 16);
    const quint32 colorsUsed = U32(dib, 32);
    // A negative height (rows stored top to bottom) is accepted. A zero height, the most negative
    // value and any plane count other than 1 are refused.
    if (width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min() || planes != 1)
        return QImage();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return QImage();
    // Only compressions 0 to 3 are accepted: none, the two run-length kinds and bit fields.
    if (compression > 3)
        return QImage();
    if (qint64(width) * qAbs(qint64(height)) > qMin(maxPixels, kCVNotesMaxPicturePixels))
        return QImage();
    qint64 colors = colorsUsed;
    // With 8 bits or fewer and no count given, the table has 2^bits entries; 8 bits gives 256
    // colours.
    if (colors == 0 && bits <= 8)
        colors = qint64(1) << bits;
    if (colors > 256)
        return QImage();
    // A bit-fields DIB with the 40-byte header has three 4-byte masks after the header.
    qint64 masks = (compression == 3 && headerSize == 40) ? 12 : 0;
    // The bits start after the 14-byte file header, the DIB header, the masks and the colour
    // table. For example, an 8-bit DIB with a 40-byte header and 256 colours gives 14 + 40 + 1024
    // = 1078.
    const qint64 bitsOffset = 14 + qint64(headerSize) + masks + colors * 4;
    // The header, masks and colour table must all lie inside the DIB.
    if (bitsOffset - 14 > dib.size())
        return QImage();
    // The 14-byte file header holds "BM", the file's size at offset 2 and the bits' offset at 10;
    // every other byte stays zero.
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    PutU32(file, 2, quint32(14 + dib.size()));
    PutU32(file, 10, quint32(bitsOffset));
    file += dib;
    return DecodeFile(file, "bmp", maxPixels);
}

QImage TCVNotesPictures::DecodeWmf(const QByteArray &wmf, qint64 maxPixels)
{
    // Header: type, header size in words (9), version, size, objects,
    // largest record, unused.
    if (wmf.size() < 18 || U16(wmf, 2) != 9)
        return QImage();
    QByteArray dib;
    int dibs = 0;
    qsizetype at = 18;
    // Each record holds its size in 16-bit words (4 bytes), then its function (2 bytes), then its
    // parameters.
    while (at + 6 <= wmf.size()) {
        const qint64 words = U32(wmf, at);
        const quint16 function = U16(wmf, at + 4);
        // A record of fewer than 3 words cannot hold its own 6 bytes and would stop `at` from
        // advancing, so it is refused, as is a record that runs past the data.
        if (words < 3 || at + words * 2 > wmf.size())
            return QImage();
        const qsizetype end = at + qsizetype(words) * 2;
        const qsizetype params = at + 6;
        switch (function) {
        case 0x0000: // end of file
            // The end record stops the scan; bytes after it are not read.
            at = wmf.size();
            continue;
        case 0x0F43: // StretchDIB: operation, usage, 8 coordinates
            dib = DibOfRecord(wmf, params, end, 22);
            ++dibs;
            break;
        case 0x0B41: // DIBStretchBlt: operation, 8 coordinates
            // A record that ends right after its fixed fields carries no bitmap and is not
            // counted.
            if (words * 2 > 6 + 20) {
                dib = DibOfRecord(wmf, params, end, 20);
                ++dibs;
            }
            break;
        case 0x0940: // DIBBitBlt: operation, 6 coordinates
            if (words * 2 > 6 + 16) {
                dib = DibOfRecord(wmf, params, end, 16);
                ++dibs;
            }
            break;
        case 0x0D33: // SetDIBitsToDevice: usage, 8 values
            dib = DibOfRecord(wmf, params, end, 18);
            ++dibs;
            break;
        default:
            break;
        }
        at = end;
    }
    // Zero DIBs, or more than one, give a null image.
    if (dibs != 1)
        return QImage();
    return DecodeDib(dib, maxPixels);
}

QImage TCVNotesPictures::Decode(TCVPictureKind kind, const QByteArray &data, qint64 maxPixels)
{
    switch (kind) {
    case pkPng: return DecodeFile(data, "png", maxPixels);
    case pkJpeg: return DecodeFile(data, "jpeg", maxPixels);
    case pkDib: return DecodeDib(data, maxPixels);
    case pkWmf: return DecodeWmf(data, maxPixels);
    // EMF, other and unknown kinds have no decoder here and give a null image.
    default: return QImage();
    }
}

namespace {
// Process-wide. Each reader copies it when constructed, so a change applies only to notes read
// afterwards.
qint64 g_notePixelBudget = kCVNotesMaxNotePixels;
}

qint64 TCVNotesPictures::NotePixelBudget()
{
    return g_notePixelBudget;
}

void TCVNotesPictures::SetNotePixelBudget(qint64 pixels)
{
    g_notePixelBudget = pixels;
}

QImage TCVNotesPictures::Placeholder(QSize size)
{
    // An invalid or empty size becomes 64 x 64. Other sizes are bounded to 16..1024 per side, so
    // 5000 x 10 becomes 1024 x 16.
    if (!size.isValid() || size.isEmpty())
        size = QSize(64, 64);
    size = size.boundedTo(QSize(1024, 1024)).expandedTo(QSize(16, 16));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    DrawPlaceholder(&painter, QRectF(image.rect()));
    return image;
}

void TCVNotesPictures::DrawPlaceholder(QPainter *painter, const QRectF &rect)
{
    // Saved and restored so that the caller's pen and brush are unchanged.
    painter->save();
    painter->fillRect(rect, QColor(0xF0, 0xF0, 0xF0));
    painter->setPen(QColor(0xA0, 0xA0, 0xA0));
    // Moved half a pixel inward so that the one-pixel frame and the cross fall on whole pixels
    // inside `rect`.
    const QRectF r = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter->drawRect(r);
    painter->drawLine(r.topLeft(), r.bottomRight());
    painter->drawLine(r.topRight(), r.bottomLeft());
    painter->restore();
}

QUrl TCVNotesPictures::PlaceholderName()
{
    return QUrl(QStringLiteral("cvnotes:placeholder"));
}

QImage TCVNotesPictures::SharedPlaceholder()
{
    // Built on the first call and returned on each call after that; QImage shares its data between
    // the copies.
    static const QImage image = Placeholder(QSize(64, 64));
    return image;
}

QImage TCVNotesPictures::ObjectIcon()
{
    // Drawn once, on the first call.
    static const QImage icon = [] {
        // A sheet of paper with a folded corner.
        QImage image(32, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPolygonF sheet({QPointF(2.5, 1.5), QPointF(21.5, 1.5), QPointF(29.5, 9.5),
                               QPointF(29.5, 38.5), QPointF(2.5, 38.5)});
        painter.setPen(QColor(0x60, 0x60, 0x60));
        painter.setBrush(Qt::white);
        painter.drawPolygon(sheet);
        painter.drawPolyline(QPolygonF({QPointF(21.5, 1.5), QPointF(21.5, 9.5), QPointF(29.5, 9.5)}));
        painter.setPen(QColor(0x90, 0x90, 0x90));
        // Draws four text lines, at y 16, 21, 26 and 31.
        for (int y = 16; y <= 32; y += 5)
            painter.drawLine(QPointF(7, y), QPointF(25, y));
        return image;
    }();
    return icon;
}
