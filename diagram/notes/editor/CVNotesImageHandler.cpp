#include "CVNotesImageHandler.h"

#include "CVNotesPictures.h"

#include <QPainter>
#include <QPixmap>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace {

QImage ImageOf(QTextDocument *doc, const QTextImageFormat &format)
{
    const QVariant resource = doc->resource(QTextDocument::ImageResource, QUrl(format.name()));
    if (resource.canConvert<QImage>())
        return resource.value<QImage>();
    if (resource.canConvert<QPixmap>())
        return resource.value<QPixmap>().toImage();
    return QImage();
}

} // namespace

QSizeF TCVNotesImageHandler::ShownSize(QTextDocument *doc, const QTextFormat &format)
{
    const QTextImageFormat image = format.toImageFormat();
    QSizeF size(image.width(), image.height());
    if (size.width() <= 0 || size.height() <= 0) {
        const QImage shown = ImageOf(doc, image);
        size = shown.isNull() ? QSizeF(64, 64) : QSizeF(shown.size());
    }
    const qreal room = doc->textWidth() - 2 * doc->documentMargin() - 4;
    if (doc->textWidth() > 0 && room > 16 && size.width() > room)
        size = QSizeF(room, size.height() * room / size.width());
    return size;
}

QSizeF TCVNotesImageHandler::intrinsicSize(QTextDocument *doc, int, const QTextFormat &format)
{
    return ShownSize(doc, format);
}

void TCVNotesImageHandler::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int,
                                      const QTextFormat &format)
{
    QImage image = ImageOf(doc, format.toImageFormat());
    if (image.isNull())
        image = TCVNotesPictures::Placeholder(rect.size().toSize());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(rect, image);
    painter->restore();
}
